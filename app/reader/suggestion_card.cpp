/*
 * Shows one waiting passage as a card and turns clicks into calls on the study. The model's
 * fileChanged signal runs rebuild, which discards the old widgets, looks the passage up by its id
 * and lays out labels, wording and buttons again. The result is summed up in m_state: while it is
 * empty, because the passage was not found, sizeHint gives no height and paintEvent draws nothing.
 * The handlers pass the id to the model and leave the card itself alone; it changes when the model
 * next signals.
 */
#include "app/reader/suggestion_card.h"

#include "app/design/appearance.h"
#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/primary_button_style.h"
#include "app/design/quiet_button_style.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/before_after.h"
#include "app/reader/reader_tr.h"
#include "app/study/study_model.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace velmora {

namespace {
constexpr qreal radius = 12;

// Names come from researchers: a lone ampersand in a menu item is a
// mnemonic, so it is doubled.
QString menuText(const QString &text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Describes a tool button in the terms of a push button, so that the push button drawing of a
// style can be used on it. initFrom takes over the general widget state, but being pressed is not
// part of that and is added by hand.
QStyleOptionButton buttonOption(const QToolButton &button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (button.isDown())
        option.state |= QStyle::State_Sunken;
    return option;
}
} // namespace

QuietMenuButton::QuietMenuButton(const QString &text, QWidget *parent) : QToolButton(parent)
{
    setText(text);
    setPopupMode(QToolButton::InstantPopup);
    setFont(Typeface::system(13));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize QuietMenuButton::sizeHint() const
{
    const QStyleOptionButton option = buttonOption(*this);
    // No content size is worked out here, so an invalid one is passed. The option comes from the
    // same helper as in paintEvent, which keeps the measured text and the painted text the same.
    return QuietButtonStyle::shared().sizeFromContents(QStyle::CT_PushButton, &option, QSize(), this);
}

void QuietMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionButton option = buttonOption(*this);
    option.rect = rect();
    QuietButtonStyle::shared().drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

QString SuggestionCard::badge(ExcerptState state)
{
    switch (state) {
    case ExcerptState::worthALook:
        return ReaderTr::tr("WORTH A LOOK");
    case ExcerptState::notFiled:
        return ReaderTr::tr("NOT FILED");
    // A kept passage has no word of its own and shares the last return. With no default case, the
    // compiler can warn when a state is added and not handled.
    case ExcerptState::suggested:
    case ExcerptState::kept:
        break;
    }
    return ReaderTr::tr("SUGGESTED");
}

QString SuggestionCard::line(const Excerpt &excerpt)
{
    // The tests run from the strongest reason to the weakest, and the first that holds decides. A
    // passage with both a refusal and changed wording reports the refusal. With the code "sleep",
    // a passage not filed reads "Suggested code: sleep. No theme fits it yet.", a suggested one
    // just "Suggested code: sleep."
    if (excerpt.declined.value_or(false))
        return ReaderTr::tr("No suggestion for this one. The on-device model declined to read it, which happens with "
                            "some sensitive subjects. Your study is fine: file it yourself, or leave it unfiled.");
    if (excerpt.before)
        return ReaderTr::tr("The transcript changed under this passage.");
    if (excerpt.state == ExcerptState::notFiled) {
        if (!excerpt.code.isEmpty())
            return ReaderTr::tr("Suggested code: %1. No theme fits it yet.").arg(excerpt.code);
        return ReaderTr::tr("No theme yet. Choose one, or leave it unfiled.");
    }
    if (excerpt.state == ExcerptState::worthALook)
        return ReaderTr::tr("This might sit better elsewhere. Keep it here, or choose another theme.");
    if (!excerpt.code.isEmpty())
        return ReaderTr::tr("Suggested code: %1.").arg(excerpt.code);
    return ReaderTr::tr("Suggested while reading.");
}

SuggestionCard::SuggestionCard(StudyModel &model, const QUuid &excerpt, QWidget *parent)
    : QWidget(parent), m_model(&model), m_excerpt(excerpt), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_column->setSpacing(6);
    // Stops the layout from setting a minimum size on the card, whose measure comes from sizeHint
    // alone.
    m_column->setSizeConstraint(QLayout::SetNoConstraint);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&model, &StudyModel::fileChanged, this, &SuggestionCard::rebuild);
    // The signal only tells of later changes, so the first content is built here.
    rebuild();
}

QSize SuggestionCard::sizeHint() const
{
    if (!m_state)
        return QSize(cardWidth, 0);
    // The margins are part of this height: at a width of 270 the content gets 270 - 2 × 14 = 242,
    // and wrapped text takes as many lines as that needs.
    return QSize(cardWidth, m_column->heightForWidth(cardWidth));
}

void SuggestionCard::rebuild()
{
    // takeAt hands the item over to the caller, and deleting an item does not delete its widget,
    // so both are dealt with. The widgets go through deleteLater because a rebuild may be running
    // inside the click of the very button it removes.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        else if (QLayout *layout = item->layout()) {
            // The buttons in the action row are children of the card, not of the row's layout.
            // Deleting the layout alone would leave them on the card.
            while (QLayoutItem *inner = layout->takeAt(0)) {
                if (inner->widget())
                    inner->widget()->deleteLater();
                delete inner;
            }
        }
        delete item;
    }
    // Emptied before the lookup, so that a passage no longer found leaves a blank card of no
    // height.
    m_state.reset();
    const std::optional<InterviewExcerpt> found = m_model ? m_model->locate(m_excerpt) : std::nullopt;
    if (!found) {
        setAccessibleName(QString());
        updateGeometry();
        update();
        return;
    }
    StudyModel &model = *m_model;
    const Excerpt &excerpt = found->excerpt;
    m_state = excerpt.state;
    std::optional<Theme> theme;
    if (excerpt.themeID)
        theme = model.file().codebook.theme(*excerpt.themeID);

    const QString word = badge(excerpt.state);
    QFont badgeFont = Typeface::system(10.5, QFont::DemiBold);
    badgeFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    m_column->addWidget(new InkLabel(word, badgeFont, [] { return Color::muted(); }, this));
    if (theme)
        m_column->addWidget(new InkLabel(theme->name, Typeface::system(14, QFont::DemiBold), [] { return Color::ink(); }, this));
    auto *sentence = new InkLabel(line(excerpt), Typeface::system(12.5), [] { return Color::ink2(); }, this);
    sentence->setWordWrap(true);
    m_column->addWidget(sentence);
    if (excerpt.before) {
        const QString language =
            found->interview.transcript ? found->interview.transcript->language : QStringLiteral("en");
        m_column->addSpacing(2);
        m_column->addWidget(new BeforeAfter(*excerpt.before, excerpt.quote, language, 13, 3, this));
    }

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_column->addSpacing(6);
    m_column->addLayout(actions);
    const QUuid id = m_excerpt;
    // The handlers outlive this call, so they copy the id and a guarded pointer. Capturing the
    // local references to the model or the excerpt would leave them dangling.
    QPointer<StudyModel> study(&model);
    m_primary = nullptr;
    // A main action needs something to confirm: new wording or a theme. Changed wording comes
    // first, so a passage that is also worth a look reads "Keep ↩" and calls keepNewWords, not
    // keep. Without wording or theme, m_primary stays null.
    if (excerpt.before || excerpt.themeID) {
        auto *button = new QPushButton(excerpt.before || excerpt.state == ExcerptState::worthALook
                                           ? ReaderTr::tr("Keep ↩")
                                           : ReaderTr::tr("Accept ↩"),
                                       this);
        PrimaryButtonStyle::apply(button);
        // Inside a dialog a push button would otherwise offer itself as the default and take
        // Return.
        button->setAutoDefault(false);
        if (excerpt.before) {
            button->setAccessibleName(ReaderTr::tr("Keep the new words"));
            connect(button, &QPushButton::clicked, this, [study, id] {
                if (study)
                    study->keepNewWords(id);
            });
        } else if (excerpt.state == ExcerptState::worthALook) {
            connect(button, &QPushButton::clicked, this, [study, id] {
                if (study)
                    study->keep(id);
            });
        } else {
            connect(button, &QPushButton::clicked, this, [study, id] {
                if (study)
                    study->accept(id);
            });
        }
        actions->addWidget(button);
        m_primary = button;
    }

    auto *menuButton =
        new QuietMenuButton(excerpt.themeID ? ReaderTr::tr("Another theme") : ReaderTr::tr("Choose a theme"), this);
    auto *menu = new QMenu(menuButton);
    const QList<Theme> themes = model.themesByWeight();
    for (qsizetype i = 0; i < themes.size(); ++i) {
        const QString name = menuText(themes[i].name);
        // The first nine themes carry the numbers 1 to 9, in the same order and with the same
        // limit as TranscriptCoordinator::numberedThemes; the two must stay in step. The number is
        // filled in before the name, so a name that contains "%1" is left as it is.
        const QString text = i < 9 ? QStringLiteral("%1  %2").arg(i + 1).arg(name) : name;
        const QString themeID = themes[i].id;
        menu->addAction(text, this, [study, id, themeID] {
            if (study)
                study->fileUnder(id, themeID);
        });
    }
    menu->addSeparator();
    menu->addAction(ReaderTr::tr("New Theme…"), this, [study, id] {
        if (study)
            study->setSheet(StudySheet::newTheme(id));
    });
    menu->addAction(ReaderTr::tr("Not Relevant"), this, [study, id] {
        if (study)
            study->notRelevant(id);
    });
    menuButton->setMenu(menu);
    actions->addWidget(menuButton);
    actions->addStretch(1);
    m_menuButton = menuButton;
    m_menu = menu;

    // Gives, for instance, "worth a look, Sleep". Both texts go in with one arg call, so a percent
    // sign in a theme name is not taken for a placeholder.
    setAccessibleName(QStringLiteral("%1, %2").arg(word.toLower(), theme ? theme->name : ReaderTr::tr("no theme yet")));
    // The content decides the height, so the surrounding layout has to ask for the size hint
    // again.
    updateGeometry();
    update();
}

void SuggestionCard::paintEvent(QPaintEvent *)
{
    if (!m_state)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(0, 0, cardWidth, height());
    QPainterPath ground;
    ground.addRoundedRect(card, radius, radius);
    painter.fillPath(ground, Color::card());
    QPen pen(*m_state == ExcerptState::worthALook ? Color::accentInk() : Color::suggestedInk(), 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Dash lengths are in pen widths; a pen of 1 makes them points.
    if (*m_state == ExcerptState::suggested)
        pen.setDashPattern({4, 3});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A line of width 1 is centred on its path. Moved in by 0.5 it covers 0 to 1 and is not cut at
    // the widget's edge; the radius shrinks to 11.5 to stay concentric with the ground.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

} // namespace velmora
