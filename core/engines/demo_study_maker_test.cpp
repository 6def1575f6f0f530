#include "core/engines/demo_study_maker.h"

#include "core/engines/testing/qt_printing.h"
#include "core/engines/testing/scripted_coding_model.h"
#include "core/engines/testing/turn_fixture.h"
#include "core/engines/testing/scripted_theme_model.h"
#include "core/language_models/provider_error.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

const Codebook codebook{3,
                        {Theme{QStringLiteral("T0000000A"), QStringLiteral("Paper"), QStringLiteral("by hand"),
                               std::nullopt}}};

// Two long participant turns, so that a budget of 870 tokens (one a code
// unit) cuts the transcript in two.
QString longText(const QString &opening)
{
    return opening + QStringLiteral(", and") + QStringLiteral(" then it went on and on").repeated(20)
           + QLatin1Char('.');
}

const Transcript receipts{QStringLiteral("en"),
                          QStringLiteral("How do people keep track of money?"),
                          {turn(1, SpeakerRole::interviewer, QStringLiteral("What do you do with receipts?")),
                           turn(2, SpeakerRole::participant, longText(QStringLiteral("I keep a notebook of every bill"))),
                           turn(3, SpeakerRole::interviewer, QStringLiteral("And   at the shops?")),
                           turn(4, SpeakerRole::participant, longText(QStringLiteral("My card was declined once")))}};

int wordsOf(const Transcript &transcript)
{
    int words = 0;
    for (const Turn &t : transcript.turns)
        words += DemoStudy::wordCount(t.text);
    return words;
}

// Proposes one passage of each participant turn the chunk holds, in every run.
std::shared_ptr<ScriptedCodingModel> proposingCoder()
{
    auto coder = std::make_shared<ScriptedCodingModel>();
    coder->replies = [](const QString &chunk) {
        ChunkReply reply{{}, LadderStep::structured, std::nullopt};
        if (chunk.contains(QStringLiteral("[2] P:")))
            reply.codes.append({QStringLiteral("paper notebook"), QStringLiteral("I keep a notebook of every bill"), 2});
        if (chunk.contains(QStringLiteral("[4] P:")))
            reply.codes.append({QStringLiteral("card declined"), QStringLiteral("My card was declined once"), 4});
        return reply;
    };
    return coder;
}

// A clock that reads the given times, one per call.
DemoStudyMaker::Clock clockReading(QList<std::chrono::nanoseconds> times)
{
    auto remaining = std::make_shared<QList<std::chrono::nanoseconds>>(std::move(times));
    return [remaining] {
        if (remaining->isEmpty()) {
            ADD_FAILURE() << "the clock was read too often";
            return std::chrono::nanoseconds(0);
        }
        return remaining->takeFirst();
    };
}

TEST(DemoStudyMaker, NoInterviewsMakeAnEmptyDocument)
{
    auto coder = proposingCoder();
    auto themes = std::make_shared<ScriptedThemeModel>();
    QStringList lines;
    const DemoStudy made = DemoStudyMaker(coder, themes).make(QStringLiteral("Money"), codebook, {},
                                                              [&](const QString &line) { lines.append(line); });
    EXPECT_EQ(made, (DemoStudy{QStringLiteral("Money"), QString(), codebook, {}, {}}));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(coder->coded.isEmpty());
    EXPECT_TRUE(themes->asked.isEmpty());
}

TEST(DemoStudyMaker, SuggestsFilesAndTimesEachInterviewInTurn)
{
    auto coder = proposingCoder();
    // The notebook passage is filed and fits; the declined card fits nothing.
    auto themes = std::make_shared<ScriptedThemeModel>(QList<ScriptedThemeModel::Outcome>{
        numberReply(1), choiceReply(QStringLiteral("yes")), numberReply(0)});
    Excerpt carried;
    carried.id = QUuid::createUuid();
    carried.turn = 2;
    carried.quote = QStringLiteral("I keep a notebook");
    const Transcript empty{QStringLiteral("en"), QStringLiteral("Another question?"), {}};
    QStringList lines;

    const DemoStudyMaker maker(coder, themes, clockReading({0s, 1500ms, 1500ms, 4200ms, 10s, 10s, 10s, 10250ms}));
    const DemoStudy made = maker.make(QStringLiteral("Money"), codebook,
                                      {DemoStudy::Interview{QStringLiteral("P1"), receipts, {carried}},
                                       DemoStudy::Interview{QStringLiteral("P2"), empty, {}}},
                                      [&](const QString &line) { lines.append(line); });

    // Two chunks of the 870-token budget, each coded in both runs.
    EXPECT_EQ(coder->coded.size(), 4);
    // Filing asks with the first transcript's question.
    ASSERT_EQ(themes->asked.size(), 3);
    EXPECT_TRUE(themes->asked[0].instructions.contains(receipts.question));

    EXPECT_EQ(made.name, QStringLiteral("Money"));
    EXPECT_EQ(made.question, receipts.question);
    EXPECT_EQ(made.codebook, codebook);
    ASSERT_EQ(made.interviews.size(), 2);
    EXPECT_EQ(made.interviews[0].participant, QStringLiteral("P1"));
    EXPECT_EQ(made.interviews[0].transcript, receipts);
    EXPECT_EQ(made.interviews[1].transcript, empty);
    EXPECT_TRUE(made.interviews[1].excerpts.isEmpty());

    const QList<Excerpt> &filed = made.interviews[0].excerpts;
    ASSERT_EQ(filed.size(), 2);
    EXPECT_EQ(filed[0].quote, QStringLiteral("I keep a notebook of every bill"));
    EXPECT_EQ(filed[0].state, ExcerptState::suggested);
    EXPECT_EQ(filed[0].themeID, QStringLiteral("T0000000A"));
    EXPECT_EQ(filed[0].codebookVersion, 3);
    EXPECT_EQ(filed[1].quote, QStringLiteral("My card was declined once"));
    EXPECT_EQ(filed[1].state, ExcerptState::notFiled);
    EXPECT_NE(filed[0].id, carried.id);

    const int words = wordsOf(receipts);
    EXPECT_EQ(made.timings.size(), 8);
    EXPECT_DOUBLE_EQ(made.timings.value(QStringLiteral("P1 suggest")), 1.5);
    EXPECT_DOUBLE_EQ(made.timings.value(QStringLiteral("P1 file")), 2.7);
    EXPECT_EQ(made.timings.value(QStringLiteral("P1 words")), words);
    EXPECT_EQ(made.timings.value(QStringLiteral("P1 excerpts")), 2);
    EXPECT_DOUBLE_EQ(made.timings.value(QStringLiteral("P2 suggest")), 0);
    EXPECT_DOUBLE_EQ(made.timings.value(QStringLiteral("P2 file")), 0.25);
    EXPECT_EQ(made.timings.value(QStringLiteral("P2 words")), 0);
    EXPECT_EQ(made.timings.value(QStringLiteral("P2 excerpts")), 0);

    EXPECT_EQ(lines, (QStringList{QStringLiteral("P1: %1 words, 2 excerpts, suggest 1 s, file 2 s").arg(words),
                                  QStringLiteral("P2: 0 words, 0 excerpts, suggest 0 s, file 0 s")}));
}

TEST(DemoStudyMaker, ARepeatedCodeKeepsTheLaterTimings)
{
    auto coder = std::make_shared<ScriptedCodingModel>();
    auto themes = std::make_shared<ScriptedThemeModel>();
    const auto transcript = [](const QString &text) {
        return Transcript{QStringLiteral("en"), QStringLiteral("Q?"), {turn(2, SpeakerRole::participant, text)}};
    };
    QStringList lines;
    const DemoStudy made =
        DemoStudyMaker(coder, themes, clockReading({0s, 1s, 1s, 2s, 2s, 5s, 5s, 5s}))
            .make(QStringLiteral("Money"), codebook,
                  {DemoStudy::Interview{QStringLiteral("P1"), transcript(QStringLiteral("two   words")), {}},
                   DemoStudy::Interview{QStringLiteral("P1"), transcript(QStringLiteral(" alone ")), {}}},
                  [&](const QString &line) { lines.append(line); });

    EXPECT_EQ(made.interviews.size(), 2);
    EXPECT_EQ(made.timings,
              (QMap<QString, double>{{QStringLiteral("P1 suggest"), 3}, {QStringLiteral("P1 file"), 0},
                                     {QStringLiteral("P1 words"), 1}, {QStringLiteral("P1 excerpts"), 0}}));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("P1: 2 words, 0 excerpts, suggest 1 s, file 1 s"),
                                  QStringLiteral("P1: 1 word, 0 excerpts, suggest 3 s, file 0 s")}));
}

TEST(DemoStudyMaker, AFilingFailureEndsTheWholeMake)
{
    auto coder = proposingCoder();
    auto themes = std::make_shared<ScriptedThemeModel>(QList<ScriptedThemeModel::Outcome>{
        numberReply(1), choiceReply(QStringLiteral("yes")), numberReply(0), ProviderError::unavailable()});
    QStringList lines;
    const DemoStudyMaker maker(coder, themes);
    try {
        maker.make(QStringLiteral("Money"), codebook,
                   {DemoStudy::Interview{QStringLiteral("P1"), receipts, {}},
                    DemoStudy::Interview{QStringLiteral("P2"), receipts, {}}},
                   [&](const QString &line) { lines.append(line); });
        ADD_FAILURE() << "made a document";
    } catch (const ProviderError &error) {
        EXPECT_EQ(error, ProviderError::unavailable());
    }
    // The first interview's line was given before the failure.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("P1: ")));
}

} // namespace
} // namespace velmora
