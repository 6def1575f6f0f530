/*
 * Takes the small study and gives two turns of its first interview timed words, one turn with
 * doubtful words and one without.
 */
#include "app/reader/testing/reader_study.h"

#include "app/study/testing/study_model_fixture.h"
#include "core/study/bookmark.h"

namespace velmora::testing_support {

StudyFile readerStudy()
{
    StudyFile study = smallStudy();
    InterviewRecord &p1 = study.interviews[0];
    p1.sourceBookmark = Bookmark::make(QStringLiteral(VELMORA_MEDIA_FIXTURES "/sentence.flac"));
    Turn &answer = p1.transcript->turns[1];
    answer.words = QList<TimedWord>{
        {125.0, 125.2, QStringLiteral("I"), 0.95},      {125.3, 125.8, QStringLiteral("slept"), 0.5},
        {125.9, 126.0, QStringLiteral("in"), 0.9},      {126.1, 126.2, QStringLiteral("the"), 0.9},
        {126.3, 126.7, QStringLiteral("car"), 0.9},     {127.0, 127.5, QStringLiteral("mostly"), 0.6},
    };
    // Heard clearly, so that the two low words stay under a fifth.
    QList<TimedWord> clear;
    // Moved by 120 s, the first word starts at 245.0. Counting these two turns, the low words drop
    // from 2 of 6 to 2 of 12, about 0.17.
    for (const TimedWord &word : *answer.words)
        clear.append({word.start + 120, word.end + 120, word.text, 0.9});
    p1.transcript->turns[3].words = clear;
    return study;
}

} // namespace velmora::testing_support
