#include "core/engines/demo_study.h"

#include "core/engines/testing/qt_printing.h"
#include "core/study/decoding_error.h"
#include "core/study/platform_error.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The smallest document that loads: one interview of one turn with one
// excerpt, and one timing.
const char minimal[] = R"({"codebook":{"themes":[{"definition":"","id":"T0000000A","name":"Rent"}],"version":2},)"
                       R"("interviews":[{"excerpts":[{"at":0,"code":"rent rises","codebookVersion":2,)"
                       R"("confirmed":false,"id":"A1B2C3D4-0000-4000-8000-000000000030","quote":"Rent rose",)"
                       R"("state":"suggested","themeID":"T0000000A","turn":2}],"participant":"P1",)"
                       R"("transcript":{"lang":"en","question":"Why?","turns":[{"id":2,"speaker":"P",)"
                       R"("text":"Rent rose.","voice":"S2"}]}}],"name":"Rent","question":"Why?",)"
                       R"("timings":{"P1 words":2}})";

// The minimal document without one key of the top level, or of its
// interview when `path` names it.
QByteArray without(const char *key, const char *path = "")
{
    QJsonObject document = QJsonDocument::fromJson(minimal).object();
    if (*path) {
        QJsonArray interviews = document.value(QStringLiteral("interviews")).toArray();
        QJsonObject first = interviews.first().toObject();
        first.remove(QString::fromUtf8(key));
        interviews.replace(0, first);
        document.insert(QStringLiteral("interviews"), interviews);
    } else {
        document.remove(QString::fromUtf8(key));
    }
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

TEST(DemoStudy, DecodesTheStoredFormsAndWritesThemBack)
{
    const DemoStudy study = DemoStudy::decode(minimal);
    EXPECT_EQ(study.name, QStringLiteral("Rent"));
    EXPECT_EQ(study.question, QStringLiteral("Why?"));
    EXPECT_EQ(study.codebook.version, 2);
    ASSERT_EQ(study.interviews.size(), 1);
    EXPECT_EQ(study.interviews[0].participant, QStringLiteral("P1"));
    EXPECT_EQ(study.interviews[0].transcript.turns[0].voice, QStringLiteral("S2"));
    EXPECT_EQ(study.interviews[0].excerpts[0].at, 0);
    EXPECT_EQ(study.timings, (QMap<QString, double>{{QStringLiteral("P1 words"), 2}}));
    EXPECT_EQ(study.encode(), QByteArray(minimal));
    EXPECT_EQ(DemoStudy::decode(DemoStudy::load().encode()), DemoStudy::load());
}

TEST(DemoStudy, ADocumentMissingAnyKeyDoesNotLoad)
{
    const struct {
        const char *key;
        const char *path;
    } cases[] = {
        {"timings", ""},      {"name", ""},       {"question", ""},
        {"codebook", ""},     {"interviews", ""}, {"participant", "interviews[0]"},
        {"transcript", "interviews[0]"}, {"excerpts", "interviews[0]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QByteArray json = without(c.key, c.path);
        try {
            DemoStudy::decode(json);
            ADD_FAILURE() << "decoded without " << c.key;
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
            EXPECT_EQ(error.path(), QString::fromUtf8(c.path));
        }
    }
}

TEST(DemoStudy, ADocumentOfTheWrongShapeDoesNotLoad)
{
    const struct {
        const char *name;
        QByteArray json;
        DecodingError::Kind kind;
    } cases[] = {
        {"not JSON", "{\"name\":", DecodingError::Kind::dataCorrupted},
        {"a timing that is text", QByteArray(minimal).replace("\"P1 words\":2", "\"P1 words\":\"2\""),
         DecodingError::Kind::typeMismatch},
        {"interviews as an object",
         R"({"codebook":{"themes":[],"version":1},"interviews":{},"name":"x","question":"q","timings":{}})",
         DecodingError::Kind::typeMismatch},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DemoStudy::decode(c.json);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), c.kind);
        }
    }
}

TEST(DemoStudy, LoadingFailsWithoutTheDocumentAndPassesErrorsThrough)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString damaged = folder.filePath(QStringLiteral("demo_study.json"));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(without("timings"));
    }

    // A bundle without the document: an error for the caller, not the end
    // of the program.
    try {
        Internal::loadDemoStudy(std::nullopt);
        ADD_FAILURE() << "loaded nothing";
    } catch (const PlatformError &error) {
        EXPECT_EQ(error.description(), QStringLiteral("No such file or directory"));
    }
    try {
        Internal::loadDemoStudy(folder.filePath(QStringLiteral("gone.json")));
        ADD_FAILURE() << "loaded a missing file";
    } catch (const PlatformError &error) {
        EXPECT_FALSE(error.description().isEmpty());
    }
    EXPECT_THROW(Internal::loadDemoStudy(damaged), DecodingError);
    EXPECT_EQ(Internal::loadDemoStudy(QStringLiteral(":/Velmora_VelmoraCore.bundle/demo_study.json")),
              DemoStudy::load());
}

TEST(DemoStudy, StudyInterviewsInOrderWithoutPersons)
{
    const DemoStudy study = DemoStudy::load();
    const QList<StudyInterview> interviews = study.studyInterviews();
    ASSERT_EQ(interviews.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(interviews[i].participant, study.interviews[i].participant);
        EXPECT_EQ(interviews[i].transcript, study.interviews[i].transcript);
        EXPECT_TRUE(interviews[i].persons.isEmpty());
    }
    EXPECT_TRUE(DemoStudy{}.studyInterviews().isEmpty());
}

TEST(DemoStudy, WordCountIsRunsBetweenSpaces)
{
    const struct {
        const char *text;
        int words;
    } cases[] = {
        {"", 0},
        {"   ", 0},
        {"two   words", 2},
        {" leading and trailing ", 3},
        {"well,I mean", 2},
        // Only the space separates: a line break or tab is part of a word.
        {"one\ntwo\tthree", 1},
        {"caf\u00E9 na\u00EFve", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DemoStudy::wordCount(QString::fromUtf8(c.text)), c.words);
    }
}

} // namespace
} // namespace velmora
