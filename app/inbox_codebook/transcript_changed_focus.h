#pragma once

#include "app/inbox_codebook/focus_card.h"

class QPushButton;

namespace velmora {

class BeforeAfter;
class PassageSource;
class ThemeGrid;

// The card of a passage whose words a transcript correction changed: its
// source, a notice, its earlier and current wording, and three ways on:
// keep the new words, not relevant, or file it under a theme of the grid
// (which files it, then keeps the new words: two steps to undo).
class TranscriptChangedFocus : public QWidget {
    Q_OBJECT

public:
    TranscriptChangedFocus(StudyModel &model, const InterviewExcerpt &item, const QString &before,
                           QWidget *parent = nullptr);

    void refresh(const InterviewExcerpt &item, const QString &before);

    // The transcript's language, "en" without a transcript.
    static QString language(const InterviewRecord &interview);

    // For tests.
    PassageSource *source() const { return m_source; }
    BeforeAfter *beforeAfter() const { return m_beforeAfter; }
    QPushButton *keepButton() const { return m_keep; }
    QPushButton *notRelevantButton() const { return m_notRelevant; }
    ThemeGrid *grid() const { return m_grid; }

private:
    QPointer<StudyModel> m_model;
    InterviewExcerpt m_item;
    PassageSource *m_source;
    BeforeAfter *m_beforeAfter;
    QPushButton *m_keep;
    QPushButton *m_notRelevant;
    ThemeGrid *m_grid;
};

} // namespace velmora
