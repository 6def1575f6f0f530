// The card of a doubted filing on a scripted on-device model that answers
// when the test lets it: every state, the remembered answers, and answers
// that come late.
#include "app/inbox_codebook/worth_a_look_focus.h"

#include "app/inbox_codebook/card_button.h"
#include "app/inbox_codebook/quote_text.h"
#include "app/inbox_codebook/theme_grid.h"
#include "app/inbox_codebook/transcript_changed_focus.h"
#include "app/study/testing/scripted_models.h"
#include "app/study/testing/study_model_fixture.h"
#include "core/language_models/provider_error.h"

#include <QPushButton>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

namespace velmora {
namespace {

using namespace testing_support;

ModelReply number(int n)
{
    return ModelReply{ModelAnswer::themeNumber(n), LadderStep::structured, std::nullopt, std::nullopt};
}

// Access, Cost and Sleep; passage 2 of P1 is worth a look under Cost.
StudyFile doubtStudy()
{
    StudyFile study = smallStudy();
    study.codebook.themes.append(Theme{QStringLiteral("T-SLEEP"), QStringLiteral("Sleep"), {}, std::nullopt});
    study.interviews[0].excerpts[1].themeID = QStringLiteral("T-COST");
    return study;
}

class WorthALookFocusTest : public StudyModelTest {
protected:
    void SetUp() override
    {
        StudyModelTest::SetUp();
        requests.clear();
        WorthALookFocus::setComparisonModel([this] { return comparison; });
    }
    void TearDown() override
    {
        comparison->release(100);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        cards.clear();
        WorthALookFocus::setComparisonModel({});
        StudyModelTest::TearDown();
    }
    // The answers in order, the n-th request taking the n-th.
    void answer(QList<std::function<ModelReply()>> replies)
    {
        auto script = std::make_shared<QList<std::function<ModelReply()>>>(std::move(replies));
        auto next = std::make_shared<std::atomic<int>>(0);
        comparison = std::make_shared<ScriptedThemeModel>(
            [script, next](const ModelRequest &request) {
                requests.append(request);
                const int n = (*next)++;
                return (*script)[std::min<qsizetype>(n, script->size() - 1)]();
            },
            true);
    }
    WorthALookFocus &card()
    {
        const std::optional<InterviewExcerpt> item = model->locate(id(2));
        EXPECT_TRUE(item);
        cards.push_back(std::make_unique<WorthALookFocus>(*model, *item));
        cards.back()->resize(800, 600);
        cards.back()->show();
        // The model's own changes reach the card as the inbox hands them on.
        QObject::connect(model.get(), &StudyModel::fileChanged, cards.back().get(), [this, card = cards.back().get()] {
            if (const std::optional<InterviewExcerpt> now = model->locate(id(2)))
                card->refresh(*now);
        });
        return *cards.back();
    }
    // Lets one held answer go and waits until the card has it.
    void letOneGo(WorthALookFocus *waiting = nullptr)
    {
        const int asked = comparison->asked();
        EXPECT_TRUE(waitUntil([&] { return comparison->asked() >= asked; }));
        if (waiting) {
            bool done = false;
            QObject::connect(waiting, &WorthALookFocus::compared, waiting, [&done] { done = true; });
            comparison->release();
            EXPECT_TRUE(waitUntil([&done] { return done; }));
        } else {
            const QHash<QUuid, std::optional<QString>> before = model->betterTheme();
            comparison->release();
            EXPECT_TRUE(waitUntil([&] { return model->betterTheme() != before; }));
        }
    }

    static inline QList<ModelRequest> requests;
    std::shared_ptr<ScriptedThemeModel> comparison =
        std::make_shared<ScriptedThemeModel>([](const ModelRequest &) { return number(0); }, true);
    std::vector<std::unique_ptr<WorthALookFocus>> cards;
};

TEST_F(WorthALookFocusTest, FromCheckingToABetterTheme)
{
    answer({[] { return number(1); }});
    open(doubtStudy());
    WorthALookFocus &shown = card();
    EXPECT_TRUE(shown.checking());
    EXPECT_EQ(shown.shown().state, FitDoubt::State::checking);
    EXPECT_EQ(shown.statusText()->toPlainText(), "Checking which theme it reads more like, on this computer.");
    EXPECT_EQ(shown.keepLabel(), "Keep in Cost");
    EXPECT_EQ(shown.moveLabel(), "");
    EXPECT_FALSE(shown.grid()->isVisibleTo(&shown));
    // "Keep in" works while the look runs.
    EXPECT_TRUE(shown.keepButton()->isVisibleTo(&shown));

    letOneGo(&shown);
    EXPECT_FALSE(shown.checking());
    EXPECT_EQ(shown.shown().state, FitDoubt::State::betterFound);
    EXPECT_EQ(model->betterTheme().value(id(2)), QStringLiteral("T-ACCESS"));
    EXPECT_EQ(shown.statusText()->toPlainText(), "This reads more like Access: getting care");
    // The name is a run of its own in semibold.
    const QList<QuoteText::Run> &runs = shown.statusText()->runs();
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[1].text, "Access");
    EXPECT_TRUE(runs[1].semibold);
    EXPECT_EQ(shown.moveLabel(), "Move to Access");
    EXPECT_FALSE(shown.grid()->isVisibleTo(&shown));
    // The request: the other themes, the passage's id, the study's question.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].instructions.contains("How do nurses rest?"));
    EXPECT_TRUE(requests[0].instructions.contains("Access"));
    EXPECT_FALSE(requests[0].instructions.contains("Cost"));
    EXPECT_EQ(requests[0].passages, QList<QUuid>{id(2)});
    EXPECT_EQ(stack.count(), 0) << "the second look is no change of the study";

    QTest::mouseClick(shown.moveButton(), Qt::LeftButton);
    EXPECT_EQ(stack.undoText(), "File under Access");
}

TEST_F(WorthALookFocusTest, NoBetterThemeOffersTheGrid)
{
    answer({[] { return number(0); }});
    open(doubtStudy());
    WorthALookFocus &shown = card();
    letOneGo(&shown);
    EXPECT_EQ(shown.shown().state, FitDoubt::State::noBetter);
    EXPECT_TRUE(model->betterTheme().contains(id(2)));
    EXPECT_EQ(model->betterTheme().value(id(2)), std::nullopt);
    EXPECT_TRUE(shown.grid()->isVisibleTo(&shown));
    EXPECT_EQ(shown.moveLabel(), "");
    QTest::mouseClick(shown.keepButton(), Qt::LeftButton);
    EXPECT_EQ(stack.undoText(), "Keep");
}

TEST_F(WorthALookFocusTest, AStoredAnswerAsksNothing)
{
    answer({[] { return number(1); }});
    for (const std::optional<QString> &stored : {std::optional<QString>(), std::optional<QString>("T-SLEEP")}) {
        SCOPED_TRACE(stored ? "a better theme" : "none better");
        open(doubtStudy());
        model->setBetterTheme({{id(2), stored}});
        WorthALookFocus &shown = card();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(comparison->asked(), 0);
        EXPECT_FALSE(shown.checking());
        EXPECT_EQ(shown.shown().state, stored ? FitDoubt::State::betterFound : FitDoubt::State::noBetter);
    }
}

TEST_F(WorthALookFocusTest, OnlyItsOwnThemeIsAskedWithNoCandidatesAndOutOfRangeIsNoBetter)
{
    answer({[] { return number(1); }});
    StudyFile study = doubtStudy();
    study.codebook.themes = {study.codebook.themes[1]};
    open(study);
    WorthALookFocus &shown = card();
    letOneGo(&shown);
    EXPECT_EQ(comparison->asked(), 1) << "asked all the same";
    EXPECT_FALSE(requests[0].instructions.contains("Cost"));
    EXPECT_EQ(shown.shown().state, FitDoubt::State::noBetter);
    EXPECT_TRUE(shown.grid()->isVisibleTo(&shown));
}

TEST_F(WorthALookFocusTest, AFailureOffersKeepAndTheGridAndStoresNothing)
{
    answer({[]() -> ModelReply { throw ProviderError::unavailable(); }});
    open(doubtStudy());
    WorthALookFocus &shown = card();
    letOneGo(&shown);
    EXPECT_TRUE(shown.compareFailed());
    EXPECT_EQ(shown.shown().state, FitDoubt::State::failed);
    EXPECT_EQ(shown.statusText()->toPlainText(),
              "Velmora couldn't compare the themes just now. Keep it here, or choose one below.");
    EXPECT_TRUE(shown.grid()->isVisibleTo(&shown));
    EXPECT_EQ(shown.keepLabel(), "Keep in Cost");
    EXPECT_FALSE(model->betterTheme().contains(id(2)));
    EXPECT_EQ(stack.count(), 0);
    // A new card for the passage asks again.
    cards.clear();
    card();
    EXPECT_TRUE(waitUntil([this] { return comparison->asked() == 2; }));
}

TEST_F(WorthALookFocusTest, AnAnswerAfterTheCardIsGoneIsStored)
{
    answer({[] { return number(2); }});
    open(doubtStudy());
    card();
    EXPECT_TRUE(waitUntil([this] { return comparison->asked() == 1; }));
    cards.clear();
    letOneGo();
    EXPECT_EQ(model->betterTheme().value(id(2)), QStringLiteral("T-SLEEP"));
}

TEST_F(WorthALookFocusTest, AnAnswerToAnEarlierCodebookIsDroppedAndTheCardAsksAgain)
{
    answer({[] { return number(1); }, [] { return number(2); }});
    open(doubtStudy());
    WorthALookFocus &shown = card();
    EXPECT_TRUE(waitUntil([this] { return comparison->asked() == 1; }));
    model->addTheme(QStringLiteral("Noise"), {});
    letOneGo(&shown);
    EXPECT_FALSE(model->betterTheme().contains(id(2))) << "the emptied cache stays empty";
    EXPECT_TRUE(waitUntil([this] { return comparison->asked() == 2; }));
    letOneGo(&shown);
    EXPECT_TRUE(requests.constLast().instructions.contains("Noise"));
    EXPECT_EQ(model->betterTheme().value(id(2)), QStringLiteral("T-SLEEP"));
}

TEST_F(WorthALookFocusTest, OverlappingAnswersTheLastStoredStays)
{
    answer({[] { return number(1); }, [] { return number(2); }});
    open(doubtStudy());
    card();
    EXPECT_TRUE(waitUntil([this] { return comparison->asked() == 1; }));
    cards.clear();
    WorthALookFocus &again = card();
    EXPECT_TRUE(waitUntil([this] { return comparison->asked() == 2; }));
    // Whichever request the first answer goes to, the second one stored stays.
    letOneGo();
    EXPECT_EQ(model->betterTheme().value(id(2)), QStringLiteral("T-ACCESS"));
    letOneGo();
    EXPECT_EQ(model->betterTheme().value(id(2)), QStringLiteral("T-SLEEP"));
    ASSERT_TRUE(again.shown().better);
    EXPECT_EQ(again.shown().better->name, "Sleep");
}

TEST_F(WorthALookFocusTest, KeepingTheNewWordsOfAnUnconfirmedPassageStartsTheLook)
{
    answer({[] { return number(1); }});
    StudyFile study = doubtStudy();
    study.interviews[0].excerpts[1].before = QStringLiteral("slept in a car");
    open(study);
    WorthALookFocus &shown = card();
    ASSERT_NE(shown.changedCard(), nullptr);
    EXPECT_EQ(shown.changedCard()->beforeAfter() != nullptr, true);
    QTest::mouseClick(shown.changedCard()->keepButton(), Qt::LeftButton);
    EXPECT_EQ(stack.undoText(), "Keep New Words");
    EXPECT_EQ(model->locate(id(2))->excerpt.state, ExcerptState::worthALook);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.changedCard(), nullptr);
    EXPECT_TRUE(shown.checking());
    letOneGo(&shown);
    EXPECT_EQ(shown.shown().state, FitDoubt::State::betterFound);
}

} // namespace
} // namespace velmora
