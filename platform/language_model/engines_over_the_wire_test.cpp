// The engines over the wire: suggesting with the on-device coder on the
// llama-server runtime, and filing through the OpenAI-compatible provider,
// both against a loopback server answering in llama-server's forms.
#include "core/engines/suggester.h"
#include "core/engines/theme_engine.h"
#include "core/language_models/compatible_theme_model.h"
#include "core/language_models/on_device_coder.h"
#include "core/test_support/test_paths.h"
#include "core/transcripts/transcript_import.h"
#include "platform/http/curl_transport.h"
#include "platform/language_model/llama_server_runtime.h"
#include "platform/language_model/testing/llama_replies.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;
using Reply = LoopbackHttpServer::Reply;

Transcript commuteInterview()
{
    QFile file(fixturePath(QStringLiteral("platform/testdata/commute_interview.txt")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return TranscriptImport::parse(QString::fromUtf8(file.readAll()), QStringLiteral("en"),
                                   QStringLiteral("How do families get to work and school?"))
        .transcript;
}

// /tokenize's answer for a text of `count` tokens.
Reply tokens(int count)
{
    QJsonArray ids;
    for (int i = 0; i < count; ++i)
        ids.append(1000 + i);
    return Reply{200, QJsonDocument(QJsonObject{{QStringLiteral("tokens"), ids}}).toJson(QJsonDocument::Compact), {}, {}};
}

Reply chunk(const QList<ProposedCode> &codes)
{
    QJsonArray excerpts;
    for (const ProposedCode &code : codes) {
        excerpts.append(QJsonObject{{QStringLiteral("code"), code.code},
                                    {QStringLiteral("quote"), code.quote},
                                    {QStringLiteral("turn"), code.turn}});
    }
    const QJsonObject answer{{QStringLiteral("excerpts"), excerpts}};
    return Reply{200, chatReply(QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact))), {}, {}};
}

Reply answer(const char *content)
{
    return Reply{200, chatReply(QString::fromUtf8(content)), {}, {}};
}

const Reply overflowing{400, overflowWithSizes, {}, {}};
const Reply failing{500, serverFailure, {}, {}};

QList<LoopbackHttpServer::Request> chats(const LoopbackHttpServer &server)
{
    QList<LoopbackHttpServer::Request> out;
    for (const auto &request : server.requests()) {
        if (request.target == "/v1/chat/completions")
            out.append(request);
    }
    return out;
}

TEST(EnginesOverTheWire, SuggestingHalvesAChunkOverTheContext)
{
    const Transcript transcript = commuteInterview();
    ASSERT_EQ(transcript.turns.size(), 6);
    ASSERT_EQ(transcript.turns[0].speaker, SpeakerRole::interviewer);

    LoopbackHttpServer server;
    // One count per turn: chunks [1, 2, 3] and [4, 5, 6].
    for (const int count : {100, 500, 100, 300, 100, 400})
        server.enqueue(tokens(count));
    const ProposedCode bus{QStringLiteral("Unreliable_buses"), QStringLiteral("i never know, when it will come!"), 2};
    const ProposedCode weekends{QStringLiteral("\u201Crainy weekends indoors\u201D"),
                                QStringLiteral("we stay in, and the children get restless"), 3};
    const ProposedCode timetable{QStringLiteral("Timetable changes"),
                                 QStringLiteral("the new timetable made everything worse for families like ours"), 6};
    const ProposedCode invented{QStringLiteral("Car sharing"), QStringLiteral("we share a car with the neighbours"), 6};
    // Run 1: the first chunk is over the context; its halves [1] and
    // [2, 3] are coded. Run 2: the same overflow, then turn 1 fails at
    // every step of the coder's ladder and is declined.
    for (const Reply &reply : {overflowing, chunk({}), chunk({bus}), chunk({weekends, timetable, invented}),
                               overflowing, failing, failing, failing, chunk({{QStringLiteral("Late buses"), bus.quote, 2}}),
                               chunk({})})
        server.enqueue(reply);

    const auto runtime = std::make_shared<LlamaServerRuntime>(std::make_shared<CurlTransport>(), server.url());
    const Suggester suggester(std::make_shared<OnDeviceCoder>(runtime));
    QList<double> progress;
    const Suggestions s = suggester.suggest(transcript, std::nullopt, [&](double f) { progress.append(f); });

    EXPECT_EQ(s.chunks, 2);
    EXPECT_EQ(progress, (QList<double>{0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(s.declinedTurns, (QList<Excerpt::TurnRange>{{1, 1}}));
    EXPECT_EQ(s.droppedQuotes, 1);
    EXPECT_EQ(s.wrongScriptLabels, 0);
    ASSERT_EQ(s.excerpts.size(), 3);
    const struct {
        int turn;
        const char *code;
        const char *quote;
    } expected[] = {
        {2, "Unreliable buses", "I never know when it will come"},
        {4, "rainy weekends indoors", "we stay in, and the children get restless"},
        {6, "Timetable changes", "the new timetable made everything worse for families like ours"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.excerpts[i].turn, expected[i].turn);
        EXPECT_EQ(s.excerpts[i].code, QString::fromUtf8(expected[i].code));
        EXPECT_EQ(s.excerpts[i].quote, QString::fromUtf8(expected[i].quote));
        EXPECT_EQ(s.excerpts[i].state, ExcerptState::suggested);
    }

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 16);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].target, "/tokenize");
        EXPECT_EQ(bodyOf(requests[i]).value(QStringLiteral("content")).toString(),
                  Suggester::render({transcript.turns[i]}));
    }
    const auto asked = chats(server);
    ASSERT_EQ(asked.size(), 10);
    const QString prompt = QStringLiteral("Code this part of the interview:\n\n");
    EXPECT_EQ(userMessageOf(asked[0]), prompt + Suggester::render(transcript.turns.mid(0, 3)));
    EXPECT_EQ(userMessageOf(asked[1]), prompt + Suggester::render(transcript.turns.mid(0, 1)));
    EXPECT_EQ(userMessageOf(asked[2]), prompt + Suggester::render(transcript.turns.mid(1, 2)));
    EXPECT_EQ(userMessageOf(asked[3]), prompt + Suggester::render(transcript.turns.mid(3, 3)));
    EXPECT_TRUE(systemMessageOf(asked[0]).startsWith(
        Suggester::instructions(transcript.question, transcript.language, std::nullopt)));
}

TEST(EnginesOverTheWire, FilingThroughACompatibleServer)
{
    LoopbackHttpServer server;
    const auto model = std::make_shared<CompatibleThemeModel>(ProviderKind::localServer, QStringLiteral("local"),
                                                              server.url(QStringLiteral("/v1")), std::nullopt,
                                                              std::make_shared<CurlTransport>());
    const Codebook codebook{3,
                            {Theme{QStringLiteral("Tbus"), QStringLiteral("Getting there"), QStringLiteral("buses and timetables"), std::nullopt},
                             Theme{QStringLiteral("Thome"), QStringLiteral("Home life"), QString(), std::nullopt}}};
    const auto excerpt = [](int turn, const char *code, const char *quote) {
        Excerpt e;
        e.id = QUuid::createUuid();
        e.turn = turn;
        e.code = QString::fromUtf8(code);
        e.quote = QString::fromUtf8(quote);
        return e;
    };
    const QList<Excerpt> given = {
        excerpt(2, "Unreliable buses", "I never know when it will come"),
        excerpt(4, "Rainy weekends", "we stay in, and the children get restless"),
        excerpt(6, "Timetable changes", "the new timetable made everything worse"),
    };
    for (const Reply &reply : {answer(R"({"theme":1})"), answer(R"({"answer":"yes"})"), answer(R"({"theme":2})"),
                               answer(R"({"answer":"no"})"), answer(R"({"theme":0})")})
        server.enqueue(reply);

    const ThemeEngine::Filed filed =
        ThemeEngine(model).file(given, codebook, QStringLiteral("How do families get to work and school?"));

    ASSERT_EQ(filed.excerpts.size(), 3);
    EXPECT_EQ(filed.excerpts[0].themeID, QStringLiteral("Tbus"));
    EXPECT_EQ(filed.excerpts[0].state, ExcerptState::suggested);
    EXPECT_EQ(filed.excerpts[1].themeID, QStringLiteral("Thome"));
    EXPECT_EQ(filed.excerpts[1].state, ExcerptState::worthALook);
    EXPECT_EQ(filed.excerpts[2].themeID, std::nullopt);
    EXPECT_EQ(filed.excerpts[2].state, ExcerptState::notFiled);
    for (const Excerpt &e : filed.excerpts)
        EXPECT_EQ(e.codebookVersion, 3);
    EXPECT_EQ(filed.costUSD, 0);

    const auto asked = chats(server);
    ASSERT_EQ(asked.size(), 5);
    EXPECT_EQ(systemMessageOf(asked[0]),
              ThemeEngine::sortInstructions(QStringLiteral("How do families get to work and school?"), codebook.themes));
    EXPECT_EQ(userMessageOf(asked[0]), QStringLiteral("Code: Unreliable buses\nQuote: I never know when it will come\n"
                                                      "Which theme number does this excerpt belong to?"));
    EXPECT_EQ(bodyOf(asked[1])
                  .value(QStringLiteral("response_format"))
                  .toObject()
                  .value(QStringLiteral("json_schema"))
                  .toObject()
                  .value(QStringLiteral("schema"))
                  .toObject()
                  .value(QStringLiteral("properties"))
                  .toObject()
                  .value(QStringLiteral("answer"))
                  .toObject()
                  .value(QStringLiteral("enum")),
              QJsonArray({QStringLiteral("yes"), QStringLiteral("partly"), QStringLiteral("no")}));
    // Fixed sampling reaches the server.
    for (const auto &request : asked)
        EXPECT_EQ(bodyOf(request).value(QStringLiteral("temperature")), QJsonValue(0));
}

} // namespace
} // namespace velmora
