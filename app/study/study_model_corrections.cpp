// Corrections of what a transcript says and of where an excerpt lies in it.
#include <QPromise>
#include "app/study/study_model.h"

#include "app/study/speech_services.h"
#include "app/study/study_tr.h"
#include "core/study/bookmark.h"
#include "core/study/text_kit.h"
#include "core/transcripts/glossary.h"
#include "core/transcripts/number_wording.h"
#include "core/transcripts/transcriber.h"
#include "core/transcripts/transcript_editor.h"
#include "core/transcripts/transcript_layout.h"
#include "core/transcripts/transcription_error.h"
#include "core/transcripts/word_timings.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent>

#include <algorithm>

namespace velmora {

// How close a run of words must come to a name or term to be offered its
// spelling.
static constexpr double glossaryLikeness = 0.7;

StudyEvent StudyModel::newEvent(QLatin1String who, QLatin1String what)
{
    StudyEvent event;
    event.id = QUuid::createUuid();
    event.at = Date::now();
    event.who = who;
    event.what = what;
    return event;
}

// The position of the first interview with `id`, found without copying.
static std::optional<qsizetype> indexOf(const StudyFile &study, const QUuid &id)
{
    const QList<InterviewRecord> &interviews = study.interviews;
    for (qsizetype i = 0; i < interviews.size(); ++i)
        if (interviews[i].id == id)
            return i;
    return std::nullopt;
}

// Whether the passage still holds some of a participant's words.
static bool coversParticipant(const Transcript &transcript, const Excerpt &excerpt)
{
    const Excerpt::TurnRange turns = excerpt.turns();
    for (qint64 n = turns.first; n <= turns.last; ++n) {
        const std::optional<Turn> turn = transcript.turn(n);
        if (turn && turn->speaker == SpeakerRole::participant)
            return true;
    }
    return false;
}

void StudyModel::moveEnd(const QUuid &excerpt, bool start, bool forward)
{
    const std::optional<InterviewExcerpt> found = locate(excerpt);
    if (!found || !found->interview.transcript)
        return;
    const TranscriptLayout layout(*found->interview.transcript);
    const std::optional<TranscriptLayout::Place> place = layout.span(found->excerpt);
    if (!place)
        return;
    const TextRange moved = layout.moving(place->range, start, forward);
    if (moved == place->range)
        return;
    const Excerpt placed = layout.place(found->excerpt, moved);
    if (!coversParticipant(*found->interview.transcript, placed))
        return;

    const QUuid interviewID = found->interview.id;
    StudyEvent event = newEvent(StudyEvent::Who::researcher, StudyEvent::What::adjusted);
    event.interview = interviewID;
    event.excerpts = QList<QUuid>{excerpt};
    change(StudyTr::tr("Adjust Passage"), std::move(event), [&](StudyFile &study) {
        const std::optional<qsizetype> i = indexOf(study, interviewID);
        if (!i)
            return;
        QList<Excerpt> &excerpts = study.interviews[*i].excerpts;
        const auto it = std::find_if(excerpts.begin(), excerpts.end(), [&](const Excerpt &e) { return e.id == excerpt; });
        if (it == excerpts.end())
            return;
        *it = placed;
        std::stable_sort(excerpts.begin(), excerpts.end(), [](const Excerpt &a, const Excerpt &b) { return a.turn < b.turn; });
    });
    recheckClaims({excerpt});
}

void StudyModel::keepNewWords(const QUuid &excerpt)
{
    StudyEvent event = newEvent(StudyEvent::Who::researcher, StudyEvent::What::keptAsFiled);
    event.excerpts = QList<QUuid>{excerpt};
    change(StudyTr::tr("Keep New Words"), std::move(event), [&](StudyFile &study) {
        for (qsizetype i = 0; i < study.interviews.size(); ++i) {
            const QList<Excerpt> &excerpts = std::as_const(study.interviews)[i].excerpts;
            const auto it = std::find_if(excerpts.begin(), excerpts.end(), [&](const Excerpt &e) { return e.id == excerpt; });
            if (it == excerpts.end())
                continue;
            Excerpt &e = study.interviews[i].excerpts[it - excerpts.begin()];
            e.before.reset();
            if (e.confirmed)
                e.state = ExcerptState::kept;
        }
    });
}

void StudyModel::correctTurn(const QUuid &interview, qint64 turn, const QString &text, const QString &name)
{
    const std::optional<qsizetype> i = indexOf(m_file, interview);
    if (!i)
        return;
    const InterviewRecord &record = m_file.interviews[*i];
    if (!record.transcript)
        return;
    if (const std::optional<Turn> current = record.transcript->turn(turn); current && current->text == text)
        return;

    const TurnEdit edit = TranscriptEditor::edit(*record.transcript, record.excerpts, turn, text);
    std::optional<QList<Excerpt>> held;
    if (record.heldSuggestions)
        held = TranscriptEditor::edit(*record.transcript, *record.heldSuggestions, turn, text).excerpts;

    StudyEvent event = newEvent(StudyEvent::Who::researcher, StudyEvent::What::turnEdited);
    event.interview = interview;
    event.turn = turn;
    if (!edit.changed.isEmpty())
        event.excerpts = edit.changed;
    event.count = edit.wordsChanged;
    change(name, std::move(event), [&](StudyFile &study) {
        const std::optional<qsizetype> at = indexOf(study, interview);
        if (!at)
            return;
        InterviewRecord &r = study.interviews[*at];
        r.transcript = edit.transcript;
        r.excerpts = edit.excerpts;
        if (held)
            r.heldSuggestions = held;
    });
    recheckClaims(QSet<QUuid>(edit.changed.begin(), edit.changed.end()));
}

QFuture<std::optional<QString>> StudyModel::retime(const QUuid &interview)
{
    using Problem = std::optional<QString>;
    const std::optional<InterviewRecord> found = this->interview(interview);
    if (!found || !found->transcript || !found->sourceBookmark)
        return QtFuture::makeReadyFuture(Problem(StudyTr::tr("This interview has no recording to time it against.")));
    const QString code = found->code;
    const std::optional<QString> path = Bookmark::resolve(*found->sourceBookmark);
    if (!path)
        return QtFuture::makeReadyFuture(
            Problem(StudyTr::tr("%1's recording has moved. Add it again from its new place.").arg(code)));

    setStatus(StudyTr::tr("Timing %1 against its recording").arg(code));
    std::shared_ptr<const SpeechEngine> engine = SpeechServices::current().engine();
    const QString language = found->transcript->language;
    // Reports come from a worker; each becomes a task on the main thread,
    // queued before the end of the work and so run before it.
    const QPointer<StudyModel> guard(this);
    const Transcriber::Progress progress = [guard](double fraction) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, fraction] {
                if (guard)
                    guard->setProgress(fraction);
            },
            Qt::QueuedConnection);
    };
    const auto ended = [this] {
        setStatus(std::nullopt);
        setProgress(std::nullopt);
    };
    // The work waits for its continuations to be attached: a worker that ended
    // first would run them at once, inside this call, before the status is seen.
    auto start = std::make_shared<QPromise<void>>();
    start->start();
    QFuture<std::optional<QString>> outcome =
        start->future()
        .then(QtFuture::Launch::Async,
              [engine = std::move(engine), path = *path, language, progress] {
                  return Transcriber(*engine).transcribe(path, language, progress);
              })
        .then(this,
              [this, interview, ended](const Transcription &transcription) -> Problem {
                  ended();
                  // The study may have changed meanwhile: time what it holds now.
                  const std::optional<InterviewRecord> now = this->interview(interview);
                  if (!now || !now->transcript)
                      return std::nullopt;
                  const Transcript retimed = WordTimings::retime(*now->transcript, transcription);
                  StudyEvent event = newEvent(StudyEvent::Who::appleOnDevice, StudyEvent::What::retimed);
                  event.interview = interview;
                  change(StudyTr::tr("Re-time Interview"), std::move(event), [&](StudyFile &study) {
                      if (const std::optional<qsizetype> i = indexOf(study, interview))
                          study.interviews[*i].transcript = retimed;
                  });
                  return std::nullopt;
              })
        // A language without a speech model is no fault of the recording:
        // say so, or the researcher checks a file that plays.
        .onFailed(this, [ended, code](const TranscriptionError &error) -> Problem {
            ended();
            const QString language = TextKit::languageName(error.code());
            return StudyTr::tr("%1 couldn't be timed: this computer can't transcribe %2 yet.")
                .arg(code, language.isEmpty() ? error.code() : language);
        })
        .onFailed(this, [ended, code]() -> Problem {
            ended();
            return StudyTr::tr("%1 couldn't be timed. Check the recording plays in a media player.").arg(code);
        });
    start->finish();
    return outcome;
}

void StudyModel::setGlossary(const QStringList &terms)
{
    QStringList kept;
    for (const QString &term : terms) {
        const QString trimmed = TextKit::trimmed(term, TextKit::Spaces::spaces);
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    change(StudyTr::tr("Edit Names and Terms"), std::nullopt, [&](StudyFile &study) {
        study.glossary = kept.isEmpty() ? std::nullopt : std::optional<QStringList>(kept);
    });
}

QList<WordingSuggestion> StudyModel::wordingSuggestions(const QUuid &interview) const
{
    const std::optional<qsizetype> i = indexOf(m_file, interview);
    if (!i || !m_file.interviews[*i].transcript)
        return {};
    const Transcript &transcript = *m_file.interviews[*i].transcript;
    QList<WordingSuggestion> suggestions =
        Glossary::suggestions(transcript, m_file.glossary.value_or(QStringList()), glossaryLikeness);
    if (m_file.numbers)
        suggestions += NumberWording::suggestions(transcript, *m_file.numbers);
    return suggestions;
}

} // namespace velmora
