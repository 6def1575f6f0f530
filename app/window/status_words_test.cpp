#include "app/window/status_words.h"

#include "core/study/interview_record.h"

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

TEST(StatusWordsTest, EachStatusInWords)
{
    struct Case {
        const char *name;
        InterviewStatus status;
        bool recording;
        QString sentence;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"waiting", InterviewStatus::waiting(), true, "Waiting to be transcribed"},
        {"transcribing cut down", InterviewStatus::transcribing(0.629), true, "Transcribing P7 · 62%"},
        {"transcribing just short", InterviewStatus::transcribing(0.999), true, "Transcribing P7 · 99%"},
        {"transcribing no number", InterviewStatus::transcribing(nan), true, "Transcribing P7 · 0%"},
        {"transcribing beyond an integer", InterviewStatus::transcribing(1e300), true, "Transcribing P7 · 100%"},
        {"transcribing far below", InterviewStatus::transcribing(-1e300), true, "Transcribing P7 · 0%"},
        {"transcribing infinite", InterviewStatus::transcribing(std::numeric_limits<double>::infinity()), true,
         "Transcribing P7 · 0%"},
        {"finding speakers", InterviewStatus::findingSpeakers(), true, "Finding speakers"},
        {"naming speakers", InterviewStatus::namingSpeakers(), true, "Say who is who"},
        {"suggesting", InterviewStatus::suggesting(1), false, "Reading P7 for passages worth keeping · 100%"},
        {"reason", InterviewStatus::couldNotTranscribe("The recording can't be found."), true,
         "The recording can't be found."},
        {"ready recording", InterviewStatus::ready(), true, "Transcribed on this computer"},
        {"ready transcript", InterviewStatus::ready(), false, "From a transcript"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InterviewRecord interview;
        interview.code = "P7";
        interview.status = c.status;
        if (c.recording)
            interview.sourceBookmark = QByteArray("/data/p7.m4a");
        EXPECT_EQ(StatusWords::sentence(interview), c.sentence);
    }
}

TEST(StatusWordsTest, CodesAndReasonsShowAsTyped)
{
    InterviewRecord interview;
    interview.code = "%2 <b>&";
    interview.status = InterviewStatus::suggesting(0.5);
    EXPECT_EQ(StatusWords::sentence(interview), "Reading %2 <b>& for passages worth keeping · 50%");
    interview.code.clear();
    interview.status = InterviewStatus::transcribing(0);
    EXPECT_EQ(StatusWords::sentence(interview), "Transcribing  · 0%");
    interview.status = InterviewStatus::couldNotTranscribe("");
    EXPECT_EQ(StatusWords::sentence(interview), "");
}

} // namespace
} // namespace velmora
