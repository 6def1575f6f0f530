#include "core/language_models/answer_shape.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace velmora {
namespace {

const QStringList yesNo{QStringLiteral("yes"), QStringLiteral("no")};
const QStringList yesPartlyNo{QStringLiteral("yes"), QStringLiteral("partly"), QStringLiteral("no")};

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

TEST(AnswerShape, SchemasCarryNoBounds)
{
    const struct {
        const char *name;
        AnswerShape shape;
        const char *schema;
    } cases[] = {
        {"theme number", AnswerShape::themeNumber(7),
         R"({"additionalProperties":false,"properties":{"theme":{"type":"integer"}},"required":["theme"],"type":"object"})"},
        {"choice", AnswerShape::choice(yesPartlyNo),
         R"({"additionalProperties":false,"properties":{"answer":{"enum":["yes","partly","no"],"type":"string"}},"required":["answer"],"type":"object"})"},
        {"cited answer", AnswerShape::citedAnswer(4),
         R"({"additionalProperties":false,"properties":{"answer":{"type":"string"},"cites":{"items":{"type":"integer"},"type":"array"}},"required":["answer","cites"],"type":"object"})"},
        {"name and summary", AnswerShape::nameAndSummary(),
         R"({"additionalProperties":false,"properties":{"name":{"type":"string"},"summary":{"type":"string"}},"required":["name","summary"],"type":"object"})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compact(c.shape.jsonSchema()), QByteArray(c.schema));
    }
}

TEST(AnswerShape, ShapesAreEqualByCaseAndPayload)
{
    EXPECT_EQ(AnswerShape::themeNumber(3), AnswerShape::themeNumber(3));
    EXPECT_NE(AnswerShape::themeNumber(3), AnswerShape::themeNumber(4));
    EXPECT_NE(AnswerShape::themeNumber(0), AnswerShape::citedAnswer(0));
    EXPECT_NE(AnswerShape::choice(yesNo), AnswerShape::choice({QStringLiteral("no"), QStringLiteral("yes")}));
}

struct ParseCase {
    const char *name;
    AnswerShape shape;
    const char *reply;
    std::optional<ModelAnswer> answer;
};

TEST(AnswerShape, ParseJSON)
{
    const ParseCase cases[] = {
        {"theme 0", AnswerShape::themeNumber(5), R"({"theme":0})", ModelAnswer::themeNumber(0)},
        {"theme at max", AnswerShape::themeNumber(5), R"({"theme":5})", ModelAnswer::themeNumber(5)},
        {"theme above max", AnswerShape::themeNumber(5), R"({"theme":6})", std::nullopt},
        {"theme negative", AnswerShape::themeNumber(5), R"({"theme":-1})", std::nullopt},
        {"theme as text", AnswerShape::themeNumber(5), R"({"theme":"2"})", std::nullopt},
        {"theme fraction dropped", AnswerShape::themeNumber(5), R"({"theme":2.9})", ModelAnswer::themeNumber(2)},
        {"theme as truth value", AnswerShape::themeNumber(5), R"({"theme":true})", std::nullopt},
        {"theme missing", AnswerShape::themeNumber(5), R"({"answer":2})", std::nullopt},
        {"theme too large to convert", AnswerShape::themeNumber(5), R"({"theme":1e300})", std::nullopt},
        {"theme too small to convert", AnswerShape::themeNumber(5), R"({"theme":-1e300})", std::nullopt},
        {"theme beyond int", AnswerShape::themeNumber(5), R"({"theme":4294967298})", std::nullopt},
        {"white space around", AnswerShape::themeNumber(5), " \n{\"theme\":1}\n ", ModelAnswer::themeNumber(1)},
        {"code fence", AnswerShape::themeNumber(5), "```json\n{\"theme\":1}\n```", std::nullopt},
        {"words after", AnswerShape::themeNumber(5), R"({"theme":1} done)", std::nullopt},
        {"not an object", AnswerShape::themeNumber(5), "[1]", std::nullopt},
        {"empty", AnswerShape::themeNumber(5), "", std::nullopt},

        {"choice capitals", AnswerShape::choice(yesNo), R"({"answer":"YES"})", ModelAnswer::choice(QStringLiteral("yes"))},
        {"choice leading space", AnswerShape::choice(yesNo), R"({"answer":" yes"})", std::nullopt},
        {"choice not listed", AnswerShape::choice(yesNo), R"({"answer":"maybe"})", std::nullopt},
        {"choice not text", AnswerShape::choice(yesNo), R"({"answer":1})", std::nullopt},
        {"choice spelled as listed", AnswerShape::choice({QStringLiteral("Partly")}), R"({"answer":"partly"})",
         ModelAnswer::choice(QStringLiteral("Partly"))},
        {"choice case folded in full", AnswerShape::choice({QStringLiteral("Straße")}), R"({"answer":"STRASSE"})",
         ModelAnswer::choice(QStringLiteral("Straße"))},
        {"choice accents still count", AnswerShape::choice({QStringLiteral("sí")}), R"({"answer":"SI"})", std::nullopt},

        {"cites kept in range without repeats", AnswerShape::citedAnswer(4), R"({"answer":"A","cites":[3,1,3,9,0]})",
         ModelAnswer::citedAnswer(QStringLiteral("A"), {3, 1})},
        {"no passages still allows 1", AnswerShape::citedAnswer(0), R"({"answer":"A","cites":[3,1,3,9,0]})",
         ModelAnswer::citedAnswer(QStringLiteral("A"), {1})},
        {"a text among cites", AnswerShape::citedAnswer(4), R"({"answer":"A","cites":[1,"2"]})",
         ModelAnswer::citedAnswer(QStringLiteral("A"), {})},
        {"cites missing", AnswerShape::citedAnswer(4), R"({"answer":" A "})", ModelAnswer::citedAnswer(QStringLiteral(" A "), {})},
        {"cites not a list", AnswerShape::citedAnswer(4), R"({"answer":"A","cites":2})", ModelAnswer::citedAnswer(QStringLiteral("A"), {})},
        {"fractions and huge cites", AnswerShape::citedAnswer(4), R"({"answer":"A","cites":[2.7,1e300,-1e300,4]})",
         ModelAnswer::citedAnswer(QStringLiteral("A"), {2, 4})},
        {"empty answer", AnswerShape::citedAnswer(4), R"({"answer":"","cites":[1]})", std::nullopt},

        {"name only", AnswerShape::nameAndSummary(), R"({"name":"Trust"})",
         ModelAnswer::nameAndSummary(QStringLiteral("Trust"), QString())},
        {"name and summary", AnswerShape::nameAndSummary(), R"({"name":"Trust","summary":"Who they rely on"})",
         ModelAnswer::nameAndSummary(QStringLiteral("Trust"), QStringLiteral("Who they rely on"))},
        {"summary not text", AnswerShape::nameAndSummary(), R"({"name":"Trust","summary":3})",
         ModelAnswer::nameAndSummary(QStringLiteral("Trust"), QString())},
        {"empty name", AnswerShape::nameAndSummary(), R"({"name":"","summary":"x"})", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shape.parseJSON(QString::fromUtf8(c.reply)), c.answer);
    }
}

TEST(AnswerShape, PlainTextHints)
{
    EXPECT_EQ(AnswerShape::themeNumber(3).plainTextHint(), QStringLiteral("Answer with the number only."));
    EXPECT_EQ(AnswerShape::choice(yesPartlyNo).plainTextHint(), QStringLiteral("Answer with one word: yes, partly, no."));
    EXPECT_EQ(AnswerShape::citedAnswer(2).plainTextHint(),
              QStringLiteral("Answer in two or three sentences, putting the number of each passage you use in square "
                             "brackets, like [2]."));
    EXPECT_EQ(AnswerShape::nameAndSummary().plainTextHint(), QStringLiteral("Answer in two lines: 'Name: ...' then 'Summary: ...'."));
}

TEST(AnswerShape, ParsePlainText)
{
    const ParseCase cases[] = {
        {"number with full stop", AnswerShape::themeNumber(12), "12.", ModelAnswer::themeNumber(12)},
        {"digits run together", AnswerShape::themeNumber(12), "Theme 1 of 3", std::nullopt},
        {"number in words", AnswerShape::themeNumber(12), "Theme 3", ModelAnswer::themeNumber(3)},
        {"no digit", AnswerShape::themeNumber(12), "none of them", std::nullopt},
        {"zero", AnswerShape::themeNumber(12), "0", ModelAnswer::themeNumber(0)},
        {"first three digits only", AnswerShape::themeNumber(999), "1234", ModelAnswer::themeNumber(123)},
        {"a digit that is not ASCII", AnswerShape::themeNumber(12), "٣", std::nullopt},

        {"choice first word", AnswerShape::choice(yesPartlyNo), "Partly, because they said so.", ModelAnswer::choice(QStringLiteral("partly"))},
        {"choice none", AnswerShape::choice(yesPartlyNo), "It is unclear.", std::nullopt},
        {"choice first in text order", AnswerShape::choice(yesPartlyNo), "no... well, yes", ModelAnswer::choice(QStringLiteral("no"))},
        {"choice inside a word", AnswerShape::choice(yesPartlyNo), "nobody knows", std::nullopt},
        {"choice with a space never matches", AnswerShape::choice({QStringLiteral("not really")}), "not really", std::nullopt},

        {"cited answer trimmed", AnswerShape::citedAnswer(3), "\n  They rely on family [2] and friends [5][1].\u2029\t",
         ModelAnswer::citedAnswer(QStringLiteral("They rely on family [2] and friends [5][1]."), {2, 1})},
        {"cited answer blank", AnswerShape::citedAnswer(3), " \n\t", std::nullopt},

        {"name and summary", AnswerShape::nameAndSummary(), "NAME:   Waiting for care  \nSummary: Months between visits.",
         ModelAnswer::nameAndSummary(QStringLiteral("Waiting for care"), QStringLiteral("Months between visits."))},
        {"later line replaces", AnswerShape::nameAndSummary(), "Name: A\n\n  name: B\nother",
         ModelAnswer::nameAndSummary(QStringLiteral("B"), QString())},
        {"summary only", AnswerShape::nameAndSummary(), "Summary: Months between visits.", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shape.parsePlainText(QString::fromUtf8(c.reply)), c.answer);
    }
}

TEST(AnswerShape, BracketNumbers)
{
    const struct {
        const char *name;
        const char *text;
        QList<int> numbers;
    } cases[] = {
        {"repeats dropped", "as [2] said, and [1, 3], again [2]", {2, 1, 3}},
        {"adjacent groups", "[1][2]", {1, 2}},
        {"nested group", "[[1]]", {}},
        {"piece that is not a number", "[2a] then [4]", {4}},
        {"unclosed", "see [3", {}},
        {"signs and zero", "[-1, +2, 0]", {-1, 2, 0}},
        {"too large for an integer", "[99999999999, 5]", {5}},
        {"no brackets", "nothing cited", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnswerShape::bracketNumbers(QString::fromUtf8(c.text)), c.numbers);
    }
}

} // namespace
} // namespace velmora
