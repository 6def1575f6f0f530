#include "app/import/interview_pipeline.h"

#include "app/import/import_tr.h"
#include "app/import/languages.h"
#include "app/import/pipeline_delegate.h"
#include "app/import/speech_models.h"
#include "app/study/study_model.h"
#include "core/engines/suggester.h"
#include "core/engines/theme_engine.h"
#include "core/language_models/language_model_runtime.h"
#include "core/language_models/on_device_coder.h"
#include "core/study/bookmark.h"
#include "core/study/people.h"
#include "core/study/text_kit.h"
#include "core/transcripts/diarization_engine.h"
#include "core/transcripts/language_slots.h"
#include "core/transcripts/speaker_detector.h"
#include "core/transcripts/speech_engine.h"
#include "core/transcripts/speech_locale_reservations.h"
#include "core/transcripts/transcriber.h"
#include "core/transcripts/transcription_error.h"
#include "core/transcripts/turn_builder.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QtConcurrent/QtConcurrent>

namespace velmora {

// The setting that holds suggestions back until the interview has been read.
static constexpr char suggestAfterReadingKey[] = "suggestAfterReading";

// Suggestions are coded in chunks of the on-device model's tokens, twice.
static constexpr int chunkTokens = 870;
static constexpr int runsPerChunk = 2;
// Suggesting shows at most this much of the status's progress: filing follows.
static constexpr double suggestingShare = 0.8;

struct InterviewPipeline::Transcribed {
    enum class Outcome { transcribed, unsupportedLanguage, failed };
    Outcome outcome = Outcome::failed;
    Transcription transcription;
    QString path;
};

struct InterviewPipeline::Detected {
    Transcript transcript;
    double audioSeconds = 0;
    // Distinct voice labels among the spans; 0 when none were found.
    int voices = 0;
};

struct InterviewPipeline::Suggested {
    QList<Excerpt> passages;
    // The codebook the passages were suggested for; none without themes.
    std::optional<Codebook> codebook;
};

InterviewPipeline::InterviewPipeline(PipelineEngines engines) : m_engines(std::move(engines)) {}

std::shared_ptr<InterviewPipeline> InterviewPipeline::current()
{
    if (auto installed = std::dynamic_pointer_cast<InterviewPipeline>(ProcessingSteps::installed()))
        return installed;
    static const std::shared_ptr<InterviewPipeline> standard = std::make_shared<InterviewPipeline>();
    return standard;
}

QString InterviewPipeline::noRecordingReason()
{
    return ImportTr::tr("The recording can't be found.");
}

QString InterviewPipeline::movedReason(const QString &code)
{
    return ImportTr::tr("%1's recording has moved. Add it again from its new place.").arg(code);
}

QString InterviewPipeline::unsupportedLanguageReason(const QString &language)
{
    return ImportTr::tr("This computer can't transcribe %1 yet. Add a transcript you already have, or choose "
                        "another language for the study.")
        .arg(language);
}

QString InterviewPipeline::unplayableReason(const QString &code)
{
    return ImportTr::tr("%1 couldn't be transcribed. Check the file plays in a media player, or add a transcript "
                        "you already have.")
        .arg(code);
}

// Engines report progress on their own threads; the report is applied on the
// main thread, and only while the controller is still there.
static void postStatus(const QPointer<StudyModel> &model, const QUuid &interview, InterviewStatus status)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [model, interview, status] {
            if (model)
                model->setStatus(interview, status);
        },
        Qt::QueuedConnection);
}

static StudyEvent onDeviceEvent(QLatin1String what, const QUuid &interview, int count)
{
    StudyEvent event;
    event.id = QUuid::createUuid();
    event.at = Date::now();
    event.who = StudyEvent::Who::appleOnDevice;
    event.what = what;
    event.interview = interview;
    event.count = count;
    return event;
}

void InterviewPipeline::process(StudyModel &model, const QUuid &interview, std::function<void()> done)
{
    const std::optional<InterviewRecord> found = model.interview(interview);
    if (!found)
        return done();
    if (found->transcript)
        return suggest(model, interview, std::move(done));
    transcribe(model, interview, std::move(done));
}

// --- Transcription -----------------------------------------------------------

void InterviewPipeline::transcribe(StudyModel &model, const QUuid &interview, std::function<void()> done)
{
    const InterviewRecord record = *model.interview(interview);
    if (!record.sourceBookmark) {
        model.setStatus(interview, InterviewStatus::couldNotTranscribe(noRecordingReason()));
        return done();
    }
    const std::optional<QString> path = Bookmark::resolve(*record.sourceBookmark);
    if (!path) {
        model.setStatus(interview, InterviewStatus::couldNotTranscribe(movedReason(record.code)));
        return done();
    }
    model.setStatus(interview, InterviewStatus::transcribing(0));

    const PipelineDelegate *delegate = PipelineDelegate::shared();
    const QSet<QString> inUse = delegate ? delegate->openStudyLanguages() : QSet<QString>{};
    const QString language = model.file().language;
    QtConcurrent::run([makeSpeech = m_engines.speech, path = *path, language, inUse,
                       guard = QPointer<StudyModel>(&model), interview] {
        Transcribed result;
        result.path = path;
        try {
            const std::shared_ptr<const SpeechEngine> speech = makeSpeech();
            SpeechLocaleReservations reservations;
            LanguageSlots::makeRoom(*speech, reservations, language, inUse, SpeechModels::lastUsed());
            result.transcription = Transcriber(*speech).transcribe(path, language, [&](double fraction) {
                postStatus(guard, interview, InterviewStatus::transcribing(fraction));
            });
            SpeechModels::used(*speech, language);
            result.outcome = Transcribed::Outcome::transcribed;
        } catch (const TranscriptionError &) {
            result.outcome = Transcribed::Outcome::unsupportedLanguage;
        } catch (...) {
            result.outcome = Transcribed::Outcome::failed;
        }
        return result;
    }).then(&model, [self = shared_from_this(), model = &model, interview, code = record.code,
                     done = std::move(done)](const Transcribed &transcribed) mutable {
        switch (transcribed.outcome) {
        case Transcribed::Outcome::unsupportedLanguage:
            model->setStatus(interview, InterviewStatus::couldNotTranscribe(
                                            unsupportedLanguageReason(Languages::name(model->file().language))));
            return done();
        case Transcribed::Outcome::failed:
            model->setStatus(interview, InterviewStatus::couldNotTranscribe(unplayableReason(code)));
            return done();
        case Transcribed::Outcome::transcribed:
            break;
        }
        model->setStatus(interview, InterviewStatus::findingSpeakers());
        self->detectSpeakers(*model, interview, transcribed, std::move(done));
    });
}

// One participant turn per segment, for a recording whose voices are unknown.
static Transcript segmentTurns(const Transcription &transcription, const QString &language, const QString &question)
{
    Transcript transcript{language, question, {}};
    int number = 0;
    for (const TimedSegment &segment : transcription.segments) {
        Turn turn;
        turn.id = ++number;
        turn.speaker = SpeakerRole::participant;
        turn.text = TextKit::trimmed(segment.text, TextKit::Spaces::spaces);
        turn.start = segment.start;
        if (!segment.words.isEmpty())
            turn.words = segment.words;
        transcript.turns.append(std::move(turn));
    }
    return transcript;
}

void InterviewPipeline::detectSpeakers(StudyModel &model, const QUuid &interview, const Transcribed &transcribed,
                                       std::function<void()> done)
{
    const StudyFile &study = model.file();
    QtConcurrent::run([makeDiarization = m_engines.diarization, models = m_engines.speakerModels, transcribed,
                       language = study.language, question = study.question] {
        QList<SpeakerSpan> spans;
        try {
            if (const std::optional<QString> folder = models ? models() : std::nullopt) {
                const std::shared_ptr<const DiarizationEngine> diarization = makeDiarization();
                spans = SpeakerDetector(*diarization, *folder).detect(transcribed.path);
            }
        } catch (...) {
            // Voices that cannot be told apart are one voice: nothing to say.
            spans.clear();
        }
        QSet<QString> labels;
        for (const SpeakerSpan &span : spans)
            labels.insert(span.speaker);
        Detected detected;
        detected.audioSeconds = transcribed.transcription.audioSeconds;
        detected.voices = int(labels.size());
        if (spans.isEmpty()) {
            detected.transcript = segmentTurns(transcribed.transcription, language, question);
        } else {
            std::optional<QString> interviewer;
            if (labels.size() >= 2)
                interviewer = TurnBuilder::suggestInterviewer(TurnBuilder::turns(transcribed.transcription, spans));
            detected.transcript = TurnBuilder::transcript(transcribed.transcription, spans, interviewer, question);
        }
        return detected;
    }).then(&model, [self = shared_from_this(), model = &model, interview,
                     done = std::move(done)](const Detected &detected) mutable {
        self->storeTranscript(*model, interview, detected);
        self->suggest(*model, interview, std::move(done));
    });
}

void InterviewPipeline::storeTranscript(StudyModel &model, const QUuid &interview, const Detected &detected)
{
    StudyFile study = model.file();
    const qsizetype i = study.indexOf(interview);
    if (i >= 0) {
        InterviewRecord &record = study.interviews[i];
        QSet<QString> interviewers;
        for (const Turn &turn : detected.transcript.turns)
            if (turn.speaker == SpeakerRole::interviewer && turn.voice)
                interviewers.insert(*turn.voice);
        record.transcript = detected.transcript;
        record.duration = detected.audioSeconds;
        record.speakers = std::max(1, detected.voices);
        record.status = InterviewStatus::suggesting(0);
        record.people = People::make(detected.transcript, interviewers, record.code);
        model.setFile(study);
        model.scheduleSave();
    }
    // Recorded even for an interview removed meanwhile: the work was done.
    model.record(onDeviceEvent(StudyEvent::What::transcribed, interview, detected.voices));
    model.saveNow();
}

// --- Suggestions -------------------------------------------------------------

// Whole-turn passages for the participant turns of declined stretches that
// no suggestion covers, in the order of the ranges.
static QList<Excerpt> declinedPassages(const Transcript &transcript, const Suggestions &suggestions)
{
    QSet<qint64> covered;
    for (const Excerpt &excerpt : suggestions.excerpts)
        covered.insert(excerpt.turn);
    QList<Excerpt> passages;
    for (const Excerpt::TurnRange &range : suggestions.declinedTurns) {
        for (const Turn &turn : transcript.turns) {
            if (turn.id < range.first || turn.id > range.last || turn.speaker != SpeakerRole::participant
                || covered.contains(turn.id))
                continue;
            Excerpt passage;
            passage.id = QUuid::createUuid();
            passage.turn = turn.id;
            passage.quote = turn.text;
            passage.state = ExcerptState::notFiled;
            passage.confirmed = false;
            passage.declined = true;
            passages.append(std::move(passage));
        }
    }
    return passages;
}

void InterviewPipeline::suggest(StudyModel &model, const QUuid &interview, std::function<void()> done)
{
    const std::optional<InterviewRecord> found = model.interview(interview);
    if (!found || !found->transcript)
        return done();
    std::shared_ptr<const LanguageModelRuntime> runtime = m_engines.onDevice();
    // The server may take its time to say whether it is there.
    QtConcurrent::run([runtime] { return runtime && OnDeviceCoder::isAvailable(*runtime); })
        .then(&model, [self = shared_from_this(), model = &model, interview, runtime,
                       done = std::move(done)](bool available) mutable {
            const std::optional<InterviewRecord> found = model->interview(interview);
            if (!found || !found->transcript)
                return done();
            if (!available) {
                model->setStatus(interview, InterviewStatus::ready());
                return done();
            }
            const StudyFile &study = model->file();
            std::optional<Codebook> codebook;
            if (!study.codebook.themes.isEmpty())
                codebook = study.codebook;
            // The engine asks the study's question as it stands now; the
            // stored transcript keeps its own.
            Transcript transcript = *found->transcript;
            transcript.question = study.question;
            Suggester suggester(self->m_engines.coder(runtime), chunkTokens, runsPerChunk);
            QtConcurrent::run([suggester, transcript, codebook, guard = QPointer<StudyModel>(model), interview] {
                Suggested suggested;
                suggested.codebook = codebook;
                Suggestions suggestions;
                try {
                    suggestions = suggester.suggest(transcript, codebook, [&](double fraction) {
                        postStatus(guard, interview, InterviewStatus::suggesting(fraction * suggestingShare));
                    });
                } catch (...) {
                    // The engine declines what its model fails on; anything
                    // else leaves the interview without suggestions.
                }
                suggested.passages = suggestions.excerpts + declinedPassages(transcript, suggestions);
                return suggested;
            }).then(model, [self, model, interview, done = std::move(done)](const Suggested &suggested) mutable {
                self->file(*model, interview, suggested, std::move(done));
            });
        });
}

void InterviewPipeline::file(StudyModel &model, const QUuid &interview, const Suggested &suggested,
                             std::function<void()> done)
{
    if (!suggested.codebook) {
        storePassages(model, interview, suggested.passages);
        return done();
    }
    ThemeEngine engine(m_engines.themeModel(model.file()));
    QtConcurrent::run([engine, suggested, question = model.file().question] {
        try {
            return engine.file(suggested.passages, *suggested.codebook, question).excerpts;
        } catch (...) {
            // Unfiled passages are still worth showing.
            return suggested.passages;
        }
    }).then(&model, [self = shared_from_this(), model = &model, interview,
                     done = std::move(done)](const QList<Excerpt> &passages) mutable {
        self->storePassages(*model, interview, passages);
        done();
    });
}

void InterviewPipeline::storePassages(StudyModel &model, const QUuid &interview, QList<Excerpt> passages)
{
    StudyFile study = model.file();
    // Themes merged or removed while the engines worked take their passages
    // with them; a passage that never had a theme keeps its state.
    QSet<QString> themes;
    for (const Theme &theme : study.codebook.themes)
        themes.insert(theme.id);
    for (Excerpt &passage : passages) {
        if (passage.themeID && !themes.contains(*passage.themeID)) {
            passage.themeID.reset();
            passage.state = ExcerptState::notFiled;
        }
    }
    const qsizetype i = study.indexOf(interview);
    if (i >= 0) {
        InterviewRecord &record = study.interviews[i];
        if (QSettings().value(QLatin1String(suggestAfterReadingKey)).toBool() && !passages.isEmpty())
            record.heldSuggestions = record.heldSuggestions.value_or(QList<Excerpt>{}) + passages;
        else
            record.excerpts += passages;
        record.status = InterviewStatus::ready();
        model.setFile(study);
        model.scheduleSave();
    }
    if (!passages.isEmpty()) {
        const auto offered = std::count_if(passages.cbegin(), passages.cend(),
                                           [](const Excerpt &e) { return !e.declined.value_or(false); });
        model.record(onDeviceEvent(StudyEvent::What::suggested, interview, int(offered)));
    }
    model.saveNow();
}

} // namespace velmora
