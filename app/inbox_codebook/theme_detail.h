#pragma once

#include "core/study/interview_excerpt.h"

#include <QPointer>
#include <QScrollArea>

#include <functional>

#include <QAbstractButton>

namespace velmora {

class CitationChip;
class StudyModel;

// One passage of a theme's page: the quote in its transcript's face, its
// citation chip, its state, and "Add to finding". Passages not yet kept
// wear a dashed edge.
class PassageCard : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal radius = 12;

    PassageCard(StudyModel &model, const InterviewExcerpt &passage, QWidget *parent = nullptr);

    const InterviewExcerpt &passage() const { return m_passage; }
    CitationChip *chip() const { return m_chip; }
    QAbstractButton *addToFinding() const { return m_add; }
    QString tag() const;
    qreal quoteSize() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    InterviewExcerpt m_passage;
    CitationChip *m_chip;
    QAbstractButton *m_add;
    QWidget *m_tag;
    QWidget *m_quote;
    QFont m_quoteFont;
};

// The page of one theme: its name and definition, how many passages and
// people it covers, and each of its passages in study order. It is rebuilt
// whenever the study changes, and shows nothing once the theme is gone.
class ThemeDetail : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int columnWidth = 720;

    ThemeDetail(StudyModel &model, const QString &themeID, std::function<void()> back, QWidget *parent = nullptr);

    QString themeID() const { return m_themeID; }
    // For tests.
    QAbstractButton *backButton() const { return m_back; }
    QAbstractButton *renameButton() const { return m_rename; }
    QAbstractButton *mergeButton() const { return m_merge; }
    QList<PassageCard *> cards() const;
    QString definitionText() const;
    QString countLine() const;

    // Opens the passage in the reader: interview, passage, then place.
    static void open(StudyModel &model, const InterviewExcerpt &passage);

private:
    void rebuild();

    QPointer<StudyModel> m_model;
    QString m_themeID;
    std::function<void()> m_onBack;
    QPointer<QAbstractButton> m_back;
    QPointer<QAbstractButton> m_rename;
    QPointer<QAbstractButton> m_merge;
    QPointer<QWidget> m_definition;
    QPointer<QWidget> m_count;
};

} // namespace velmora
