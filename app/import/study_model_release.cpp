// The researcher's two pipeline changes of an interview: showing held
// suggestions and swapping who is the interviewer.
#include "app/study/study_model.h"

#include "app/import/import_tr.h"
#include "app/import/interview_pipeline.h"

namespace velmora {

void StudyModel::releaseSuggestions(const QUuid &interview)
{
    QList<Excerpt> released;
    change(ImportTr::tr("Show Suggestions"), std::nullopt, [&](StudyFile &study) {
        const qsizetype i = study.indexOf(interview);
        if (i >= 0)
            released = study.interviews[i].releaseHeldSuggestions();
    });
    if (released.isEmpty())
        return;
    InterviewPipeline::current()->fileReleased(*this, released);
}

void StudyModel::swapSpeakers(const QUuid &interview)
{
    change(ImportTr::tr("Swap Speakers"), std::nullopt, [&](StudyFile &study) {
        const qsizetype i = study.indexOf(interview);
        if (i < 0 || !study.interviews[i].transcript)
            return;
        InterviewRecord &record = study.interviews[i];
        Transcript &transcript = *record.transcript;
        for (Turn &turn : transcript.turns)
            turn.speaker = turn.speaker == SpeakerRole::interviewer ? SpeakerRole::participant : SpeakerRole::interviewer;
        record.excerpts.removeIf([&](const Excerpt &excerpt) {
            const std::optional<Turn> turn = transcript.turn(excerpt.turn);
            return turn && turn->speaker == SpeakerRole::interviewer;
        });
    });
}

} // namespace velmora
