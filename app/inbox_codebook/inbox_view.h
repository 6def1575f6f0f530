#pragma once

#include "app/inbox_codebook/key_hints.h"
#include "core/study/interview_excerpt.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QKeyEvent;
class QScrollArea;

namespace velmora {

class AllReviewed;
class FocusCard;
class HeaderBar;
class ProgressLine;
class Segmented;
class StudyModel;

// The review inbox of a study: the passages waiting for a decision come one
// at a time on a focus card, the first of the current tab's queue, each
// settled by a button of its card or a plain key as one named change of the
// study. It keeps no position of its own: a decided passage leaves its
// queue, and Undo brings it back. Keys reach it from every widget inside it.
class InboxView : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardWidth = 828;
    static constexpr int sideMargin = 64;
    static constexpr int topMargin = 36;

    explicit InboxView(StudyModel &model, QWidget *parent = nullptr);

    // The six hints under the card, the window's Undo in its native text.
    static QList<KeyHints::Hint> hints();

    // For tests: what is on screen.
    HeaderBar *header() const { return m_header; }
    Segmented *tabs() const { return m_tabs; }
    ProgressLine *progressLine() const { return m_progress; }
    FocusCard *card() const;
    QScrollArea *scrollArea() const;
    KeyHints *keyHints() const { return m_hints; }
    AllReviewed *allReviewed() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    // The first passage of the current tab's queue.
    std::optional<InterviewExcerpt> head() const;
    // Answers whether the press was handled.
    bool handle(const QKeyEvent &event);
    void watch(QObject *object);
    void showCard(const InterviewExcerpt &head);
    void dropCard();

    QPointer<StudyModel> m_model;
    HeaderBar *m_header;
    Segmented *m_tabs;
    ProgressLine *m_progress;
    QWidget *m_body;
    QPointer<QScrollArea> m_scroll;
    QPointer<FocusCard> m_card;
    KeyHints *m_hints;
    QPointer<AllReviewed> m_allReviewed;
};

} // namespace velmora
