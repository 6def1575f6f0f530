#pragma once

#include "app/inbox_codebook/card_button.h"
#include "core/study/theme.h"

#include <QPointer>

namespace velmora {

class ComesUpLine;
class InkLabel;
class QuoteText;
class StudyModel;

// One theme of the codebook's cards: its name and passage count, its
// showcase sentence with who said it and when, and where it comes up at the
// foot. The hero is the same card with a larger quote and more room.
class ThemeCard : public CardButton {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 186;
    static constexpr qreal radius = 14;

    ThemeCard(StudyModel &model, const Theme &theme, bool hero, QWidget *parent = nullptr);

    QString themeID() const { return m_theme.id; }
    bool isHero() const { return m_hero; }
    // For tests: what is shown; the quote and citation are empty when no
    // passage gives a showcase.
    QString countText() const;
    QString quoteText() const;
    QString citationText() const;
    qreal quoteSize() const;
    int padding() const { return m_hero ? 20 : 16; }

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    QPointer<StudyModel> m_model;
    Theme m_theme;
    bool m_hero;
    InkLabel *m_count;
    QuoteText *m_quote;
    InkLabel *m_citation;
};

} // namespace velmora
