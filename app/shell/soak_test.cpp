#include "app/shell/soak.h"

#include "app/study/study_model.h"
#include "app/study/testing/study_model_fixture.h"

using namespace velmora;
using namespace velmora::testing_support;

namespace {

using SoakTest = StudyModelTest;

struct Shown {
    Place place;
    std::optional<QUuid> interview;
    InboxTab tab;
    CodebookMode mode;
    bool operator==(const Shown &) const = default;
};

Shown shown(const StudyModel &m)
{
    return {m.place(), m.openInterview(), m.inboxTab(), m.codebookMode()};
}

TEST_F(SoakTest, ToursEveryScreenOnceAMinuteWithoutEditing)
{
    StudyModel &m = open();
    const StudyFile before = m.file();
    Soak::start(m, timers);
    const Shown expected[] = {
        {Place::sessions, id(100), InboxTab::suggestions, CodebookMode::cards},
        {Place::sessions, id(200), InboxTab::suggestions, CodebookMode::cards},
        {Place::inbox, id(200), InboxTab::suggestions, CodebookMode::cards},
        {Place::codebook, id(200), InboxTab::suggestions, CodebookMode::cards},
        {Place::codebook, id(200), InboxTab::suggestions, CodebookMode::whereItComesUp},
        {Place::report, id(200), InboxTab::suggestions, CodebookMode::whereItComesUp},
        {Place::sessions, id(100), InboxTab::suggestions, CodebookMode::whereItComesUp},
        {Place::sessions, id(200), InboxTab::suggestions, CodebookMode::whereItComesUp},
        // Step 8 is even again; step 14 would be the first odd inbox step.
        {Place::inbox, id(200), InboxTab::suggestions, CodebookMode::whereItComesUp},
    };
    for (qsizetype s = 0; s < qsizetype(std::size(expected)); ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(shown(m), expected[s]);
        if (m.place() == Place::sessions) {
            const auto interview = m.interview(m.openInterview());
            ASSERT_TRUE(m.selectedExcerpt());
            EXPECT_TRUE(std::any_of(interview->excerpts.begin(), interview->excerpts.end(),
                                    [&](const Excerpt &e) { return e.id == *m.selectedExcerpt(); }));
        }
        timers->advance(Soak::interval);
    }
    EXPECT_EQ(m.file(), before);
}

TEST_F(SoakTest, InboxTabFollowsTheStepNumber)
{
    // One interview: a cycle of five, so the inbox step alternates odd and even.
    StudyFile one = smallStudy();
    one.interviews.removeLast();
    one.interviews[0].excerpts.clear();
    StudyModel &m = open(one);
    const struct {
        long long step;
        InboxTab tab;
    } cases[] = {{1, InboxTab::worthALook}, {6, InboxTab::suggestions}, {11, InboxTab::worthALook}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        Soak::step(m, c.step);
        EXPECT_EQ(m.place(), Place::inbox);
        EXPECT_EQ(m.inboxTab(), c.tab);
    }
    Soak::step(m, 0);
    EXPECT_EQ(m.selectedExcerpt(), std::nullopt) << "an interview without passages selects none";
}

TEST_F(SoakTest, EndsOnceTheControllerIsGone)
{
    Soak::start(open(), timers);
    EXPECT_EQ(timers->waiting(), 1);
    model.reset();
    timers->advance(Soak::interval);
    EXPECT_EQ(timers->waiting(), 0);
}

} // namespace
