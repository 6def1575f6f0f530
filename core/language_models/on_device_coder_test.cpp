#include "core/language_models/on_device_coder.h"
#include "core/language_models/generated_chunk.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(OnDeviceCoderPlainText, LinesOfCodeQuoteAndTurn)
{
    const struct {
        const char *name;
        const char *text;
        QList<ProposedCode> codes;
    } cases[] = {
        {"curly quotes and a word before the turn", "Feeling left out | “I felt left out” | turn 7",
         {{QStringLiteral("Feeling left out"), QStringLiteral("I felt left out"), 7}}},
        {"list marks before the code", "- Waiting | we waited | [3]\n• Money | it cost | 4.\n* \"Help\" | they helped | 5",
         {{QStringLiteral("Waiting"), QStringLiteral("we waited"), 3},
          {QStringLiteral("Money"), QStringLiteral("it cost"), 4},
          {QStringLiteral("Help"), QStringLiteral("they helped"), 5}}},
        {"two pieces only", "Waiting | we waited", {}},
        {"no digits in the turn", "Waiting | we waited | turn seven", {}},
        {"a digit of another script", "Waiting | we waited | ٣", {}},
        {"nothing between two bars", "Waiting || 3", {}},
        {"only spaces between two bars", "Waiting |  | 3", {{QStringLiteral("Waiting"), QString(), 3}}},
        {"bars at the ends, pieces beyond the third",
         "| Waiting | we waited | 12 | extra |", {{QStringLiteral("Waiting"), QStringLiteral("we waited"), 12}}},
        {"digits parted by a space", "Waiting | we waited | 1 2", {{QStringLiteral("Waiting"), QStringLiteral("we waited"), 12}}},
        {"a turn too large", "Waiting | we waited | 99999999999999999999", {}},
        {"single quotes and apostrophes stay", "'Home' | 'it's home' | 2",
         {{QStringLiteral("'Home'"), QStringLiteral("'it's home'"), 2}}},
        {"tabs and no-break spaces are white space", "\tWaiting\u00A0|\u2003we waited\t| 8",
         {{QStringLiteral("Waiting"), QStringLiteral("we waited"), 8}}},
        {"empty lines skipped", "\n\nA | b | 1\n\n", {{QStringLiteral("A"), QStringLiteral("b"), 1}}},
        {"an empty code stays", "- | a quote | 2", {{QString(), QStringLiteral("a quote"), 2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OnDeviceCoder::parsePlainText(QString::fromUtf8(c.text)), c.codes);
    }
}

TEST(GeneratedChunkDecoding, FollowsTheSchema)
{
    const struct {
        const char *name;
        const char *json;
        std::optional<int> excerpts;
    } cases[] = {
        {"one excerpt, extra keys ignored", R"({"excerpts":[{"code":"a","quote":"b","turn":3,"x":1}],"y":2})", 1},
        {"none", R"({"excerpts":[]})", 0},
        {"eight", R"({"excerpts":[{"code":"a","quote":"b","turn":1},{"code":"a","quote":"b","turn":1},{"code":"a","quote":"b","turn":1},{"code":"a","quote":"b","turn":1},{"code":"a","quote":"b","turn":1},{"code":"a","quote":"b","turn":1},{"code":"a","quote":"b","turn":1},{"code":"a","quote":"b","turn":1}]})", 8},
        {"nine is more than the schema allows", R"({"excerpts":[{"code":"a","quote":"b","turn":1},{"code":"a","quote":"b","turn":1},{"code":"a","quote":"b","turn":1},{"code":"a","quote":"b","turn":1},{"code":"a","quote":"b","turn":1},{"code":"a","quote":"b","turn":1},{"code":"a","quote":"b","turn":1},{"code":"a","quote":"b","turn":1},{"code":"a","quote":"b","turn":1}]})", std::nullopt},
        {"turn missing", R"({"excerpts":[{"code":"a","quote":"b"}]})", std::nullopt},
        {"turn as text", R"({"excerpts":[{"code":"a","quote":"b","turn":"3"}]})", std::nullopt},
        {"turn with a fraction", R"({"excerpts":[{"code":"a","quote":"b","turn":3.5}]})", std::nullopt},
        {"no excerpts key", R"({"codes":[]})", std::nullopt},
        {"not an object", R"([{"excerpts":[]}])", std::nullopt},
        {"free text", "Here are the codes", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<GeneratedChunk> chunk = GeneratedChunk::fromJSON(QString::fromLatin1(c.json));
        EXPECT_EQ(chunk.has_value(), c.excerpts.has_value());
        if (chunk && c.excerpts) {
            EXPECT_EQ(chunk->excerpts.size(), *c.excerpts);
        }
    }
    EXPECT_EQ(GeneratedChunk::fromJSON(QStringLiteral(R"({"excerpts":[{"code":"a","quote":"b","turn":3}]})"))->excerpts.first(),
              (GeneratedExcerpt{QStringLiteral("a"), QStringLiteral("b"), 3}));
}

} // namespace
} // namespace velmora
