#include "app/model_choice/language_settings.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/typeface.h"
#include "app/model_choice/model_choice_tr.h"
#include "app/model_choice/page_parts.h"
#include "app/study/speech_services.h"
#include "core/transcripts/language_slots.h"
#include "core/transcripts/speech_locale_reservations.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <unicode/uloc.h>

namespace velmora {

namespace {

struct Loaded {
    QStringList reserved;
    QSet<QString> inUse;
};

// ICU's locale id of a BCP-47 tag; empty when the tag does not read whole.
QByteArray icuLocale(const QString &tag)
{
    const QByteArray bytes = tag.toUtf8();
    char id[ULOC_FULLNAME_CAPACITY] = {};
    int32_t parsed = 0;
    UErrorCode status = U_ZERO_ERROR;
    uloc_forLanguageTag(bytes.constData(), id, ULOC_FULLNAME_CAPACITY, &parsed, &status);
    if (U_FAILURE(status) || parsed != bytes.size() || id[0] == 0)
        return {};
    return QByteArray(id);
}

} // namespace

QString LanguageSettings::displayName(const QString &identifier)
{
    const QByteArray id = icuLocale(identifier);
    if (id.isEmpty())
        return identifier;
    const QLocale user;
    const QByteArray shownIn = icuLocale(user.language() == QLocale::C ? QStringLiteral("en-US") : user.bcp47Name());
    UChar name[256] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayName(id.constData(), shownIn.isEmpty() ? "en" : shownIn.constData(), name,
                                               256, &status);
    if (U_FAILURE(status) || length <= 0 || length > 256)
        return identifier;
    const QString shown = QString::fromUtf16(reinterpret_cast<const char16_t *>(name), length);
    // For a language it does not know, ICU repeats the code.
    char language[ULOC_LANG_CAPACITY] = {};
    UErrorCode languageStatus = U_ZERO_ERROR;
    uloc_getLanguage(id.constData(), language, ULOC_LANG_CAPACITY, &languageStatus);
    const QString code = QString::fromLatin1(language);
    if (shown == code || shown.startsWith(code + QStringLiteral(" (")))
        return identifier;
    return shown;
}

LanguageSettings::LanguageSettings(OpenLanguages openLanguages, QWidget *parent)
    : QWidget(parent), m_openLanguages(std::move(openLanguages))
{
    QVBoxLayout *column = PageParts::column(10, this);
    column->setContentsMargins(20, 12, 20, 12);
    column->addWidget(PageParts::text(ModelChoiceTr::tr("Speech models on this computer"), 13, &Color::ink, false,
                                      QFont::DemiBold));
    m_line = PageParts::text(ModelChoiceTr::tr("Looking for the speech models on this computer"), 13, &Color::ink2, true);
    column->addWidget(m_line);
    m_rows = PageParts::column(6);
    column->addLayout(m_rows);
    column->addWidget(PageParts::text(
        ModelChoiceTr::tr("Velmora can keep five languages at a time. When a study needs a sixth, Velmora frees the one "
                          "used longest ago, unless an open study needs it. Transcripts you already have don't change."),
        12, &Color::ink2, true));
    column->addStretch(1);
}

void LanguageSettings::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    load();
}

void LanguageSettings::load()
{
    const QSet<QString> languages = m_openLanguages ? m_openLanguages() : QSet<QString>();
    const auto engine = SpeechServices::current().engine();
    QtConcurrent::run([engine, languages] {
        Loaded result;
        result.reserved = LanguageSlots::reserved(SpeechLocaleReservations());
        for (const QString &language : languages) {
            if (!engine)
                break;
            if (const std::optional<QString> locale = LanguageSlots::speechLocale(*engine, language))
                result.inUse.insert(*locale);
        }
        return result;
    }).then(this, [this](const Loaded &result) {
        m_reserved = result.reserved;
        m_inUse = result.inUse;
        m_loaded = true;
        showRows();
        emit loaded();
    });
}

void LanguageSettings::release(const QString &identifier)
{
    QtConcurrent::run([identifier] {
        SpeechLocaleReservations reservations;
        LanguageSlots::release(reservations, identifier);
    }).then(this, [this] { load(); });
}

QPushButton *LanguageSettings::removeButton(const QString &identifier) const
{
    for (QWidget *row : m_rowWidgets) {
        if (row->property("identifier").toString() == identifier)
            return row->findChild<QPushButton *>();
    }
    return nullptr;
}

QString LanguageSettings::shownLine() const
{
    return m_line->isHidden() ? QString() : m_line->text();
}

void LanguageSettings::showRows()
{
    qDeleteAll(m_rowWidgets);
    m_rowWidgets.clear();
    const bool none = m_loaded && m_reserved.isEmpty();
    m_line->setVisible(!m_loaded || none);
    if (none)
        m_line->setText(ModelChoiceTr::tr("None yet. The first time you use a language, Velmora reserves its speech model."));
    if (!m_loaded)
        return;
    for (const QString &identifier : std::as_const(m_reserved)) {
        auto *row = new QWidget;
        row->setProperty("identifier", identifier);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(PageParts::text(displayName(identifier), 13, &Color::ink));
        line->addStretch(1);
        QPushButton *remove = PageParts::button(ModelChoiceTr::tr("Remove"));
        const bool used = m_inUse.contains(identifier);
        remove->setEnabled(!used);
        remove->setToolTip(used ? ModelChoiceTr::tr("An open study uses this language")
                                : ModelChoiceTr::tr("Frees its place. It is reserved again when a study needs it."));
        connect(remove, &QPushButton::clicked, this, [this, identifier] { release(identifier); });
        line->addWidget(remove);
        m_rows->addWidget(row);
        m_rowWidgets.append(row);
    }
}

} // namespace velmora
