#pragma once

#include "core/study/study_match.h"

#include <QListView>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace velmora {

class FindMatchDelegate;
class FindMatches;
class StudyModel;

// The list of places found: as tall as its rows, up to 360, then it scrolls.
class FindList : public QListView {
    Q_OBJECT

public:
    static constexpr int cap = 360;
    explicit FindList(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// The sheet that finds exact words across every interview of the study,
// lists each place they were said, and opens one in the reader with the
// words selected. Finding changes nothing in the study.
class FindInStudySheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int limit = 500;

    FindInStudySheet(StudyModel &model, std::function<void()> done, QWidget *parent = nullptr);

    // "3 places, in 2 of 4 interviews".
    static QString summary(const QList<StudyMatch> &matches, qsizetype interviews);
    // Shows the match's words in its interview's reader, then closes.
    void open(const StudyMatch &match);

    // For tests.
    QLineEdit *field() const { return m_query; }
    QLabel *summaryLabel() const { return m_summary; }
    FindList *list() const { return m_list; }
    const QList<StudyMatch> &matches() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void search();

    QPointer<StudyModel> m_model;
    std::function<void()> m_done;
    QLineEdit *m_query;
    QLabel *m_summary;
    FindList *m_list;
    FindMatches *m_matches;
    FindMatchDelegate *m_delegate;
};

} // namespace velmora
