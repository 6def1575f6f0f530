#include "core/language_models/chunk_reply.h"
#include "core/language_models/coding_error.h"
#include "core/language_models/ladder_step.h"
#include "core/language_models/model_reply.h"
#include "core/language_models/proposed_code.h"
#include "core/language_models/provider_error.h"
#include "core/language_models/provider_kind.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

#include <QSet>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ProviderKind, RawValuesRoundTripAndOnlyLocalKindsKeepExcerpts)
{
    const struct {
        ProviderKind kind;
        const char *raw;
        bool sendsAway;
    } cases[] = {
        {ProviderKind::thisMac, "thisMac", false},
        {ProviderKind::appleCloud, "appleCloud", true},
        {ProviderKind::localServer, "localServer", false},
        {ProviderKind::anthropic, "anthropic", true},
        {ProviderKind::openAI, "openAI", true},
        {ProviderKind::google, "google", true},
        {ProviderKind::otherCompatible, "otherCompatible", true},
    };
    ASSERT_EQ(allProviderKinds().size(), std::size(cases));
    for (qsizetype i = 0; i < allProviderKinds().size(); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(allProviderKinds()[i], c.kind);
        EXPECT_EQ(rawValue(c.kind), QLatin1String(c.raw));
        EXPECT_EQ(providerKindFromRawValue(QLatin1String(c.raw)), c.kind);
        EXPECT_EQ(sendsExcerptsAway(c.kind), c.sendsAway);

        JsonWriter w;
        encode(w, c.kind);
        EXPECT_EQ(w.bytes(), QByteArray("\"") + c.raw + "\"");
        JsonReader r(w.bytes());
        ProviderKind back = ProviderKind::thisMac;
        decode(r, back);
        EXPECT_EQ(back, c.kind);
    }
}

TEST(ProviderKind, OtherTextsAreNoKind)
{
    for (const char *raw : {"", "OpenAI", "anthropic ", "ThisMac", "ollama"}) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(providerKindFromRawValue(QLatin1String(raw)), std::nullopt);
    }
    JsonReader r(QByteArrayView("\"Google\""));
    ProviderKind kind;
    EXPECT_THROW(decode(r, kind), DecodingError);
}

TEST(LadderStep, ConstructionFromRawValueIsExact)
{
    EXPECT_EQ(ladderStepFromRawValue(QStringLiteral("permissivePlainText")), LadderStep::permissivePlainText);
    EXPECT_EQ(ladderStepFromRawValue(QStringLiteral("declined")), LadderStep::declined);
    EXPECT_EQ(ladderStepFromRawValue(QStringLiteral("Structured")), std::nullopt);
    EXPECT_EQ(ladderStepFromRawValue(QStringLiteral("plainText")), std::nullopt);
    JsonWriter w;
    encode(w, LadderStep::permissiveStructured);
    EXPECT_EQ(w.bytes(), "\"permissiveStructured\"");
}

TEST(ProposedCode, EncodesThreeKeysAndRequiresThemAll)
{
    const ProposedCode code{QStringLiteral("cost of care"), QStringLiteral("it was too much"), 4};
    JsonWriter w;
    encode(w, code);
    EXPECT_EQ(w.bytes(), R"({"code":"cost of care","quote":"it was too much","turn":4})");

    JsonReader extra(QByteArrayView(R"({"turn":4,"extra":[1],"quote":"it was too much","code":"cost of care"})"));
    ProposedCode read;
    decode(extra, read);
    EXPECT_EQ(read, code);

    JsonReader missing(QByteArrayView(R"({"code":"a","quote":"b"})"));
    try {
        decode(missing, read);
        FAIL() << "a code without a turn was read";
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
    }

    ProposedCode otherTurn = code;
    otherTurn.turn = 5;
    EXPECT_NE(otherTurn, code);
    EXPECT_NE(qHash(otherTurn), qHash(code));
}

TEST(ProviderError, EqualOnlyForTheSameCaseAndPayload)
{
    EXPECT_EQ(ProviderError::http(400, QStringLiteral("Bad key")), ProviderError::http(400, QStringLiteral("Bad key")));
    EXPECT_NE(ProviderError::http(400, QStringLiteral("Bad key")), ProviderError::http(401, QStringLiteral("Bad key")));
    EXPECT_NE(ProviderError::http(400, QStringLiteral("Bad key")), ProviderError::http(400, QStringLiteral("bad key")));
    EXPECT_NE(ProviderError::http(0, QStringLiteral("x")), ProviderError::unreachable(QStringLiteral("x")));
    EXPECT_EQ(ProviderError::notAuthorised(), ProviderError::notAuthorised());
    EXPECT_NE(ProviderError::quotaReached(), ProviderError::unavailable());
}

TEST(Replies, UnsetFieldsAreAbsent)
{
    const ModelReply reply{.step = LadderStep::declined};
    EXPECT_EQ(reply.answer, std::nullopt);
    EXPECT_EQ(reply.costUSD, std::nullopt);
    EXPECT_EQ(reply.note, std::nullopt);

    const ChunkReply chunk{{ProposedCode{QStringLiteral("c"), QStringLiteral("q"), 1}}, LadderStep::structured};
    EXPECT_EQ(chunk.error, std::nullopt);
    EXPECT_EQ(CodingError(), CodingError(CodingError::Kind::tooLong));
    EXPECT_EQ(QSet<CodingError>({CodingError(), CodingError(CodingError::Kind::tooLong)}).size(), 1);
}

} // namespace
} // namespace velmora
