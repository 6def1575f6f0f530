#include "app/model_choice/general_settings.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/text_size.h"
#include "app/design/typeface.h"
#include "app/design/user_settings.h"
#include "app/model_choice/model_choice_tr.h"
#include "app/model_choice/page_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velmora {

// A row's label, in the ink of the appearance.
static InkLabel *rowLabel(const QString &text)
{
    return PageParts::text(text, 13, &Color::ink);
}

static InkLabel *secondary(const QString &text)
{
    return PageParts::text(text, 12, &Color::ink2, true);
}

QString GeneralSettings::suggestionsNoteText(bool afterReading)
{
    return afterReading ? ModelChoiceTr::tr("You read and keep passages first. When you say you've read an interview, "
                                            "its suggestions appear.")
                        : ModelChoiceTr::tr("Suggested passages appear in the transcript and the Inbox as soon as "
                                            "they're ready. Every part of Velmora also works without them.");
}

GeneralSettings::GeneralSettings(QWidget *parent) : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(20, 8, 20, 8);
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(12);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_suggestions = new QComboBox;
    m_suggestions->addItem(ModelChoiceTr::tr("Show them as I read"), false);
    m_suggestions->addItem(ModelChoiceTr::tr("Keep them back until I've read each interview"), true);
    connect(m_suggestions, &QComboBox::activated, this, [this](int index) {
        UserSettings::shared().setValue(suggestAfterReadingKey, m_suggestions->itemData(index).toBool());
    });
    form->addRow(rowLabel(ModelChoiceTr::tr("Suggestions")), m_suggestions);
    m_suggestionsNote = secondary({});
    form->addRow(QString(), m_suggestionsNote);

    auto *size = new QHBoxLayout;
    size->setSpacing(8);
    TextSize *textSize = &TextSize::shared();
    m_smaller = PageParts::button(ModelChoiceTr::tr("Smaller"));
    connect(m_smaller, &QPushButton::clicked, textSize, &TextSize::smaller);
    m_percent = PageParts::text({}, 13, &Color::ink);
    m_percent->setMinimumWidth(44);
    m_percent->setAlignment(Qt::AlignCenter);
    m_bigger = PageParts::button(ModelChoiceTr::tr("Bigger"));
    connect(m_bigger, &QPushButton::clicked, textSize, &TextSize::bigger);
    size->addWidget(m_smaller);
    size->addWidget(m_percent);
    size->addWidget(m_bigger);
    size->addStretch(1);
    form->addRow(rowLabel(ModelChoiceTr::tr("Text size")), size);
    // The shortcut as the View menu binds it.
    const QString bigger = QKeySequence(Qt::CTRL | Qt::Key_Plus).toString(QKeySequence::NativeText);
    form->addRow(QString(), secondary(ModelChoiceTr::tr("What people said, in the transcript, the Inbox, the Codebook "
                                                        "and the report. View › Make Text Bigger (%1) does the same.")
                                          .arg(bigger)));

    m_welcome = new QCheckBox(ModelChoiceTr::tr("Show the Welcome window when Velmora opens"));
    connect(m_welcome, &QCheckBox::toggled, this,
            [](bool on) { UserSettings::shared().setValue(showWelcomeKey, on); });
    form->addRow(QString(), m_welcome);

    form->addRow(rowLabel(ModelChoiceTr::tr("Studies")),
                 secondary(ModelChoiceTr::tr("Saved on this computer, in Velmora's own folder. Original recordings "
                                             "stay where they are.")));
    form->addRow(rowLabel(ModelChoiceTr::tr("Exports")),
                 secondary(ModelChoiceTr::tr("Names are replaced with participant codes by default. Change it for each "
                                             "study when you export.")));
    form->addRow(rowLabel(ModelChoiceTr::tr("Acknowledgements")),
                 secondary(ModelChoiceTr::tr("Libre Caslon Text, SIL Open Font License. Speaker detection: Velmora's "
                                             "own engine.")));

    connect(textSize, &TextSize::scaleChanged, this, &GeneralSettings::refresh);
    connect(&UserSettings::shared(), &UserSettings::changed, this, [this](const QString &key) {
        if (key == suggestAfterReadingKey || key == showWelcomeKey)
            refresh();
    });
    refresh();
}

QString GeneralSettings::percentShown() const
{
    return m_percent->text();
}

void GeneralSettings::refresh()
{
    const bool afterReading = UserSettings::value(suggestAfterReadingKey, false).toBool();
    {
        const QSignalBlocker quiet(m_suggestions);
        m_suggestions->setCurrentIndex(afterReading ? 1 : 0);
    }
    m_suggestionsNote->setText(suggestionsNoteText(afterReading));
    const TextSize &size = TextSize::shared();
    m_smaller->setEnabled(size.canBeSmaller());
    m_bigger->setEnabled(size.canBeBigger());
    m_percent->setText(size.percent());
    const QSignalBlocker quiet(m_welcome);
    m_welcome->setChecked(UserSettings::value(showWelcomeKey, true).toBool());
}

} // namespace velmora
