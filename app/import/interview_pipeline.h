#pragma once

#include "app/import/pipeline_engines.h"
#include "app/import/processing_steps.h"
#include "core/study/excerpt.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

namespace velmora {

class StudyModel;

// Takes one interview from its recording or transcript to ready: on-device
// transcription, speaker detection, turns and the interviewer, then passages
// suggested on the on-device model, filed under the study's themes, and
// stored. Also drafts a first codebook when it is empty, and files released
// held suggestions. Every engine works on a worker over copies of what it
// needs; each result is stored in one main-thread step that finds the
// interview again by id, so the researcher's edits made meanwhile survive.
class InterviewPipeline final : public ProcessingSteps, public std::enable_shared_from_this<InterviewPipeline> {
public:
    explicit InterviewPipeline(PipelineEngines engines = PipelineEngines::standard());

    const PipelineEngines &engines() const { return m_engines; }

    // Calls `done` on the main thread once the interview is ready, could not
    // be transcribed, or is gone. Never fails.
    void process(StudyModel &model, const QUuid &interview, std::function<void()> done) override;
    // Drafts themes from the study's passages when its codebook is empty and
    // enough of them are open; `done` follows, whatever happened.
    void draftThemesIfNeeded(StudyModel &model, std::function<void()> done) override;
    // Files suggestions just released from an interview's held list under
    // the study's themes, or drafts themes when it has none.
    void fileReleased(StudyModel &model, const QList<Excerpt> &released);

    // The pipeline that released suggestions are filed by: the installed
    // steps when they are a pipeline, else one on the standard engines.
    static std::shared_ptr<InterviewPipeline> current();

    // The stated reasons an interview could not be transcribed.
    static QString noRecordingReason();
    static QString movedReason(const QString &code);
    static QString unsupportedLanguageReason(const QString &language);
    static QString unplayableReason(const QString &code);

private:
    struct Transcribed;
    struct Detected;
    struct Suggested;

    void transcribe(StudyModel &model, const QUuid &interview, std::function<void()> done);
    void detectSpeakers(StudyModel &model, const QUuid &interview, const Transcribed &transcribed,
                        std::function<void()> done);
    void storeTranscript(StudyModel &model, const QUuid &interview, const Detected &detected);
    void suggest(StudyModel &model, const QUuid &interview, std::function<void()> done);
    void file(StudyModel &model, const QUuid &interview, const Suggested &suggested, std::function<void()> done);
    void storePassages(StudyModel &model, const QUuid &interview, QList<Excerpt> passages);
    void draft(StudyModel &model, std::function<void()> done);

    PipelineEngines m_engines;
};

} // namespace velmora
