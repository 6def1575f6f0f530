#include "app/shell/study_opening.h"

#include "app/shell/launch_options.h"
#include "app/study/study_model.h"
#include "app/study/testing/study_model_fixture.h"

using namespace velmora;
using namespace velmora::testing_support;

namespace {

using StudyOpeningTest = StudyModelTest;

TEST_F(StudyOpeningTest, OptionsShapeTheWindowInTheirOrder)
{
    const StudyFile small = smallStudy();
    StudyFile empty = small;
    empty.interviews.clear();
    const struct {
        const char *name;
        QStringList arguments;
        bool emptyStudy;
        Place place;
        std::optional<QUuid> interview;
        std::optional<QUuid> selected;
        std::optional<StudySheet> sheet;
        bool palette;
        QString query;
    } cases[] = {
        {"nothing", {}, false, Place::sessions, {}, {}, {}, false, {}},
        {"place", {"--place=report"}, false, Place::report, {}, {}, {}, false, {}},
        {"interview wins over place", {"--place=report", "--interview=P2"}, false, Place::sessions, id(200), {}, {}, false, {}},
        {"unknown interview", {"--place=inbox", "--interview=P9"}, false, Place::inbox, {}, {}, {}, false, {}},
        {"no interviews: sessions", {"--place=inbox"}, true, Place::sessions, {}, {}, {}, false, {}},
        {"palette with a question", {"--ask=why?"}, false, Place::sessions, {}, {}, {}, true, "why?"},
        {"palette alone", {"--palette"}, false, Place::sessions, {}, {}, {}, true, {}},
        {"select: first suggested passage", {"--interview=P1", "--select"}, false, Place::sessions, id(100), id(1), {}, false, {}},
        {"select without an interview", {"--select"}, false, Place::sessions, {}, {}, {}, false, {}},
        {"merge sheet", {"--sheet=merge"}, false, Place::sessions, {}, {}, StudySheet::mergeThemes("T-ACCESS"), false, {}},
        {"speakers sheet", {"--sheet=speakers"}, false, Place::sessions, {}, {}, StudySheet::nameSpeakers(id(100)), false, {}},
        {"speakers sheet, no interviews", {"--sheet=speakers"}, true, Place::sessions, {}, {}, {}, false, {}},
        {"unknown sheet", {"--sheet=nope"}, false, Place::sessions, {}, {}, {}, false, {}},
        {"terms sheet", {"--sheet=terms"}, false, Place::sessions, {}, {}, StudySheet::plain(StudySheet::Kind::namesAndTerms), false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StudyModel &m = open(c.emptyStudy ? empty : small);
        StudyOpening::applyOptions(m, LaunchOptions::parse(QStringList{"velmora"} + c.arguments));
        EXPECT_EQ(m.place(), c.place);
        EXPECT_EQ(m.openInterview(), c.interview);
        EXPECT_EQ(m.selectedExcerpt(), c.selected);
        EXPECT_EQ(m.sheet(), c.sheet);
        EXPECT_EQ(m.showPalette(), c.palette);
        EXPECT_EQ(m.paletteQuery(), c.query);
    }
}

TEST_F(StudyOpeningTest, InboxAndCodebookOptions)
{
    StudyModel &m = open();
    StudyOpening::applyOptions(m, LaunchOptions::parse({"velmora", "--inbox=worth", "--codebook=where"}));
    EXPECT_EQ(m.inboxTab(), InboxTab::worthALook);
    EXPECT_EQ(m.codebookMode(), CodebookMode::whereItComesUp);
    StudyOpening::applyOptions(m, LaunchOptions::parse({"velmora", "--codebook=theme"}));
    EXPECT_EQ(m.openThemeOnLaunch(), m.themesByWeight().first().id);
}

TEST(StudyOpening, StagedSampleIsANewStudyCaughtMidImport)
{
    StudyFile sample = smallStudy();
    sample.isSample = true;
    sample.question = "Old question";
    sample.interviews.append(sample.interviews);
    sample.interviews.append(sample.interviews.first());
    sample.interviews[4].status = InterviewStatus::waiting();
    const StudyFile staged = StudyOpening::staged(sample, false);
    EXPECT_NE(staged.id, sample.id);
    EXPECT_FALSE(staged.isSample);
    EXPECT_EQ(staged.setupFinished, false);
    EXPECT_EQ(staged.question, "Why do people stop using budgeting apps, and what would bring them back?");
    EXPECT_EQ(staged.report, ReportDraft{});
    EXPECT_EQ(staged.codebook, (Codebook{1, {}}));
    const InterviewStatus statuses[] = {InterviewStatus::transcribing(0.62), InterviewStatus::ready(),
                                        InterviewStatus::ready(), InterviewStatus::transcribing(0.30)};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const InterviewRecord &interview = staged.interviews[i];
        EXPECT_EQ(interview.status, statuses[i]);
        EXPECT_EQ(interview.sourceBookmark, QByteArray());
        EXPECT_EQ(interview.transcript.has_value(), interview.status == InterviewStatus::ready());
        EXPECT_EQ(interview.excerpts.isEmpty(), interview.status != InterviewStatus::ready()
                                                    || sample.interviews[i].excerpts.isEmpty());
    }
    EXPECT_EQ(staged.interviews[4], sample.interviews[4]) << "a fifth interview is left alone";
    EXPECT_TRUE(StudyOpening::staged(sample, true).question.isEmpty());
}

TEST(StudyOpening, OnlyUnfinishedInterviewsResumeProcessing)
{
    const struct {
        InterviewStatus status;
        bool resumes;
    } cases[] = {
        {InterviewStatus::waiting(), true},          {InterviewStatus::transcribing(0.1), true},
        {InterviewStatus::findingSpeakers(), true},  {InterviewStatus::suggesting(0.5), true},
        {InterviewStatus::namingSpeakers(), false},  {InterviewStatus::ready(), false},
        {InterviewStatus::couldNotTranscribe("x"), false},
    };
    StudyFile file = smallStudy();
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.status.kind));
        file.interviews[1].status = c.status;
        EXPECT_EQ(StudyOpening::hasUnfinished(file), c.resumes);
    }
}

} // namespace
