// Correcting a turn in place: the editor opens over the turn with its
// words, keeps the change as one correction of the study or puts the old
// words back, and plays the recording around it meanwhile.
#include "app/reader/transcript_coordinator.h"

#include "app/design/color.h"
#include "app/design/typeface.h"
#include "app/reader/playback.h"
#include "app/reader/reader_tr.h"
#include "app/reader/transcript_text_view.h"
#include "app/reader/turn_editor_view.h"
#include "app/study/study_model.h"
#include "core/study/clock.h"
#include "core/study/people.h"

#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace velmora {

namespace {
constexpr double replaySeconds = 5;
} // namespace

void TranscriptCoordinator::openEditor(qsizetype position)
{
    if (!m_text || !m_model || !m_interview || !m_interview->transcript || m_editingTurn)
        return;
    StudyModel &model = *m_model;
    std::optional<qint64> turnID;
    TextRange range;
    for (auto it = m_turnRanges.cbegin(); it != m_turnRanges.cend(); ++it) {
        if (it->start <= position && position <= it->end) {
            turnID = it.key();
            range = *it;
            break;
        }
    }
    if (!turnID)
        return;
    const InterviewRecord interview = *m_interview;
    const Transcript &transcript = *interview.transcript;
    const std::optional<Turn> turn = transcript.turn(*turnID);
    if (!turn)
        return;
    model.setSelectedExcerpt(std::nullopt);
    model.setPendingSelection(std::nullopt);
    // The study's signals may have rebuilt the page meanwhile.
    if (!m_text || m_editingTurn)
        return;

    auto *editor = new TurnEditorView;
    editor->resize(int(m_text->columns().textWidth + 16), 80);
    const bool cjk = Typeface::isCJK(transcript.language);
    const double size = m_scale * 16;
    const bool interviewer = turn->speaker == SpeakerRole::interviewer;
    editor->setFont(Typeface::withoutHistoricalLigatures(Typeface::speech(size, transcript.language, interviewer && !cjk)));
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, Color::card());
    palette.setColor(QPalette::Window, Color::card());
    palette.setColor(QPalette::Text, Color::ink());
    editor->setPalette(palette);
    editor->setPlainText(turn->text);
    QTextBlockFormat lines;
    lines.setLineHeight((cjk ? 1.8 : 1.7) * size, QTextBlockFormat::FixedHeight);
    QTextCursor all(editor->document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(lines);
    // The editor's history starts with the turn's words.
    editor->document()->clearUndoRedoStacks();
    editor->setAccessibleName(ReaderTr::tr("Editing %1's words at %2. Return keeps the change, Escape puts it back.")
                                  .arg(People::personCode(interview, turn->id),
                                       turn->start ? Clock::spoken(*turn->start) : ReaderTr::tr("this turn")));

    QPointer<TranscriptCoordinator> self(this);
    const QUuid interviewID = interview.id;
    const qint64 id = turn->id;
    const QString opened = turn->text;
    editor->onCommit = [self, interviewID, id, opened](const QString &text) {
        if (!self || !self->m_model)
            return;
        self->endEditing();
        // An editor closed by a rebuild keeps its words only while the turn
        // still reads as it opened: an Undo made meanwhile stays undone.
        const std::optional<InterviewRecord> now = self->m_model->interview(interviewID);
        if (!now || !now->transcript)
            return;
        const std::optional<Turn> current = now->transcript->turn(id);
        if (!current || current->text != opened)
            return;
        self->m_model->correctTurn(interviewID, id, text, ReaderTr::tr("Correct Transcript"));
    };
    editor->onCancel = [self] {
        if (self)
            self->endEditing();
    };
    editor->onPlayPause = [self] {
        if (self)
            self->m_playback.toggle();
    };
    editor->onReplay = [self] {
        if (!self)
            return;
        Playback &playback = self->m_playback;
        playback.seek(std::min(playback.duration(), std::max(0.0, playback.time() - replaySeconds)));
        if (!playback.isPlaying())
            playback.toggle();
    };

    m_editingTurn = id;
    m_text->setTurnEditorRange(range);
    m_text->setTurnEditor(editor);
    editor->setFocus(Qt::OtherFocusReason);
    QTextCursor caret(editor->document());
    caret.setPosition(int(std::clamp(position - range.start, qsizetype(0), turn->text.size())));
    editor->setTextCursor(caret);
    if (turn->start && m_playback.available() && !m_playback.isPlaying())
        m_playback.seek(*turn->start);
}

void TranscriptCoordinator::endEditing()
{
    if (!m_editingTurn || !m_text)
        return;
    m_editingTurn.reset();
    // The focus leaves the editor before it goes, so an editor that did not
    // end itself yet keeps its words on its way out.
    m_text->setFocus(Qt::OtherFocusReason);
    m_text->setTurnEditor(nullptr);
    m_text->setTurnEditorRange(std::nullopt);
}

} // namespace velmora
