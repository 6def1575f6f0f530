// Selections in the transcript: words become the study's pending selection,
// a caret in a passage selects it, a newly selected passage is announced,
// and the margin card and the coding bar follow what is selected.
#include "app/reader/transcript_coordinator.h"

#include "app/reader/announcer.h"
#include "app/reader/coding_bar.h"
#include "app/reader/reader_tr.h"
#include "app/reader/suggestion_card.h"
#include "app/reader/transcript_text_view.h"
#include "app/study/study_model.h"
#include "core/study/clock.h"

#include <algorithm>

namespace velmora {

namespace {
// The suggested state breaks out to the final return, so any value outside the named states also
// reads as suggested.
QString stateWord(ExcerptState state)
{
    switch (state) {
    case ExcerptState::kept:
        return ReaderTr::tr("kept");
    case ExcerptState::worthALook:
        return ReaderTr::tr("worth a look");
    case ExcerptState::notFiled:
        return ReaderTr::tr("not filed");
    case ExcerptState::suggested:
        break;
    }
    return ReaderTr::tr("suggested");
}
} // namespace

// Sorts a change into two cases. Selected words are trimmed, placed in turns and offered as the
// pending selection if a participant speaks in them; a bare caret drops the pending selection and
// picks the passage under it, if there is one.
void TranscriptCoordinator::selectionChanged()
{
    // When the key handler files words it selects the new passage and then collapses the text
    // selection; without the m_collapsing test that collapse could be taken for a caret move and
    // change the selected passage.
    if (m_collapsing || !m_text || !m_model || !m_interview || !m_interview->transcript)
        return;
    StudyModel &model = *m_model;
    const TextRange range = m_text->selectedRange();
    if (!range.isEmpty()) {
        if (!m_layout)
            return;
        const TextRange trimmed = m_layout->trimmed(range);
        if (!trimmed.isEmpty()) {
            const Excerpt placed = m_layout->place(Excerpt{}, trimmed);
            const Transcript &transcript = *m_interview->transcript;
            // No endTurn means the words stay within one turn, so the loop runs once. With turn 4
            // and endTurn 6 it looks at 4, 5 and 6; the max still has the first turn checked
            // should the end lie before it.
            const qint64 last = placed.endTurn.value_or(placed.turn);
            for (qint64 turn = placed.turn; turn <= std::max(placed.turn, last); ++turn) {
                const std::optional<Turn> found = transcript.turn(turn);
                // One participant turn is enough, and the whole placed stretch is then kept,
                // interviewer's words included. A stretch of interviewer turns alone is not
                // offered for coding.
                if (found && found->speaker == SpeakerRole::participant) {
                    model.setPendingSelection(
                        PendingSelection{m_interview->id, placed.turn, placed.quote, placed.at, placed.endTurn});
                    model.setSelectedExcerpt(std::nullopt);
                    return;
                }
            }
        }
        // Reached when trimming left nothing or no participant speaks in the words: an earlier
        // pending selection must not outlive the text it came from. The selected passage stays.
        if (model.pendingSelection())
            model.setPendingSelection(std::nullopt);
        return;
    }
    if (model.pendingSelection())
        model.setPendingSelection(std::nullopt);
    const qsizetype caret = range.start;
    const QList<PassageMark> &marks = m_text->marks();
    const auto mark = std::find_if(marks.cbegin(), marks.cend(), [caret](const PassageMark &m) {
        // The end is exclusive: a mark from 10 to 20 takes carets 10 to 19. Where marks overlap,
        // the first in the list wins.
        return m.range.start <= caret && caret < m.range.end;
    });
    if (mark != marks.cend()) {
        if (model.selectedExcerpt() != mark->excerptID)
            clicked(mark->excerptID);
        return;
    }
    // A caret moved by a program while another control has the keyboard
    // leaves the selected passage alone.
    if (model.selectedExcerpt() && m_text->hasFocus())
        model.setSelectedExcerpt(std::nullopt);
}

void TranscriptCoordinator::announceSelection()
{
    const std::optional<QUuid> selection = selected();
    if (!selection) {
        // Forgetting the last passage lets the same one be announced again when it is selected
        // anew.
        m_lastAnnounced.reset();
        return;
    }
    if (selection == m_lastAnnounced)
        return;
    const std::optional<InterviewExcerpt> found = m_model->locate(*selection);
    if (!found || !m_text)
        return;
    // Recorded only once the passage is found and there is a view to speak for, so a call that
    // failed earlier is tried again.
    m_lastAnnounced = selection;
    const Excerpt &excerpt = found->excerpt;
    QStringList parts{stateWord(excerpt.state)};
    if (excerpt.themeID) {
        if (const std::optional<Theme> theme = m_model->file().codebook.theme(*excerpt.themeID))
            parts.append(theme->name);
    }
    QString text = parts.join(QStringLiteral(", "));
    if (found->interview.transcript) {
        if (const std::optional<Turn> turn = found->interview.transcript->turn(excerpt.turn); turn && turn->start)
            text += ReaderTr::tr(", at %1").arg(Clock::spoken(*turn->start));
    }
    Announcer::shared().announce(m_text, text);
}

void TranscriptCoordinator::updateCard()
{
    if (!m_text || !m_model)
        return;
    const std::optional<QUuid> selection = selected();
    std::optional<InterviewExcerpt> found;
    if (selection)
        found = m_model->locate(*selection);
    // A kept passage gets no card, nor does one that belongs to another interview.
    const bool wanted = found && m_interview && found->interview.id == m_interview->id
                        && found->excerpt.state != ExcerptState::kept;
    if (wanted) {
        const Excerpt &excerpt = found->excerpt;
        // The key holds what makes a card out of date: passage, state, theme and the number of
        // themes. While it is unchanged the card on show stays, so repeated updates don't replace
        // it.
        const QString key = QStringLiteral("%1|%2|%3|%4")
                                .arg(excerpt.id.toString(), rawValue(excerpt.state), excerpt.themeID.value_or(QString()))
                                .arg(m_model->file().codebook.themes.size());
        if (key == m_cardKey)
            return;
        m_cardKey = key;
        m_text->setMarginCardFor(excerpt.id);
        m_text->setMarginCard(new SuggestionCard(*m_model, excerpt.id));
        return;
    }
    if (m_text->marginCard() || m_cardKey) {
        m_text->setMarginCardFor(std::nullopt);
        m_text->setMarginCard(nullptr);
        m_cardKey.reset();
    }
}

void TranscriptCoordinator::updateCodingBar()
{
    if (!m_text || !m_model)
        return;
    const std::optional<PendingSelection> pending = m_model->pendingSelection();
    // The pending selection alone is not enough: the view must still have words selected, or the
    // bar is taken away.
    const bool wanted =
        pending && m_interview && pending->interview == m_interview->id && !m_text->selectedRange().isEmpty();
    if (wanted) {
        // A shown bar follows the selection; its themes stay as they were.
        if (m_text->codingBar())
            m_text->layoutMargin();
        else
            m_text->setCodingBar(new CodingBar(*m_model, barThemes()));
    } else if (m_text->codingBar()) {
        m_text->setCodingBar(nullptr);
    }
}

} // namespace velmora
