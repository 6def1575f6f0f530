#include "core/study/json_reader.h"

#include "core/study/study_file.h"
#include "core/study/testing/study_fixtures.h"

#include <gtest/gtest.h>

#include <optional>

using namespace velmora;
using namespace velmora::testing_support;

namespace {

// A bare study with `extra` spliced in as the first member of the top object.
QByteArray studyWith(const QByteArray &extra)
{
    QByteArray json = bareStudy().encode();
    json.insert(1, extra + ",");
    return json;
}

std::optional<DecodingError> failureOf(const QByteArray &json)
{
    try {
        StudyFile::decode(json);
    } catch (const DecodingError &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

TEST(JsonReader, nestingBeyondTheLimitIsDataCorruptedAtItsPath)
{
    const QByteArray open(200'000, '[');
    const QByteArray close(200'000, ']');
    const struct {
        const char *name;
        QByteArray extra;
    } cases[] = {
        {"closed", "\"x\":" + open + close},
        {"left open", "\"x\":" + open},
        {"objects", "\"x\":" + QByteArray("{\"y\":").repeated(200'000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DecodingError> error = failureOf(studyWith(c.extra));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), DecodingError::Kind::dataCorrupted) << error->what();
        EXPECT_TRUE(error->path().startsWith(QLatin1String("x"))) << error->what();
    }
    const std::optional<DecodingError> error = failureOf(studyWith("\"x\":" + open + close));
    EXPECT_EQ(error->path(), QLatin1String("x") + QStringLiteral("[0]").repeated(JsonReader::maxDepth - 1));

    // Below the limit an unknown value of any shape is skipped.
    const QByteArray deep = "\"x\":" + QByteArray("[{\"k\\u0041\":").repeated(200) + "\"\\u00e9\""
                            + QByteArray("}]").repeated(200);
    EXPECT_FALSE(failureOf(studyWith(deep)));
    // A known list holding deep nesting fails at its first element, not deeper.
    const std::optional<DecodingError> inList = failureOf(
        QByteArray(bareStudy().encode()).replace("\"interviews\":[]", "\"interviews\":" + open + close));
    ASSERT_TRUE(inList);
    EXPECT_EQ(inList->path(), QLatin1String("interviews[0]"));
}

TEST(JsonReader, keysMustBeUtf8)
{
    StudyFile study = bareStudy();
    study.anonymiseKey = {{QStringLiteral("Amir"), QStringLiteral("P1")}};
    const QByteArray withKey = study.encode();
    ASSERT_TRUE(withKey.contains("\"Amir\":\"P1\""));
    const struct {
        const char *name;
        QByteArray json;
    } cases[] = {
        {"known map key", QByteArray(withKey).replace("\"Amir\"", "\"Am\xffir\"")},
        {"truncated sequence in a map key", QByteArray(withKey).replace("\"Amir\"", "\"Amir\xc3\"")},
        {"overlong encoding in a map key", QByteArray(withKey).replace("\"Amir\"", "\"\xc0\xafmir\"")},
        {"unknown key", studyWith("\"x\xfe\":1")},
        {"unknown key beside an escape", studyWith("\"\\u0041\xed\xa0\x80\":1")},
        {"key of a skipped object", studyWith("\"x\":{\"\xff\":1}")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DecodingError> error = failureOf(c.json);
        ASSERT_TRUE(error) << "read without error";
        EXPECT_EQ(error->kind(), DecodingError::Kind::dataCorrupted) << error->what();
    }
    // Well-formed keys outside ASCII still read, escaped or not.
    const QByteArray accented = QByteArray(withKey).replace("\"Amir\"", "\"Am\xc3\xafr \\u00e9\"");
    EXPECT_EQ(StudyFile::decode(accented).anonymiseKey.firstKey(), QStringLiteral("Am\u00efr \u00e9"));
}

TEST(JsonReader, errorPathKeepsEveryEscapedKey)
{
    const QByteArray longKey = QByteArray(4096, 'a') + "\\u0041";
    const struct {
        QByteArray extra;
        QString path;
    } cases[] = {
        {"\"a\\u0041\":{\"b\\u0042\":x}", QStringLiteral("aA.bB")},
        {"\"" + longKey + "\":{\"b\\u0042\":{\"c\\u0043\":[1,x]}}",
         QString(4096, QLatin1Char('a')) + QStringLiteral("A.bB.cC[1]")},
    };
    for (const auto &c : cases) {
        const std::optional<DecodingError> error = failureOf(studyWith(c.extra));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error->path(), c.path);
    }
}

TEST(JsonReader, integersAreExactAndSixtyFourBit)
{
    const struct {
        const char *token;
        std::optional<qint64> value; // absent: refused
    } cases[] = {
        {"1", 1},
        {"1.0", 1},
        {"8.64e4", 86400},
        {"1E+2", 100},
        {"100e-2", 1},
        {"-0", 0},
        {"0.000e9", 0},
        {"9007199254740993", 9007199254740993},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"92233720368547758.07e2", std::numeric_limits<qint64>::max()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"1e19", std::nullopt},
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        {"1e-400", std::nullopt},
        {"1e99999999999999999999", std::nullopt},
        {"2.000000000000000000001", std::nullopt},
        {"1.5", std::nullopt},
        {"15e-1", std::nullopt},
    };
    const QByteArray bare = bareStudy().encode();
    ASSERT_TRUE(bare.contains("\"format\":1,"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.token);
        const QByteArray json = QByteArray(bare).replace("\"format\":1,", "\"format\":" + QByteArray(c.token) + ",");
        if (c.value) {
            EXPECT_EQ(StudyFile::decode(json).format, *c.value);
        } else {
            const std::optional<DecodingError> error = failureOf(json);
            ASSERT_TRUE(error) << "read without error";
            EXPECT_EQ(error->kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_EQ(error->path(), QLatin1String("format"));
        }
    }

    // A count beyond a double's exact range is written back digit for digit.
    StudyFile study = fullStudy();
    study.history->first().characters = 9007199254740993;
    study.codebook.version = std::numeric_limits<qint64>::max();
    const QByteArray json = study.encode();
    EXPECT_TRUE(json.contains("\"characters\":9007199254740993"));
    const StudyFile back = StudyFile::decode(json);
    EXPECT_EQ(back.history->first().characters, 9007199254740993);
    EXPECT_EQ(back.codebook.version, std::numeric_limits<qint64>::max());
    EXPECT_EQ(back.encode(), json);
}
