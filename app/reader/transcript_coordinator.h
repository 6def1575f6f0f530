#pragma once

#include "app/reader/numbered_theme.h"
#include "app/reader/timed_range.h"
#include "core/study/interview_record.h"
#include "core/study/text_range.h"
#include "core/study/transcript.h"
#include "core/transcripts/transcript_layout.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class QKeyEvent;

namespace velmora {

class Playback;
class StudyModel;
class TranscriptTextView;

// Where the reader's keys, clicks and changes meet: keeps the transcript
// text view in step with the study and with playback, follows the spoken
// word, steps from passage to passage and codes them from the keyboard. It
// owns no study data: every edit is a named operation of the controller.
class TranscriptCoordinator : public QObject {
    Q_OBJECT

public:
    // What the text was last built from.
    struct Built {
        QUuid interview;
        Transcript transcript;
        double scale = 1;
        bool operator==(const Built &) const = default;
    };

    TranscriptCoordinator(StudyModel &model, Playback &playback, QObject *parent = nullptr);

    // Wires the text view's callbacks to this coordinator.
    void attach(TranscriptTextView *text);

    StudyModel *model() const { return m_model; }
    void setModel(StudyModel &model) { m_model = &model; }
    Playback &playback() const { return m_playback; }
    TranscriptTextView *text() const { return m_text; }
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }

    // Brings the text view up to date with the interview: rebuilds the text
    // when the interview, its transcript or the scale changed, then marks
    // its passages, the current turn and word, shows a pending find and
    // scrolls to a newly selected passage.
    void update(const InterviewRecord &interview);
    // A playback tick: only the current turn and word.
    void tick();
    void build(const Transcript &transcript, const InterviewRecord &interview);
    void follow();
    void resized();
    void showPendingFind(const InterviewRecord &interview);

    // A key offered before the text view's own handling; true when handled.
    bool key(QKeyEvent *event);
    // A click that left nothing selected, on a passage or none.
    void clicked(const std::optional<QUuid> &excerpt);
    // Selects the passage `step` places away in text order.
    void next(int step);
    // Selects and plays the next word worth a listen.
    void nextWorthAListen();
    // Collapses the text selection and drops the pending selection.
    void clearSelection();
    // The two of the nine numbered themes used most in this interview, in
    // key order.
    QList<NumberedTheme> barThemes() const;
    // The codebook's first nine themes by weight, numbered from 1.
    QList<NumberedTheme> numberedThemes() const;

    // Opens the inline correction of the turn holding a position. Double
    // clicks, Return on nothing and the study's editTurnAtCaret reach it.
    std::function<void(qsizetype)> editTurn;
    // Opens the correction of the turn at a position, unless one is open.
    void openEditor(qsizetype position);
    // Closes an open correction without keeping or dropping it itself: the
    // editor's own ending runs when it loses the focus.
    void endEditing();

    // The text view's selection changed: words become the pending
    // selection, a caret in a passage selects it.
    void selectionChanged();
    // Says a newly selected passage to assistive technology.
    void announceSelection();
    // Shows, makes anew or removes the margin card and the coding bar.
    void updateCard();
    void updateCodingBar();
    const std::optional<QString> &cardKey() const { return m_cardKey; }

    const std::optional<Built> &builtFor() const { return m_builtFor; }
    const QHash<qint64, TextRange> &turnRanges() const { return m_turnRanges; }
    const std::optional<TranscriptLayout> &layout() const { return m_layout; }
    const QList<TimedRange> &timed() const { return m_timed; }
    std::optional<qint64> editingTurn() const { return m_editingTurn; }
    void setEditingTurn(std::optional<qint64> turn) { m_editingTurn = turn; }
    const std::optional<InterviewRecord> &interview() const { return m_interview; }

private:
    void updateMarks();
    void updateCurrentTurn();
    void scrollToSelected();
    // Scrolls the page so that y stands a third of the way down.
    void scrollTowards(double y);
    std::optional<QUuid> selected() const;
    void editTurnAt(qsizetype position);

    QPointer<StudyModel> m_model;
    Playback &m_playback;
    QPointer<TranscriptTextView> m_text;
    std::optional<Built> m_builtFor;
    double m_scale = 1;
    QHash<qint64, TextRange> m_turnRanges;
    std::optional<TranscriptLayout> m_layout;
    QList<TimedRange> m_timed;
    std::optional<TextRange> m_lastFollowed;
    std::optional<qint64> m_editingTurn;
    std::optional<InterviewRecord> m_interview;
    std::optional<QUuid> m_lastScrolledTo;
    std::optional<QUuid> m_lastAnnounced;
    std::optional<QString> m_cardKey;
    // Set while the coordinator collapses the selection itself.
    bool m_collapsing = false;
};

} // namespace velmora
