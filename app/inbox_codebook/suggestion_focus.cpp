/*
 * Lays out one passage with the ways to decide on it, and keeps that card in step with the study.
 * The constructor builds the fixed widgets once, top to bottom, and ends in refresh, which fills
 * in whatever depends on the passage. The accept card and the no-theme box share one place in the
 * row, and refresh shows exactly one of them. Clicks read the stored item when they happen, so a
 * refreshed card acts on its new passage. The wording of the theme line and of the explanation
 * comes from static functions that can be called without a card.
 */
#include "app/inbox_codebook/suggestion_focus.h"

#include "app/design/card_ground.h"
#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/symbol.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/card_button.h"
#include "app/inbox_codebook/inbox_codebook_tr.h"
#include "app/inbox_codebook/passage_in_context.h"
#include "app/inbox_codebook/passage_source.h"
#include "app/inbox_codebook/theme_grid.h"
#include "app/study/study_model.h"
#include "core/study/people.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

// The outlined box that stands where the accept card would: not a button.
class OutlineBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        CardGround::paint(painter, QRectF(rect()), 12, Qt::transparent);
    }
};

// A symbol drawn at the size of the text beside it.
class SymbolMark : public QWidget {
public:
    // The ink is a function and not a colour because paintEvent calls it anew each time, so a
    // repaint picks up whatever colour it returns then.
    SymbolMark(QString name, qreal size, std::function<QColor()> ink, QWidget *parent)
        : QWidget(parent), m_name(std::move(name)), m_ink(std::move(ink))
    {
        // A size of 13 gives a square of 16 by 16, and the symbol is painted into the whole of it.
        setFixedSize(static_cast<int>(size + 3), static_cast<int>(size + 3));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Symbol::paint(painter, QRectF(rect()), m_name, m_ink());
    }

private:
    QString m_name;
    std::function<QColor()> m_ink;
};

// The accent ink at 35 % opacity; it is a function so that it can be handed to CardButton the way
// the Color functions are.
QColor acceptEdge()
{
    QColor edge = Color::accentInk();
    edge.setAlphaF(0.35f);
    return edge;
}

// Lets mouse events pass through a label to the button it lies on; without this the label would be
// the widget under the pointer and could keep the click from the card. It returns its argument so
// that it can wrap a label at the point of creation.
InkLabel *passive(InkLabel *label)
{
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

SuggestionFocus::SuggestionFocus(StudyModel &model, const InterviewExcerpt &item, QWidget *parent)
    : FocusCard(model, item, parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_source = new PassageSource(model, item, {}, this);
    column->addWidget(m_source);
    // The gap is a widget and not a layout spacing so that refresh can hide it together with the
    // passage, and so that it marks the place where the passage is inserted.
    m_contextGap = new QWidget(this);
    m_contextGap->setFixedHeight(22);
    column->addWidget(m_contextGap);
    // The passage in its turn comes in refresh, where the turn is known.
    column->addSpacing(28);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_accept = new CardButton(12, &Color::keptGround, &acceptEdge, this);
    m_accept->setMinimumHeight(62);
    auto *acceptRow = new QHBoxLayout(m_accept);
    acceptRow->setContentsMargins(20, 10, 20, 10);
    acceptRow->setSpacing(14);
    acceptRow->addWidget(passive(new InkLabel(InboxCodebookTr::tr("↩"), Typeface::system(14), &Color::accentInk, m_accept)));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_themeName = passive(new InkLabel({}, Typeface::system(15, QFont::DemiBold), &Color::ink, m_accept));
    m_themeLine = passive(new InkLabel({}, Typeface::system(12), &Color::ink2, m_accept));
    lines->addWidget(m_themeName);
    lines->addWidget(m_themeLine);
    acceptRow->addLayout(lines);
    acceptRow->addStretch(1);
    m_code = passive(new InkLabel({}, Typeface::system(12), &Color::ink2, m_accept));
    m_code->setWordWrap(true);
    m_code->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_code->setMaximumWidth(220);
    acceptRow->addWidget(m_code);
    // The id is read from m_item at the click and not captured here, since refresh may have put
    // another passage on the card by then.
    connect(m_accept, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->accept(m_item.excerpt.id);
    });
    row->addWidget(m_accept, 1);

    // It has the same minimum height and stretch as the accept card, so the row keeps its shape
    // when refresh swaps one for the other.
    m_noTheme = new OutlineBox(this);
    m_noTheme->setMinimumHeight(62);
    auto *boxLines = new QVBoxLayout(m_noTheme);
    boxLines->setContentsMargins(20, 10, 20, 10);
    boxLines->setSpacing(4);
    boxLines->addStretch(1);
    boxLines->addWidget(new InkLabel(InboxCodebookTr::tr("No theme yet"), Typeface::system(15, QFont::DemiBold),
                                     &Color::ink, m_noTheme));
    m_explanation = new InkLabel({}, Typeface::system(12), &Color::ink2, m_noTheme);
    m_explanation->setWordWrap(true);
    boxLines->addWidget(m_explanation);
    boxLines->addStretch(1);
    row->addWidget(m_noTheme, 1);

    m_notRelevant = new CardButton(12, &Color::card, &Color::hairline, this);
    m_notRelevant->setFixedHeight(62);
    m_notRelevant->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_notRelevant->setAccessibleName(InboxCodebookTr::tr("Not relevant"));
    auto *notRow = new QHBoxLayout(m_notRelevant);
    notRow->setContentsMargins(16, 0, 16, 0);
    notRow->setSpacing(10);
    notRow->addWidget(passive(new InkLabel(InboxCodebookTr::tr("Not relevant"), Typeface::system(13), &Color::ink2,
                                           m_notRelevant)));
    notRow->addWidget(new SymbolMark(QStringLiteral("delete.left"), 13, &Color::ink2, m_notRelevant));
    connect(m_notRelevant, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->notRelevant(m_item.excerpt.id);
    });
    row->addWidget(m_notRelevant);
    column->addLayout(row);

    column->addSpacing(18);
    // The grid only reports the theme chosen; filing the passage under it happens here, again with
    // the item held at the time of the click.
    m_grid = new ThemeGrid(model, item.excerpt.themeID, [this](const QString &theme) {
        if (m_model)
            m_model->fileUnder(m_item.excerpt.id, theme);
    }, this);
    column->addWidget(m_grid);
    // This must stay last: refresh uses the source, the gap, the labels, both boxes and the grid
    // without checking that they exist.
    refresh(item);
}

void SuggestionFocus::refresh(const InterviewExcerpt &item)
{
    // Stored before anything else because the click handlers take the passage's id from it.
    m_item = item;
    if (!m_model)
        return;
    const Excerpt &excerpt = item.excerpt;
    m_source->set(item, {});

    const std::optional<Transcript> &transcript = item.interview.transcript;
    // There is no turn when the interview has no transcript or when the transcript has none for
    // this excerpt; both cases end in the same hidden passage below.
    const std::optional<Turn> turn = transcript ? transcript->turn(excerpt.turn) : std::nullopt;
    // The passage widget is made the first time a turn is known and reused from then on. It goes
    // directly after the gap, which puts it above the fixed spacing of 28. The cast relies on the
    // constructor having installed a QVBoxLayout.
    if (turn && !m_context) {
        m_context = new PassageInContext(*turn, excerpt.quote, transcript->language, 23.5, false, this);
        auto *column = static_cast<QVBoxLayout *>(layout());
        column->insertWidget(column->indexOf(m_contextGap) + 1, m_context);
    } else if (turn) {
        m_context->set(*turn, excerpt.quote, transcript->language);
    }
    // A passage widget left from an earlier item is hidden, not deleted, when the new item has no
    // turn, so it cannot show the old text.
    if (m_context)
        m_context->setVisible(turn.has_value());
    m_contextGap->setVisible(turn.has_value());

    const StudyFile &file = m_model->file();
    // An id that the codebook does not know gives no theme, just like a missing id, so the card
    // then offers the no-theme box and not an accept card without a name.
    const std::optional<Theme> theme = excerpt.themeID ? file.codebook.theme(*excerpt.themeID) : std::nullopt;
    m_accept->setVisible(theme.has_value());
    m_noTheme->setVisible(!theme);
    if (theme) {
        m_themeName->setText(theme->name);
        m_themeLine->setText(suggestedLine(*m_model, *theme));
        m_code->setText(excerpt.code.isEmpty() ? QString() : InboxCodebookTr::tr("Code: %1").arg(excerpt.code));
        // An empty code hides the label as well as clearing it; acceptCode reads that hidden
        // state.
        m_code->setVisible(!excerpt.code.isEmpty());
        m_accept->setAccessibleName(InboxCodebookTr::tr("Accept, %1").arg(theme->name));
    } else {
        m_explanation->setText(explanation(excerpt));
    }
    m_grid->refresh(excerpt.themeID);
}

QString SuggestionFocus::suggestedLine(const StudyModel &model, const Theme &theme)
{
    // The people come as a set, which has no order of its own; the overload below sorts them, so
    // the line reads the same each time.
    const QSet<QString> people = People::people(model.file(), theme.id);
    return suggestedLine(model.themeCounts().value(theme.id), QStringList(people.begin(), people.end()));
}

// Takes the names by value because it sorts them and removes the last. With a count of 3 and the
// people P2 and P10 it gives "Suggested · 3 excerpts so far, from P10 and P2"; with no people the
// part from the comma on is left out.
QString SuggestionFocus::suggestedLine(qsizetype count, QStringList people)
{
    // Plain character order: P10 before P2.
    std::sort(people.begin(), people.end());
    QString from;
    if (people.size() == 1) {
        from = InboxCodebookTr::tr("from %1").arg(people.first());
    } else if (people.size() > 1) {
        const QString last = people.takeLast();
        from = InboxCodebookTr::tr("from %1 and %2").arg(people.join(QStringLiteral(", ")), last);
    }
    const QString excerpts = count == 1 ? InboxCodebookTr::tr("1 excerpt")
                                        : InboxCodebookTr::tr("%1 excerpts").arg(QString::number(count));
    const QString line = InboxCodebookTr::tr("Suggested · %1 so far").arg(excerpts);
    return from.isEmpty() ? line : InboxCodebookTr::tr("%1, %2").arg(line, from);
}

// The order of the checks matters: a declined passage gets its own text even if it has a code, and
// an unset flag counts as not declined.
QString SuggestionFocus::explanation(const Excerpt &excerpt)
{
    if (excerpt.declined.value_or(false))
        return InboxCodebookTr::tr("No suggestion for this one. The on-device model declined to read it, which happens "
                                   "with some sensitive subjects. Your study is fine: file it yourself, or leave it "
                                   "unfiled.");
    if (!excerpt.code.isEmpty())
        return InboxCodebookTr::tr("Code: %1. Choose a theme below, or start a new one with N.").arg(excerpt.code);
    return InboxCodebookTr::tr("Choose one below, or leave it unfiled.");
}

QString SuggestionFocus::acceptName() const { return m_themeName->text(); }
QString SuggestionFocus::acceptLine() const { return m_themeLine->text(); }
// isVisibleTo asks whether the label is hidden within the accept card, so the answer does not
// depend on the card being on screen.
QString SuggestionFocus::acceptCode() const { return m_code->isVisibleTo(m_accept) ? m_code->text() : QString(); }
QString SuggestionFocus::explanationText() const { return m_explanation->text(); }

} // namespace velmora
