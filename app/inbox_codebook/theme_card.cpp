/*
 * Builds a clickable card for one theme from the study as it stands at construction; nothing here
 * updates it later. BestQuote picks the sentence to show from the theme's passages, and the hero
 * flag sets the padding, the quote's size and its third setRuns argument. The text accessors read
 * back from the widgets, and the size methods keep one minimum height.
 */
#include "app/inbox_codebook/theme_card.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/best_quote.h"
#include "app/inbox_codebook/codebook_texts.h"
#include "app/inbox_codebook/comes_up_line.h"
#include "app/inbox_codebook/quote_text.h"
#include "app/study/study_model.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

ThemeCard::ThemeCard(StudyModel &model, const Theme &theme, bool hero, QWidget *parent)
    : CardButton(radius, Color::card, Color::hairline, parent), m_model(&model), m_theme(theme), m_hero(hero)
{
    const QList<InterviewExcerpt> passages = model.file().excerpts(theme.id);
    const std::optional<BestQuote::Choice> choice = BestQuote::pick(passages);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding(), padding(), padding(), padding());
    column->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    auto *name = new InkLabel(theme.name, Typeface::system(13, QFont::DemiBold), Color::ink);
    name->setWordWrap(true);
    m_count = new InkLabel(QString::number(passages.size()), Typeface::system(12.5), Color::ink);
    top->addWidget(name, 1, Qt::AlignTop);
    top->addWidget(m_count, 0, Qt::AlignTop);
    column->addLayout(top);

    m_quote = new QuoteText(this);
    // The card takes the click, not the text.
    m_quote->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_citation = new InkLabel(QString(), Typeface::system(11.5), Color::muted, this);
    // Both labels already belong to the card, so when there is no choice they are hidden;
    // otherwise they would show outside the layout.
    if (choice) {
        m_quote->setRuns({QuoteText::Run{QStringLiteral("\u201C%1\u201D").arg(choice->text), Color::ink, false, {}}},
                         Typeface::caslon(hero ? 26 : 15), hero ? 4 : 3);
        m_citation->setText(CodebookTexts::spacedCitation(StudyModel::citation(choice->excerpt, choice->interview)));
        column->addWidget(m_quote);
        column->addWidget(m_citation);
    } else {
        m_quote->hide();
        m_citation->hide();
    }
    column->addSpacing(10);
    column->addStretch(1);
    column->addWidget(new ComesUpLine(model, theme.id, false));

    setAccessibleName(theme.name + QStringLiteral(", ") + model.themeLine(theme.id));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumHeight(minimumHeight);
}

QString ThemeCard::countText() const
{
    return m_count->text();
}

// Tests isHidden and not isVisible, so the text can be read before the card is on screen. The
// result includes the quotation marks added in the constructor.
QString ThemeCard::quoteText() const
{
    return m_quote->isHidden() || m_quote->runs().isEmpty() ? QString() : m_quote->runs().constFirst().text;
}

QString ThemeCard::citationText() const
{
    return m_citation->isHidden() ? QString() : m_citation->text();
}

// Repeats the sizes given to setRuns in the constructor, 26 for the hero and 15 otherwise; change
// both together.
qreal ThemeCard::quoteSize() const
{
    return Typeface::caslon(m_hero ? 26 : 15).pointSizeF();
}

// Layouts that ask for a height by width do not go by sizeHint alone, so the minimum is applied in
// both: a content height of 150 becomes 186, and 240 stays.
int ThemeCard::heightForWidth(int width) const
{
    return std::max(minimumHeight, CardButton::heightForWidth(width));
}

QSize ThemeCard::sizeHint() const
{
    const QSize hint = CardButton::sizeHint();
    return {hint.width(), std::max(minimumHeight, hint.height())};
}

} // namespace velmora
