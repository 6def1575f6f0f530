#include "core/engines/suggester.h"

#include "core/engines/testing/qt_printing.h"
#include "core/engines/testing/scripted_coding_model.h"
#include "core/engines/testing/turn_fixture.h"
#include "core/language_models/coding_error.h"
#include "core/language_models/provider_error.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velmora {
namespace {

using testing_support::ScriptedCodingModel;
using testing_support::turn;

Transcript transcript(const QList<Turn> &turns, const QString &language = QStringLiteral("en"))
{
    return Transcript{language, QStringLiteral("How do people get to work?"), turns};
}

// The transcript of several tests: interviewer turns 1 and 4.
const Transcript commute = transcript({
    turn(1, SpeakerRole::interviewer, QStringLiteral("How do you plan your week?")),
    turn(2, SpeakerRole::participant, QStringLiteral("one two three four five six seven eight nine ten")),
    turn(3, SpeakerRole::participant, QStringLiteral("I never know when the bus will come, so I leave an hour early.")),
    turn(4, SpeakerRole::interviewer, QStringLiteral("And what do you do on rainy weekends?")),
    turn(5, SpeakerRole::participant, QStringLiteral("On rainy weekends we stay in and the children get restless.")),
});

// What a test compares of an excerpt.
struct Placed {
    qint64 turn;
    QString code;
    QString quote;

    bool operator==(const Placed &) const = default;
    friend void PrintTo(const Placed &p, std::ostream *out)
    {
        *out << "turn " << p.turn << " [" << p.code.toStdString() << "] " << p.quote.toStdString();
    }
};

QList<Placed> placed(const Suggestions &suggestions)
{
    QList<Placed> out;
    for (const Excerpt &e : suggestions.excerpts)
        out.append({e.turn, e.code, e.quote});
    return out;
}

ChunkReply proposing(const QList<ProposedCode> &codes)
{
    return ChunkReply{codes, LadderStep::structured, std::nullopt};
}

const ChunkReply declined{{}, LadderStep::declined, QStringLiteral("refused")};

// The turn ids of a rendered chunk, read back from its lines.
QList<int> idsOf(const QString &chunk)
{
    QList<int> ids;
    for (const QString &line : chunk.split(QLatin1Char('\n')))
        ids.append(line.mid(1, line.indexOf(QLatin1Char(']')) - 1).toInt());
    return ids;
}

// Turns whose single-turn token count is written as their text.
Transcript counted(const QList<int> &counts)
{
    QList<Turn> turns;
    for (qsizetype i = 0; i < counts.size(); ++i)
        turns.append(turn(int(i + 1), SpeakerRole::participant, QString::number(counts[i])));
    return transcript(turns);
}

std::shared_ptr<ScriptedCodingModel> countingModel()
{
    auto model = std::make_shared<ScriptedCodingModel>();
    // "[3] P: 500" counts 500.
    model->counts = [](const QString &text) { return text.section(QStringLiteral(": "), 1).toInt(); };
    return model;
}

TEST(Suggester, InstructionsAndRendering)
{
    const QString common =
        QStringLiteral("You help a user researcher code an interview transcript. The study asks: How do people get "
                       "to work?\nTurns are numbered in square brackets. I is the interviewer, P is the participant.\n"
                       "Find passages where the participant describes a need, problem, behaviour, feeling or opinion "
                       "that matters to the study.\nGive each one a short code label and copy the participant's words "
                       "exactly. Skip small talk and the interviewer's questions.\nWrite code labels in the same "
                       "language as the transcript.");
    EXPECT_EQ(Suggester::instructions(commute.question, QStringLiteral("en-GB"), std::nullopt), common);
    const Codebook codebook{1, {Theme{QStringLiteral("T1"), QStringLiteral("Waiting"), QString(), std::nullopt}}};
    EXPECT_EQ(Suggester::instructions(commute.question, QStringLiteral("de"), codebook),
              common + QStringLiteral("\nWrite every code label in Deutsch, never in English, for example: Waiting."));

    EXPECT_EQ(Suggester::render(commute.turns.mid(0, 3)),
              QStringLiteral("[1] I: How do you plan your week?\n"
                             "[2] P: one two three four five six seven eight nine ten\n"
                             "[3] P: I never know when the bus will come, so I leave an hour early."));
    EXPECT_EQ(Suggester::render({turn(12, SpeakerRole::participant, QStringLiteral(" spaced \n"))}),
              QStringLiteral("[12] P:  spaced \n"));
    EXPECT_EQ(Suggester::render({}), QString());
}

TEST(Suggester, ChunksFillTheBudgetTurnByTurn)
{
    const struct {
        const char *name;
        QList<int> counts;
        QList<QList<int>> chunks;
    } cases[] = {
        {"no turns", {}, {}},
        {"the second turn would pass the budget", {500, 400, 300}, {{1}, {2, 3}}},
        {"exactly the budget fits", {470, 400, 1}, {{1, 2}, {3}}},
        {"a turn over the budget stands alone", {100, 2000, 100}, {{1}, {2}, {3}}},
        {"a first turn over the budget", {2000, 100, 100}, {{1}, {2, 3}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = countingModel();
        const Transcript t = counted(c.counts);
        QList<QList<int>> ids;
        for (const QList<Turn> &chunk : Suggester(model).chunks(t)) {
            QList<int> chunkIDs;
            for (const Turn &turn : chunk)
                chunkIDs.append(int(turn.id));
            ids.append(chunkIDs);
        }
        EXPECT_EQ(ids, c.chunks);
        // Each turn is counted once, rendered alone.
        QStringList expected;
        for (const Turn &turn : t.turns)
            expected.append(Suggester::render({turn}));
        EXPECT_EQ(model->counted, expected);
    }
}

TEST(Suggester, HalvesAChunkThatIsTooLong)
{
    const Transcript five = counted({1, 1, 1, 1, 1});
    const struct {
        const char *name;
        // Whether the model finds a chunk of these turns too long.
        std::function<bool(const QList<int> &)> tooLong;
        QList<QList<int>> asked;
        QList<QList<int>> slices;
        QList<bool> declined;
    } cases[] = {
        {"fits at once", [](const QList<int> &) { return false; }, {{1, 2, 3}}, {{1, 2, 3}}, {false}},
        {"three turns: one, then two, then single turns",
         [](const QList<int> &ids) { return ids.size() > 1; },
         {{1, 2, 3}, {1}, {2, 3}, {2}, {3}}, {{1}, {2}, {3}}, {false, false, false}},
        {"halved once", [](const QList<int> &ids) { return ids.size() > 2; }, {{1, 2, 3}, {1}, {2, 3}},
         {{1}, {2, 3}}, {false, false}},
        {"a single turn too long is declined", [](const QList<int> &ids) { return ids.contains(2); },
         {{1, 2, 3}, {1}, {2, 3}, {2}, {3}}, {{1}, {2}, {3}}, {false, true, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto model = std::make_shared<ScriptedCodingModel>();
        model->replies = [&](const QString &chunk) {
            if (c.tooLong(idsOf(chunk)))
                throw CodingError(CodingError::Kind::tooLong);
            return proposing({});
        };
        const auto slices = Suggester(model).code(five.turns.mid(0, 3), QStringLiteral("Code."));
        QList<QList<int>> asked;
        for (const auto &request : model->coded) {
            asked.append(idsOf(request.chunk));
            EXPECT_EQ(request.instructions, QStringLiteral("Code."));
        }
        EXPECT_EQ(asked, c.asked);
        QList<QList<int>> sliceIDs;
        QList<bool> declinedSlices;
        for (const auto &slice : slices) {
            QList<int> ids;
            for (const Turn &t : slice.turns)
                ids.append(int(t.id));
            sliceIDs.append(ids);
            declinedSlices.append(slice.reply.step == LadderStep::declined);
            if (slice.reply.step == LadderStep::declined) {
                EXPECT_TRUE(slice.reply.codes.isEmpty());
                EXPECT_EQ(slice.reply.error, QString::fromUtf8(CodingError().what()));
            }
        }
        EXPECT_EQ(sliceIDs, c.slices);
        EXPECT_EQ(declinedSlices, c.declined);
    }
}

TEST(Suggester, OtherFailuresDeclineTheWholeChunk)
{
    auto model = std::make_shared<ScriptedCodingModel>();
    model->replies = [](const QString &) -> ChunkReply { throw ProviderError::unreachable(QStringLiteral("no server")); };
    const auto slices = Suggester(model).code(commute.turns.mid(0, 3), QStringLiteral("Code."));
    ASSERT_EQ(slices.size(), 1);
    EXPECT_EQ(slices[0].turns, commute.turns.mid(0, 3));
    EXPECT_EQ(slices[0].reply.step, LadderStep::declined);
    EXPECT_EQ(slices[0].reply.error, QString::fromUtf8(ProviderError::unreachable(QStringLiteral("no server")).what()));
    EXPECT_EQ(model->coded.size(), 1);
}

TEST(Suggester, RunsCodeEveryChunkAndReportProgress)
{
    const struct {
        const char *name;
        QList<int> counts;
        int runs;
        int chunks;
        int requests;
        QList<double> progress;
    } cases[] = {
        {"three chunks, two runs", {500, 500, 500}, 2, 3, 6, {1 / 6.0, 2 / 6.0, 3 / 6.0, 4 / 6.0, 5 / 6.0, 1}},
        {"no turns", {}, 2, 0, 0, {}},
        {"no runs still cuts the chunks", {500, 500}, 0, 2, 0, {}},
        {"a negative count codes nothing", {500, 500}, -1, 2, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto model = countingModel();
        model->replies = [](const QString &) { return declined; };
        QList<double> reported;
        const Suggester suggester(model, 870, c.runs);
        EXPECT_GE(suggester.runs(), 0);
        const Suggestions s = suggester.suggest(counted(c.counts), std::nullopt,
                                                [&](double fraction) { reported.append(fraction); });
        EXPECT_EQ(s.chunks, c.chunks);
        EXPECT_EQ(model->coded.size(), c.requests);
        ASSERT_EQ(reported.size(), c.progress.size());
        for (qsizetype i = 0; i < reported.size(); ++i)
            EXPECT_DOUBLE_EQ(reported[i], c.progress[i]);
        if (c.requests == 0) {
            EXPECT_TRUE(s.excerpts.isEmpty());
            EXPECT_TRUE(s.declinedTurns.isEmpty());
        }
    }
}

TEST(Suggester, DeclinedStretchesAreKeptOnceAndSorted)
{
    // Chunks [1], [2, 3], [4], [5]: run 1 declines [4] and, once halved,
    // turn 3; run 2 declines [2, 3] whole and [4] again, and codes turn 1
    // in both.
    auto model = countingModel();
    int run = 0;
    model->replies = [&](const QString &chunk) {
        const QList<int> ids = idsOf(chunk);
        if (ids == QList<int>{1})
            ++run;
        if (ids == QList<int>{4})
            return declined;
        if (ids == QList<int>{2, 3}) {
            if (run == 1)
                throw CodingError();
            return declined;
        }
        if (ids == QList<int>{3})
            throw CodingError();
        return proposing({});
    };
    const Suggestions s = Suggester(model, 870, 2).suggest(counted({500, 400, 300, 900, 10}));
    EXPECT_EQ(s.chunks, 4);
    EXPECT_EQ(s.declinedTurns,
              (QList<Excerpt::TurnRange>{{2, 3}, {3, 3}, {4, 4}}));
}

TEST(Suggester, SuggestCodesWithItsInstructionsAndAssemblesEveryRun)
{
    auto model = std::make_shared<ScriptedCodingModel>();
    // Chunks [1, 2] and [3, 4, 5].
    model->counts = [](const QString &text) {
        return text.startsWith(QStringLiteral("[3]")) ? 600 : idsOf(text).first() < 3 ? 150 : 50;
    };
    int call = 0;
    model->replies = [&](const QString &) {
        ++call;
        // Each run proposes the same quote; the first run's label stands.
        return proposing({ProposedCode{call <= 2 ? QStringLiteral("Unreliable buses") : QStringLiteral("Late buses"),
                                       QStringLiteral("never know when the bus will come"), 3}});
    };
    const Suggestions s = Suggester(model).suggest(commute);
    EXPECT_EQ(s.chunks, 2);
    ASSERT_EQ(model->coded.size(), 4);
    for (const auto &request : model->coded)
        EXPECT_EQ(request.instructions, Suggester::instructions(commute.question, commute.language, std::nullopt));
    EXPECT_EQ(idsOf(model->coded[0].chunk), (QList<int>{1, 2}));
    EXPECT_EQ(idsOf(model->coded[3].chunk), (QList<int>{3, 4, 5}));
    EXPECT_EQ(placed(s), (QList<Placed>{{3, QStringLiteral("Unreliable buses"), QStringLiteral("never know when the bus will come")}}));
    EXPECT_TRUE(s.declinedTurns.isEmpty());

    // The codebook lends its first theme as the example label.
    Transcript german = commute;
    german.language = QStringLiteral("de");
    const Codebook codebook{1, {Theme{QStringLiteral("T1"), QStringLiteral("Warten"), QString(), std::nullopt}}};
    model->coded.clear();
    Suggester(model, 870, 1).suggest(german, codebook);
    ASSERT_FALSE(model->coded.isEmpty());
    EXPECT_TRUE(model->coded[0].instructions.endsWith(QStringLiteral("for example: Warten.")));
}

TEST(Suggester, AssemblyPlacesTidiesAndMerges)
{
    const auto code = [](const char *label, const char *quote, int turn) {
        return ProposedCode{QString::fromUtf8(label), QString::fromUtf8(quote), turn};
    };
    const QString bus = QStringLiteral("never know when the bus will come");
    const struct {
        const char *name;
        QList<ProposedCode> proposals;
        QList<Placed> expected;
        int dropped;
    } cases[] = {
        {"the transcript's own words stand", {code("Unreliable buses", "I NEVER know when the bus will come!", 3)},
         {{3, QStringLiteral("Unreliable buses"), QStringLiteral("I never know when the bus will come")}}, 0},
        {"found in another turn than claimed", {code("Unreliable buses", "never know when the bus will come", 5)},
         {{3, QStringLiteral("Unreliable buses"), bus}}, 0},
        {"an interviewer turn is skipped uncounted", {code("Weekly plans", "How do you plan your week", 1)}, {}, 0},
        {"an invented quote is dropped", {code("Boats", "we bought a boat last summer", 3)}, {}, 1},
        {"a quote across turns is dropped",
         {code("Mornings", "leave an hour early. And what do you do on rainy weekends", 3)}, {}, 1},
        {"overlap of less than half the shorter is kept",
         {code("first run", "one two three", 2), code("second run", "three four five", 2)},
         {{2, QStringLiteral("first run"), QStringLiteral("one two three")},
          {2, QStringLiteral("second run"), QStringLiteral("three four five")}}, 0},
        {"overlap of more than half is discarded, whatever its label",
         {code("first run", "one two three", 2), code("much better label", "two three four five", 2)},
         {{2, QStringLiteral("first run"), QStringLiteral("one two three")}}, 0},
        {"the same quote twice keeps the first label",
         {code("Unreliable buses", bus.toUtf8().constData(), 3), code("Late buses", bus.toUtf8().constData(), 3)},
         {{3, QStringLiteral("Unreliable buses"), bus}}, 0},
        {"labels are tidied", {code("  unreliable_buses|all week.", bus.toUtf8().constData(), 3)},
         {{3, QStringLiteral("unreliable buses all week"), bus}}, 0},
        {"a one-word label is emptied, its passage kept", {code("\u201CBuses\u201D", bus.toUtf8().constData(), 3)},
         {{3, QString(), bus}}, 0},
        {"near-duplicate labels take one spelling",
         {code("rainy weekends", "On rainy weekends we stay in", 5),
          code("Rainy weekends", "the children get restless", 5)},
         {{5, QStringLiteral("Rainy weekends"), QStringLiteral("On rainy weekends we stay in")},
          {5, QStringLiteral("Rainy weekends"), QStringLiteral("the children get restless")}}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Suggestions s = Suggester::assemble(c.proposals, commute, {{4, 4}}, 3);
        EXPECT_EQ(placed(s), c.expected);
        EXPECT_EQ(s.droppedQuotes, c.dropped);
        EXPECT_EQ(s.wrongScriptLabels, 0);
        EXPECT_EQ(s.chunks, 3);
        EXPECT_EQ(s.declinedTurns, (QList<Excerpt::TurnRange>{{4, 4}}));
        for (const Excerpt &e : s.excerpts) {
            EXPECT_FALSE(e.id.isNull());
            EXPECT_EQ(e.state, ExcerptState::suggested);
            EXPECT_FALSE(e.confirmed);
            EXPECT_EQ(e.themeID, std::nullopt);
            EXPECT_EQ(e.codebookVersion, std::nullopt);
            EXPECT_EQ(e.declined, std::nullopt);
            EXPECT_EQ(e.at, std::nullopt);
            EXPECT_EQ(e.endTurn, std::nullopt);
            EXPECT_EQ(e.before, std::nullopt);
        }
    }

    const Suggestions none = Suggester::assemble({code("Buses", "the bus", 1)}, transcript({}), {}, 0);
    EXPECT_TRUE(none.excerpts.isEmpty());
    EXPECT_EQ(none.droppedQuotes, 1);
}

TEST(Suggester, WrongScriptLabelsInACJKTranscript)
{
    const Transcript japanese = transcript(
        {turn(1, SpeakerRole::interviewer, QString::fromUtf8("朝はどうですか。")),
         turn(2, SpeakerRole::participant, QString::fromUtf8("毎朝とても早く起きるのが大変です。")),
         turn(3, SpeakerRole::participant, QString::fromUtf8("雨の週末は家で過ごします。"))},
        QStringLiteral("ja"));
    const QList<ProposedCode> proposals = {
        {QStringLiteral("Early rising"), QString::fromUtf8("早く起きるのが大変"), 2},
        {QString::fromUtf8("雨の週末"), QString::fromUtf8("雨の週末は家で過ごします"), 3},
        {QStringLiteral("2024"), QString::fromUtf8("毎朝とても"), 2},
        // Overlaps the first and is discarded, but its label still counts.
        {QStringLiteral("Hard mornings"), QString::fromUtf8("起きるのが大変です"), 2},
    };
    const Suggestions s = Suggester::assemble(proposals, japanese, {}, 1);
    EXPECT_EQ(placed(s), (QList<Placed>{{2, QString(), QString::fromUtf8("早く起きるのが大変")},
                                        {3, QString::fromUtf8("雨の週末"), QString::fromUtf8("雨の週末は家で過ごします")},
                                        {2, QString(), QString::fromUtf8("毎朝とても")}}));
    EXPECT_EQ(s.wrongScriptLabels, 2);
    EXPECT_EQ(s.droppedQuotes, 0);
}

} // namespace
} // namespace velmora
