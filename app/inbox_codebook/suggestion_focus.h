#pragma once

#include "app/inbox_codebook/focus_card.h"
#include "core/study/theme.h"

#include <QStringList>

namespace velmora {

class CardButton;
class InkLabel;
class PassageInContext;
class PassageSource;
class ThemeGrid;

// The card of a suggested or unfiled passage: where it comes from, the
// passage in its turn, the suggested theme to accept with how that theme
// stands so far (or why there is none), "Not relevant", and the theme grid
// to file it elsewhere. Each is one named change of the study.
class SuggestionFocus : public FocusCard {
    Q_OBJECT

public:
    SuggestionFocus(StudyModel &model, const InterviewExcerpt &item, QWidget *parent = nullptr);

    void refresh(const InterviewExcerpt &item) override;

    // "Suggested · 4 excerpts so far, from P1, P3 and P4".
    static QString suggestedLine(const StudyModel &model, const Theme &theme);
    static QString suggestedLine(qsizetype count, QStringList people);
    // Why a passage without a usable theme has none.
    static QString explanation(const Excerpt &excerpt);

    // For tests: what is on the card.
    CardButton *acceptCard() const { return m_accept; }
    QWidget *noThemeBox() const { return m_noTheme; }
    CardButton *notRelevantButton() const { return m_notRelevant; }
    ThemeGrid *grid() const { return m_grid; }
    PassageSource *source() const { return m_source; }
    PassageInContext *context() const { return m_context; }
    QString acceptName() const;
    QString acceptLine() const;
    QString acceptCode() const;
    QString explanationText() const;

private:
    PassageSource *m_source;
    QWidget *m_contextGap;
    PassageInContext *m_context = nullptr;
    CardButton *m_accept;
    InkLabel *m_themeName;
    InkLabel *m_themeLine;
    InkLabel *m_code;
    QWidget *m_noTheme;
    InkLabel *m_explanation;
    CardButton *m_notRelevant;
    ThemeGrid *m_grid;
};

} // namespace velmora
