/*
 * Keeps the transcript view in step with the study and with playback. update rebuilds the text
 * only when interview, transcript or scale has changed, then refreshes marks, the spoken turn and
 * word, scrolling and pending finds; tick does just the playback part. build fills the tables the
 * rest relies on: the range of each turn in the flat text, and the timed words sorted by start.
 * Clicks and stepping go the other way, setting the selected excerpt on the model or seeking in
 * the recording.
 */
#include "app/reader/transcript_coordinator.h"

#include "app/design/typeface.h"
#include "app/reader/announcer.h"
#include "app/reader/playback.h"
#include "app/reader/reader_tr.h"
#include "app/reader/transcript_text_view.h"
#include "app/study/study_model.h"
#include "core/study/clock.h"
#include "core/study/people.h"
#include "core/study/text_kit.h"
#include "core/transcripts/word_timings.h"

#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

namespace velmora {

namespace {
// How long past its end a word stays the one being spoken.
constexpr double followSlack = 0.6;
// Used for the first fit, while the view has no visible width yet.
constexpr double fitWidth = 900;
} // namespace

TranscriptCoordinator::TranscriptCoordinator(StudyModel &model, Playback &playback, QObject *parent)
    : QObject(parent), m_model(&model), m_playback(playback)
{
}

void TranscriptCoordinator::attach(TranscriptTextView *text)
{
    m_text = text;
    // The view keeps these callbacks and may outlive the coordinator, hence the guarded pointer.
    // The connections below need no guard, as Qt cuts them when the receiver goes.
    QPointer<TranscriptCoordinator> self(this);
    text->onClickPassage = [self](std::optional<QUuid> excerpt) {
        if (self)
            self->clicked(excerpt);
    };
    text->onKey = [self](QKeyEvent *event) { return self && self->key(event); };
    text->onDoubleClick = [self](qsizetype position) {
        if (self)
            self->editTurnAt(position);
    };
    connect(text, &TranscriptTextView::resized, this, &TranscriptCoordinator::resized);
    connect(text, &TranscriptTextView::selectionChanged, this, &TranscriptCoordinator::selectionChanged);
    // A double click reaches the editor through editTurnAt and this hook, so replacing the hook
    // after attach redirects it. Attaching again sets it back to openEditor.
    editTurn = [self](qsizetype position) {
        if (self)
            self->openEditor(position);
    };
}

std::optional<QUuid> TranscriptCoordinator::selected() const
{
    return m_model ? m_model->selectedExcerpt() : std::nullopt;
}

void TranscriptCoordinator::editTurnAt(qsizetype position)
{
    if (editTurn)
        editTurn(position);
}

// --- Update -------------------------------------------------------------------

void TranscriptCoordinator::update(const InterviewRecord &interview)
{
    if (!m_text || !m_model || !interview.transcript)
        return;
    // Stored before the steps below, which read m_interview without checking it; the test above
    // has made sure that it has a transcript.
    m_interview = interview;
    // What the built text depends on. A change to excerpts alone leaves it equal, so filing a
    // passage refreshes the marks without laying out the text again.
    Built now{interview.id, *interview.transcript, m_scale};
    if (!m_builtFor || *m_builtFor != now) {
        if (m_text->scale() != m_scale) {
            m_text->setScale(m_scale);
            m_text->fit(m_text->columns().lastWidth);
        }
        // Editing ends before the build, because the build replaces the text and the turn ranges.
        endEditing();
        build(*interview.transcript, interview);
        m_builtFor = std::move(now);
        m_text->fit(m_text->visibleWidth() > 0 ? m_text->visibleWidth() : fitWidth);
    }
    // Marks come first: scrollToSelected searches the marks held by the view and would miss a new
    // passage otherwise.
    updateMarks();
    updateCurrentTurn();
    follow();
    showPendingFind(interview);
    scrollToSelected();
    updateCard();
    updateCodingBar();
    announceSelection();
}

void TranscriptCoordinator::tick()
{
    if (!m_text || !m_interview)
        return;
    updateCurrentTurn();
    follow();
}

void TranscriptCoordinator::updateMarks()
{
    const InterviewRecord &interview = *m_interview;
    const StudyFile &file = m_model->file();
    const std::optional<QUuid> selection = selected();
    // Each theme's line counts the whole study: work it out once a theme.
    QHash<QString, QString> lines;
    QList<PassageMark> marks;
    marks.reserve(interview.excerpts.size());
    for (const Excerpt &excerpt : interview.excerpts) {
        if (!m_layout)
            break;
        // An excerpt that cannot be placed in the text gets no mark, so there may be fewer marks
        // than excerpts.
        const std::optional<TranscriptLayout::Place> place = m_layout->span(excerpt);
        if (!place)
            continue;
        PassageMark mark;
        mark.excerptID = excerpt.id;
        mark.range = place->range;
        mark.state = excerpt.state;
        if (excerpt.themeID) {
            if (const std::optional<Theme> theme = file.codebook.theme(*excerpt.themeID))
                mark.themeName = theme->name;
            auto line = lines.find(*excerpt.themeID);
            if (line == lines.end())
                line = lines.insert(*excerpt.themeID, m_model->themeLine(*excerpt.themeID));
            mark.themeLine = *line;
        }
        mark.selected = selection == excerpt.id;
        marks.append(mark);
    }
    // Setting marks means a new margin layout and a repaint, so an unchanged list is left alone.
    if (marks != m_text->marks()) {
        m_text->setMarks(marks);
        m_text->layoutMargin();
        m_text->redraw();
    }
}

void TranscriptCoordinator::updateCurrentTurn()
{
    std::optional<qint64> current;
    const Transcript &transcript = *m_interview->transcript;
    if (m_playback.isPlaying()) {
        const double t = m_playback.time();
        // Searches from the end for the last turn that has begun. With turns starting at 0, 125
        // and 245 s and the time at 130, the third fails and the second is taken. When nothing
        // plays, no turn is current.
        for (qsizetype i = transcript.turns.size() - 1; i >= 0; --i) {
            const Turn &turn = transcript.turns[i];
            if (turn.start.value_or(0) <= t) {
                current = turn.id;
                break;
            }
        }
    }
    if (current != m_text->currentTurn()) {
        m_text->setCurrentTurn(current);
        m_text->redraw();
    }
}

void TranscriptCoordinator::build(const Transcript &transcript, const InterviewRecord &interview)
{
    m_turnRanges.clear();
    m_timed.clear();
    const double size = m_scale * 16;
    const bool cjk = Typeface::isCJK(transcript.language);
    QList<TranscriptTextLayout::Paragraph> paragraphs;
    QList<TurnLabel> labels;
    paragraphs.reserve(transcript.turns.size());
    qsizetype at = 0;
    // One font for each speaker's turns, made once.
    const QFont participantFont = Typeface::withoutHistoricalLigatures(Typeface::speech(size, transcript.language, false));
    // In a Chinese, Japanese or Korean transcript both speakers share one font.
    const QFont interviewerFont =
        cjk ? participantFont : Typeface::withoutHistoricalLigatures(Typeface::speech(size, transcript.language, true));
    for (const Turn &turn : transcript.turns) {
        const bool interviewer = turn.speaker == SpeakerRole::interviewer;
        paragraphs.append({turn.text, interviewer ? interviewerFont : participantFont, interviewer});
        const TextRange range{at, at + turn.text.size()};
        m_turnRanges.insert(turn.id, range);
        labels.append({turn.id, range, turn.start ? std::optional(Clock::string(*turn.start)) : std::nullopt,
                       interviewer ? QStringLiteral("Q") : People::personCode(interview, turn.id), interviewer});
        // One position is left between turns for the paragraph break. Turns of 10 and 5 units take
        // 0 to 10 and 11 to 16. These ranges must match the string of the text layout, since
        // marks, finds and word times are all placed by them.
        at = range.end + 1;
    }
    m_text->setText(TranscriptTextLayout(paragraphs, (cjk ? 1.8 : 1.7) * size, m_scale * 18));
    if (labels != m_text->labels()) {
        m_text->setLabels(labels);
        m_text->redraw();
    }
    m_layout = TranscriptLayout(transcript);

    // A recording hard to hear throughout marks no single word: the page
    // says so once instead.
    const std::optional<double> share = WordTimings::worthAListenShare(transcript);
    // With no share to judge by, low words are marked as usual. Above the limit none is marked,
    // but every placed word still goes into m_timed, so following the playback works either way.
    const bool marked = !share || *share <= WordTimings::hardToHear;
    QList<TextRange> listen;
    for (const Turn &turn : transcript.turns) {
        if (!turn.words)
            continue;
        const std::optional<TextRange> range = m_layout->range(turn.id);
        if (!range)
            continue;
        // One entry for each word, empty where the word has no place in the turn's text. The
        // ranges count from the start of the turn: a word at 2 to 7 in a turn that begins at 11
        // becomes 13 to 18.
        const QList<std::optional<TextRange>> words = WordTimings::ranges(*turn.words, turn.text, 0);
        for (qsizetype i = 0; i < words.size() && i < turn.words->size(); ++i) {
            if (!words[i])
                continue;
            const TimedWord &word = (*turn.words)[i];
            const TextRange placed{range->start + words[i]->start, range->start + words[i]->end};
            m_timed.append({placed, word.start, word.end});
            if (marked && word.isWorthAListen())
                listen.append(placed);
        }
    }
    // follow does a binary search on the start times and needs this order. Words with equal starts
    // keep their order in the text.
    std::stable_sort(m_timed.begin(), m_timed.end(),
                     [](const TimedRange &a, const TimedRange &b) { return a.start < b.start; });
    if (listen != m_text->listenWords()) {
        m_text->setListenWords(listen);
        m_text->redraw();
    }
}

void TranscriptCoordinator::follow()
{
    if (!m_text)
        return;
    // Following rests while a turn is being edited, so that playback does not scroll the page away
    // from the editor.
    if (m_playback.isPlaying() && !m_editingTurn && !m_timed.isEmpty()) {
        const double t = m_playback.time();
        // Finds the first word that starts after now; the one before it is the last begun. A word
        // from 127.0 to 127.5 with none after it stays current until 128.1, and at 128.2 the
        // highlight goes. The test against cbegin keeps std::prev from stepping before the list
        // when no word has begun.
        const auto after = std::upper_bound(m_timed.cbegin(), m_timed.cend(), t,
                                            [](double time, const TimedRange &word) { return time < word.start; });
        if (after != m_timed.cbegin() && t <= std::prev(after)->end + followSlack) {
            const TextRange range = std::prev(after)->range;
            if (m_text->currentWord() != range) {
                m_text->setCurrentWord(range);
                m_text->redraw();
            }
            // Scrolls at most once for a word. A reader who scrolls away is not pulled back on
            // every tick, only when the next word begins.
            if (m_lastFollowed != range) {
                m_lastFollowed = range;
                if (const QList<QRectF> r = m_text->rects(range); !r.isEmpty()) {
                    const QRectF visible = m_text->visibleRect().adjusted(0, 60, 0, -60);
                    if (!visible.contains(r.first().center()))
                        scrollTowards(r.first().top());
                }
            }
            return;
        }
    }
    // Reached when paused, editing, before the first word or in a longer silence: the highlight is
    // taken off.
    if (m_text->currentWord()) {
        m_text->setCurrentWord(std::nullopt);
        m_text->redraw();
    }
}

void TranscriptCoordinator::scrollTowards(double y)
{
    // Puts y a third of the way down the visible page: 1000 in a view 600 high scrolls to 800.
    // Near the top the result would be negative and is held at 0.
    m_text->scrollToY(std::max(0.0, y - m_text->visibleRect().height() / 3));
}

void TranscriptCoordinator::scrollToSelected()
{
    const std::optional<QUuid> selection = selected();
    // A selection is scrolled to once, so later updates do not undo the reader's own scrolling. It
    // is noted only after its mark has a rectangle; until then the next update tries again.
    if (!selection || selection == m_lastScrolledTo)
        return;
    const QList<PassageMark> &marks = m_text->marks();
    const auto mark = std::find_if(marks.cbegin(), marks.cend(),
                                   [&](const PassageMark &m) { return m.excerptID == *selection; });
    if (mark == marks.cend() || m_text->rects(mark->range).isEmpty())
        return;
    m_lastScrolledTo = selection;
    const QUuid id = *selection;
    // Waits for the event loop, so that the changes of this update are done first. The mark is
    // looked up again by id, because the list may have been replaced by then.
    QTimer::singleShot(0, this, [this, id] {
        if (!m_text)
            return;
        const QList<PassageMark> &marks = m_text->marks();
        const auto mark =
            std::find_if(marks.cbegin(), marks.cend(), [&](const PassageMark &m) { return m.excerptID == id; });
        if (mark == marks.cend())
            return;
        const QList<QRectF> r = m_text->rects(mark->range);
        if (r.isEmpty())
            return;
        const QRectF visible = m_text->visibleRect().adjusted(0, 80, 0, -80);
        if (!visible.contains(QPointF(r.first().center().x(), r.first().top())))
            scrollTowards(r.first().top());
    });
}

void TranscriptCoordinator::resized()
{
    if (m_text)
        m_text->fit(m_text->visibleWidth());
}

void TranscriptCoordinator::showPendingFind(const InterviewRecord &interview)
{
    const std::optional<PendingFind> find = m_model ? m_model->pendingFind() : std::nullopt;
    // A find meant for another interview stays pending in the model until that one is shown.
    if (!find || find->interview != interview.id || !m_text)
        return;
    const auto turn = m_turnRanges.constFind(find->turn);
    if (turn == m_turnRanges.cend())
        return;
    const QStringView text = QStringView(m_text->string()).mid(turn->start, turn->length());
    const qsizetype count = TextKit::characterCount(text);
    // The find counts characters while the view counts UTF-16 units, and one character can take
    // several. So the range is limited in characters first, then converted and moved to the turn.
    // In a turn of 20 characters, offset 15 with length 10 gives 15 to 20; an offset past the end
    // starts at 0.
    const qsizetype start = find->offset <= count ? find->offset : 0;
    const qsizetype end = std::min(start + qsizetype(find->length), count);
    const TextRange local = TextKit::charactersToUtf16(text, {start, end});
    const TextRange hit{turn->start + local.start, turn->start + local.end};
    QTimer::singleShot(0, this, [this, hit] {
        if (!m_text || !m_model)
            return;
        // The find is used up here, so the next update does not take the selection and focus
        // again.
        m_model->setPendingFind(std::nullopt);
        m_text->setFocus(Qt::OtherFocusReason);
        m_text->setSelectedRange(hit);
        m_text->scrollRangeToVisible(hit);
        m_text->showFindIndicator(hit);
    });
}

// --- Stepping and clicks ----------------------------------------------------------

void TranscriptCoordinator::next(int step)
{
    if (!m_text || !m_model || m_text->marks().isEmpty())
        return;
    // The view's marks follow the order of the excerpts, so a copy is sorted by place in the text.
    QList<PassageMark> marks = m_text->marks();
    std::stable_sort(marks.begin(), marks.end(),
                     [](const PassageMark &a, const PassageMark &b) { return a.range.start < b.range.start; });
    const std::optional<QUuid> selection = selected();
    const auto found = std::find_if(marks.cbegin(), marks.cend(),
                                    [&](const PassageMark &m) { return selection && m.excerptID == *selection; });
    qsizetype target;
    // Stepping stops at the ends: from the last of three marks, a step of 1 stays there. With
    // nothing selected, a forward step takes the first mark and a backward one the last.
    if (found != marks.cend())
        target = std::clamp(qsizetype(found - marks.cbegin()) + step, qsizetype(0), marks.size() - 1);
    else
        target = step >= 1 ? 0 : marks.size() - 1;
    m_model->setSelectedExcerpt(marks[target].excerptID);
}

void TranscriptCoordinator::clicked(const std::optional<QUuid> &excerpt)
{
    if (!m_model)
        return;
    m_model->setSelectedExcerpt(excerpt);
    m_model->setPendingSelection(std::nullopt);
    if (!excerpt)
        return;
    const std::optional<InterviewExcerpt> found = m_model->locate(*excerpt);
    if (!found || !found->interview.transcript)
        return;
    // Playback moves to the start of the whole turn, not to the passage within it. Without a start
    // time the position stays.
    if (const std::optional<Turn> turn = found->interview.transcript->turn(found->excerpt.turn); turn && turn->start)
        m_playback.seek(*turn->start);
}

void TranscriptCoordinator::nextWorthAListen()
{
    if (!m_text)
        return;
    const QList<TextRange> &words = m_text->listenWords();
    if (words.isEmpty())
        return;
    const TextRange selection = m_text->selectedRange();
    // The search begins behind the selection: 10 to 15 gives 15. A bare caret at 10 gives 11, so a
    // word that starts right at the caret is passed over. After the last word it wraps round to
    // the first.
    const qsizetype threshold = std::max(qsizetype(0), selection.start + std::max(selection.length(), qsizetype(1)));
    const auto found = std::find_if(words.cbegin(), words.cend(), [&](const TextRange &w) { return w.start >= threshold; });
    const TextRange word = found != words.cend() ? *found : words.first();
    m_text->setSelectedRange(word);
    m_text->scrollRangeToVisible(word);
    // Both lists were filled with the same range in build, so equality finds the word's times.
    // Playback starts 1.5 s early to give some context, but not before 0.
    const auto timed = std::find_if(m_timed.cbegin(), m_timed.cend(), [&](const TimedRange &t) { return t.range == word; });
    if (timed != m_timed.cend()) {
        m_playback.seek(std::max(0.0, timed->start - 1.5));
        if (!m_playback.isPlaying())
            m_playback.toggle();
    }
    Announcer::shared().announce(m_text, ReaderTr::tr("Worth a listen: %1").arg(m_text->string().mid(word.start, word.length())));
}

void TranscriptCoordinator::clearSelection()
{
    // The collapse is the coordinator's own: the selection handler would
    // drop or select passages on the way.
    if (m_text) {
        // The flag covers only what the view signals during the call, so it is lowered right
        // after.
        m_collapsing = true;
        m_text->collapseSelectionToStart();
        m_collapsing = false;
    }
    if (m_model)
        m_model->setPendingSelection(std::nullopt);
}

// --- Numbered themes -----------------------------------------------------------------

QList<NumberedTheme> TranscriptCoordinator::numberedThemes() const
{
    QList<NumberedTheme> numbered;
    if (!m_model)
        return numbered;
    const QList<Theme> themes = m_model->themesByWeight();
    // The limit keeps each number to one digit. A number is the theme's place by weight at this
    // moment, not a lasting id, so it can change with the study.
    for (qsizetype i = 0; i < themes.size() && i < 9; ++i)
        numbered.append({int(i + 1), themes[i]});
    return numbered;
}

QList<NumberedTheme> TranscriptCoordinator::barThemes() const
{
    QList<NumberedTheme> numbered = numberedThemes();
    QHash<QString, int> counts;
    if (m_interview) {
        for (const Excerpt &excerpt : m_interview->excerpts) {
            if (excerpt.themeID)
                ++counts[*excerpt.themeID];
        }
    }
    // Brings the two themes used most in this interview to the front, then puts them back in
    // number order. With counts of 0, 3, 5 and 3 for themes 1 to 4, themes 3 and 2 are picked and
    // shown as 2, 3. The stable sort settles the tie between 2 and 4 for the lower number, and
    // with no excerpts filed it leaves 1 and 2.
    std::stable_sort(numbered.begin(), numbered.end(), [&](const NumberedTheme &a, const NumberedTheme &b) {
        return counts.value(a.theme.id) > counts.value(b.theme.id);
    });
    numbered = numbered.mid(0, 2);
    std::sort(numbered.begin(), numbered.end(), [](const NumberedTheme &a, const NumberedTheme &b) { return a.number < b.number; });
    return numbered;
}

} // namespace velmora
