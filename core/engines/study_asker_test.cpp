#include "core/engines/study_asker.h"

#include "core/engines/testing/fake_embedding.h"
#include "core/engines/testing/qt_printing.h"
#include "core/engines/testing/scripted_theme_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using testing_support::answerReply;
using testing_support::FakeEmbedder;
using testing_support::noAnswer;
using testing_support::ScriptedThemeModel;
using testing_support::WordLemmatiser;

Turn turn(int id, SpeakerRole speaker, const QString &text, std::optional<double> start = std::nullopt)
{
    return {id, speaker, text, start, std::nullopt, std::nullopt};
}

StudyInterview interview(const QString &code, const QList<Turn> &turns, const QMap<qint64, QString> &persons = {})
{
    return {code, {QStringLiteral("en"), QStringLiteral("How do tenants cope?"), turns}, persons};
}

struct Asking {
    std::shared_ptr<ScriptedThemeModel> model = std::make_shared<ScriptedThemeModel>();
    std::shared_ptr<FakeEmbedder> embedder = std::make_shared<FakeEmbedder>();
    StudyAsker asker{model, embedder, std::make_shared<WordLemmatiser>()};
};

// Three participant passages, the first two about rent.
const QList<StudyInterview> rentStudy = {
    interview("P1", {turn(1, SpeakerRole::interviewer, "What about the rent and the landlord?"),
                     turn(2, SpeakerRole::participant, "The rent went up again last spring.", 12.5)}),
    interview("P2", {turn(1, SpeakerRole::participant, "Our landlord raised the rent twice."),
                     turn(2, SpeakerRole::participant, "We grow beans in the garden.")}),
};

TEST(StudyAskerTest, CutsParticipantTurnsIntoPassagesOfTwoSentences)
{
    const QList<StudyInterview> study = {
        interview("P1",
                  {turn(1, SpeakerRole::interviewer, "Tell me about your week at home."),
                   turn(2, SpeakerRole::participant,
                        "The rent went up. We argued about it. Then we looked at flats. Nothing was cheaper. "
                        "Still here.",
                        30),
                   turn(3, SpeakerRole::participant, "Yes, sure."),
                   turn(4, SpeakerRole::participant, QStringLiteral("\u5BB6\u8CC3\u304C\u9AD8\u3044\u3002")),
                   turn(5, SpeakerRole::participant, "\tWe moved out in May.   ")},
                  {{5, "P1b"}}),
    };
    const QList<Passage> expected = {
        {"P1", 2, 30, "The rent went up. We argued about it."},
        {"P1", 2, 30, "Then we looked at flats. Nothing was cheaper."},
        // "Still here." alone has two words and is dropped; so is "Yes, sure.".
        {"P1", 4, std::nullopt, QStringLiteral("\u5BB6\u8CC3\u304C\u9AD8\u3044\u3002")},
        {"P1b", 5, std::nullopt, "We moved out in May."},
    };
    EXPECT_EQ(StudyAsker::passages(study), expected);
    EXPECT_TRUE(StudyAsker::passages({}).isEmpty());
}

TEST(StudyAskerTest, LemmasLeaveOutGenericWords)
{
    const Asking a;
    EXPECT_EQ(a.asker.lemmas("People really want the Rent lowered, things like that", "en-GB"),
              (QStringList{"rent", "lowered", "things", "like", "that"}));
    // In another language a word spelled like a generic one keeps its own
    // meaning: "kind" is German for a child.
    EXPECT_EQ(a.asker.lemmas("Kind und Zeit", "de"), (QStringList{"kind", "und", "zeit"}));
    EXPECT_EQ(StudyAsker::generic().size(), 30);
}

TEST(StudyAskerTest, ScoresKeywordsByBm25)
{
    Asking a;
    a.embedder->none = true;
    const QList<Passage> from = {
        {"P1", 1, std::nullopt, "rent rent flat"},
        {"P2", 2, std::nullopt, "garden"},
    };
    // One passage of two holds "rent": idf = ln(2); tf 2, length 3 of an
    // average 2.
    const double expected = std::log(2.0) * 2 * 2.2 / (2 + 1.2 * (0.25 + 0.75 * 3 / 2.0));
    const QList<StudyAsker::Scored> scored = a.asker.scored("Rent? rent!", from, "en");
    ASSERT_EQ(scored.size(), 2);
    EXPECT_EQ(scored[0].passage, from[0]);
    EXPECT_NEAR(scored[0].keywords, expected, 1e-12);
    EXPECT_EQ(scored[1].keywords, 0);
    EXPECT_TRUE(a.asker.scored("rent", {}, "en").isEmpty());
}

TEST(StudyAskerTest, SentenceVectorsReorderButKeywordScoresStayApart)
{
    const QList<Passage> from = {
        {"P1", 1, std::nullopt, "beans grow slowly"},
        {"P1", 2, std::nullopt, "tomatoes grow slowly"},
        {"P1", 3, std::nullopt, "buses run late"},
    };
    const QString question = "beans or tomatoes";
    Asking a;
    a.embedder->byText = {{question, {1, 0}}, {from[0].text, {0, 1}}, {from[1].text, {1, 0}}, {from[2].text, {0, 1}}};
    // Keywords alone rank 0 and 1 alike; the vectors lift passage 1 above 0.
    const QList<StudyAsker::Scored> scored = a.asker.scored(question, from, "en");
    ASSERT_EQ(scored.size(), 3);
    EXPECT_EQ(scored[0].passage, from[1]);
    EXPECT_EQ(scored[1].passage, from[0]);
    EXPECT_DOUBLE_EQ(scored[0].keywords, scored[1].keywords);
    EXPECT_EQ(scored[2].keywords, 0);
    EXPECT_EQ(a.embedder->calls, 1);

    const struct {
        const char *name;
        std::optional<QList<SentenceEmbedder::Vector>> vectors;
    } ignored[] = {
        {"none", std::nullopt},
        {"one vector short", QList<SentenceEmbedder::Vector>{{1, 0}, {0, 1}, {1, 0}}},
        {"unequal lengths", QList<SentenceEmbedder::Vector>{{1, 0}, {0, 1}, {1}, {0, 1}}},
    };
    for (const auto &c : ignored) {
        SCOPED_TRACE(c.name);
        Asking b;
        b.embedder->none = !c.vectors;
        b.embedder->result = c.vectors;
        EXPECT_EQ(b.asker.shortlist(question, from, "en"), from);
    }
}

TEST(StudyAskerTest, ShortlistsAtMostTheCandidateCount)
{
    QList<Passage> from;
    for (int i = 0; i < 20; ++i)
        from.append({"P1", i, std::nullopt, QStringLiteral("rent story %1").arg(i)});
    const struct {
        int candidates;
        qsizetype expected;
    } cases[] = {{15, 15}, {3, 3}, {0, 0}, {-2, 0}, {40, 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.candidates);
        Asking a;
        a.asker.candidates = c.candidates;
        EXPECT_EQ(a.asker.shortlist("rent", from, "en").size(), c.expected);
    }
}

TEST(StudyAskerTest, AsksTheModelWithTheNumberedShortlist)
{
    Asking a;
    a.model->outcomes = {answerReply(ModelAnswer::citedAnswer("Both mention rent rises [1].", {1}))};
    const StudyAnswer answer = a.asker.ask("Who talks about rent?", rentStudy);

    ASSERT_EQ(a.model->asked.size(), 1);
    const ModelRequest request = a.model->asked.first();
    EXPECT_EQ(request.instructions,
              QStringLiteral(
                  "You help a user researcher answer questions about their interviews. The study asks: How do tenants "
                  "cope?\nAnswer the researcher's question, not the study's. Use only the numbered passages; never add "
                  "anything they don't say.\nWrite about the participants in the third person. When you use a "
                  "participant's words, copy them exactly inside curly quotation marks, \u201Clike this\u201D; never "
                  "use their words without the marks.\nIf none of the passages answers the question, reply exactly "
                  "NOT COVERED and cite nothing."));
    // The shorter passage about rent ranks first; the garden passage scores
    // nothing but is still shown.
    EXPECT_EQ(request.prompt, QStringLiteral("Question: Who talks about rent?\nPassages:\n"
                                             "[1] P2: Our landlord raised the rent twice.\n"
                                             "[2] P1: The rent went up again last spring.\n"
                                             "[3] P2: We grow beans in the garden.\n"
                                             "Answer in two or three sentences, citing the passages you use by number."));
    EXPECT_EQ(request.shape, AnswerShape::citedAnswer(3));
    EXPECT_TRUE(request.fixedSampling);
    EXPECT_TRUE(request.passages.isEmpty());

    const Passage landlord = {"P2", 1, std::nullopt, "Our landlord raised the rent twice."};
    EXPECT_EQ(answer, StudyAnswer::answered("Both mention rent rises [1].", {landlord}, 0));
}

TEST(StudyAskerTest, KeepsCitedPassagesInTheModelsOrder)
{
    Asking a;
    a.model->outcomes = {answerReply(ModelAnswer::citedAnswer("Rent rose.", {2, 2, 0, 9, 1}))};
    const StudyAnswer answer = a.asker.ask("Who talks about rent?", rentStudy);
    const Passage landlord = {"P2", 1, std::nullopt, "Our landlord raised the rent twice."};
    const Passage spring = {"P1", 2, 12.5, "The rent went up again last spring."};
    EXPECT_EQ(answer, StudyAnswer::answered("Rent rose.", {spring, spring, landlord}, 0));
}

TEST(StudyAskerTest, SaysNotCoveredWithoutAskingWhenNothingMatches)
{
    const struct {
        const char *name;
        QString question;
        QList<StudyInterview> study;
        int candidates;
        int lookedAt;
    } cases[] = {
        {"no study", "Who talks about rent?", {}, 15, 0},
        {"only interviewer turns", "Who talks about rent?",
         {interview("P1", {turn(1, SpeakerRole::interviewer, "Tell me about the rent please.")})}, 15, 0},
        {"no shared word", "Who talks about buses?", rentStudy, 15, 3},
        {"only generic words", "What do people really think?", rentStudy, 15, 3},
        {"no candidates", "Who talks about rent?", rentStudy, 0, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Asking a;
        // Vectors that would rank the garden first change nothing.
        a.embedder->byText = {{c.question, {1, 0}}, {"We grow beans in the garden.", {1, 0}}};
        a.asker.candidates = c.candidates;
        EXPECT_EQ(a.asker.ask(c.question, c.study), StudyAnswer::notCovered(c.lookedAt));
        EXPECT_TRUE(a.model->asked.isEmpty());
    }
}

TEST(StudyAskerTest, SaysNotCoveredWhenTheReplyCannotBeUsed)
{
    const struct {
        const char *name;
        ModelReply reply;
    } cases[] = {
        {"declined", noAnswer()},
        {"another shape", answerReply(ModelAnswer::themeNumber(1))},
        {"no citation", answerReply(ModelAnswer::citedAnswer("Rent rose.", {}))},
        {"says not covered", answerReply(ModelAnswer::citedAnswer("Not covered.", {1, 2}))},
        {"cites outside the list", answerReply(ModelAnswer::citedAnswer("Rent rose.", {7}))},
        {"cites only passages without keywords", answerReply(ModelAnswer::citedAnswer("Beans.", {3}))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Asking a;
        a.model->outcomes = {c.reply};
        EXPECT_EQ(a.asker.ask("Who talks about rent?", rentStudy), StudyAnswer::notCovered(3));
        EXPECT_EQ(a.model->asked.size(), 1);
    }
}

TEST(StudyAskerTest, PassesAFailedRequestOn)
{
    Asking a;
    a.model->outcomes = {ProviderError::unavailable()};
    EXPECT_THROW(a.asker.ask("Who talks about rent?", rentStudy), ProviderError);
}

TEST(StudyAskerTest, ChecksQuotationsAgainstTheSources)
{
    const QList<Passage> sources = {
        {"P1", 1, std::nullopt, "The rent went up again last spring and we moved out of the flat."},
        {"P2", 4, std::nullopt, "Our landlord never fixed the boiler in the whole of that winter."},
    };
    const QString open = QStringLiteral("\u201C");
    const QString close = QStringLiteral("\u201D");
    const struct {
        const char *name;
        QString answer;
        QList<Passage> against;
        QString expected;
        int removed;
    } cases[] = {
        {"word for word, case and punctuation aside", "She says " + open + "THE RENT went up" + close + ".", sources,
         "She says " + open + "THE RENT went up" + close + ".", 0},
        {"not on word boundaries", "He says " + open + "ent went" + close + ".", sources, "He says ent went.", 1},
        {"close to the first source", open + "the rent went up again last summer and we moved out of the flat" + close,
         sources, open + "The rent went up again last spring and we moved out of the flat" + close, 1},
        {"close only to the second source",
         open + "our landlord never fixed the boiler in the whole of that summer" + close, sources,
         "our landlord never fixed the boiler in the whole of that summer", 1},
        {"made up", "They said " + open + "we loved it" + close + " twice.", sources, "They said we loved it twice.", 1},
        {"straight quotes after curly ones", "\"rent went up\" and " + open + "moved away" + close + " and \"gone\"",
         sources, "\"rent went up\" and moved away and gone", 2},
        {"only punctuation", "She paused " + open + "..." + close + " then \"\"", sources,
         "She paused " + open + "..." + close + " then \"\"", 0},
        {"an opening mark without its close", "It was " + open + "never fixed", sources, "It was " + open + "never fixed",
         0},
        {"no sources", open + "the rent went up" + close + " and " + open + "!" + close, {},
         "the rent went up and " + open + "!" + close, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [text, removed] = StudyAsker::checkQuotes(c.answer, c.against);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(removed, c.removed);
    }
}

TEST(StudyAskerTest, AnAnswerCountsTheQuotationsItLost)
{
    Asking a;
    a.model->outcomes = {answerReply(ModelAnswer::citedAnswer(
        QStringLiteral("P2 says \u201Cthe landlord doubled the rent\u201D [1]."), {1}))};
    const StudyAnswer answer = a.asker.ask("Who talks about rent?", rentStudy);
    const auto *answered = std::get_if<StudyAnswer::Answered>(&answer.value);
    ASSERT_NE(answered, nullptr);
    EXPECT_EQ(answered->text, "P2 says the landlord doubled the rent [1].");
    EXPECT_EQ(answered->removedQuotes, 1);
}

} // namespace
} // namespace velmora
