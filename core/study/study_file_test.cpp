#include "core/study/study_file.h"

#include "core/study/encoding_error.h"
#include "core/study/json_reader.h"
#include "core/study/platform_error.h"
#include "core/study/testing/study_fixtures.h"
#include "core/test_support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace velmora;
using namespace velmora::testing_support;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Walks a document with the strict reader and checks that every object's
// keys ascend and that no null is written anywhere.
void expectCanonical(JsonReader &r, const QString &where)
{
    switch (r.peek()) {
    case JsonReader::Type::null:
        ADD_FAILURE() << "null written at " << where.toStdString();
        r.skipValue();
        break;
    case JsonReader::Type::object: {
        r.beginObject();
        QByteArrayView key;
        QByteArray previous;
        bool first = true;
        while (r.nextKey(key)) {
            const QByteArray current = key.toByteArray();
            if (!first) {
                EXPECT_LT(previous, current) << "keys out of order at " << where.toStdString();
            }
            first = false;
            previous = current;
            expectCanonical(r, where + QLatin1Char('.') + QString::fromUtf8(current));
        }
        break;
    }
    case JsonReader::Type::array:
        r.beginArray();
        while (r.nextElement())
            expectCanonical(r, where + QStringLiteral("[]"));
        break;
    default:
        r.skipValue();
    }
}

QList<QByteArray> topLevelKeys(const QByteArray &json)
{
    JsonReader r(json);
    QList<QByteArray> keys;
    r.beginObject();
    QByteArrayView key;
    while (r.nextKey(key)) {
        keys.append(key.toByteArray());
        r.skipValue();
    }
    return keys;
}

} // namespace

TEST(StudyFile, fullStudyRoundTripsAndResavesByteForByte)
{
    const StudyFile study = fullStudy();
    const QByteArray first = study.encode();
    const StudyFile back = StudyFile::decode(first);
    EXPECT_EQ(back, study);
    EXPECT_EQ(qHash(back), qHash(study));
    EXPECT_EQ(back.encode(), first);

    JsonReader reader(first);
    expectCanonical(reader, QStringLiteral("study"));
    EXPECT_FALSE(first.contains('\n'));
    EXPECT_FALSE(first.contains(": "));

    const QList<QByteArray> expected{"anonymise", "anonymiseKey", "codebook", "created", "format", "glossary",
                                     "history", "historySince", "id", "interviews", "isSample", "journal",
                                     "language", "name", "numbers", "question", "report", "setupFinished"};
    EXPECT_EQ(topLevelKeys(first), expected);
}

TEST(StudyFile, saveThenLoadThroughTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("study.json"));
    const StudyFile study = fullStudy();
    study.save(path);
    EXPECT_EQ(readFile(path), study.encode());
    EXPECT_EQ(StudyFile::load(path), study);
    // Saving over an existing file replaces it whole.
    const StudyFile bare = bareStudy();
    bare.save(path);
    EXPECT_EQ(StudyFile::load(path), bare);
}

TEST(StudyFile, goldenFileReadsIntoTheExpectedStudyAndIsWrittenExactly)
{
    const QByteArray golden = readFile(fixturePath(QStringLiteral("core/study/testdata/golden_study.json")));
    const StudyFile expected = goldenStudy();
    EXPECT_EQ(StudyFile::decode(golden), expected);
    EXPECT_EQ(expected.encode(), golden);
}

TEST(StudyFile, readerAcceptsAnyKeyOrderWhiteSpaceUnknownKeysAndNullOptionals)
{
    StudyFile loose = StudyFile::load(fixturePath(QStringLiteral("core/study/testdata/golden_study_loose.json")));
    // A key of a later version is kept to be written back.
    EXPECT_EQ(loose.unknown.keys(), QList<QString>{QStringLiteral("comesFromALaterVersion")});
    loose.unknown.clear();
    EXPECT_EQ(loose, goldenStudy());
}

TEST(StudyFile, bareStudyWritesNoOptionalKeysAndNoNull)
{
    const StudyFile study = bareStudy();
    const QByteArray json = study.encode();
    for (const char *key : {"journal", "history", "historySince", "glossary", "numbers", "setupFinished", "edited"})
        EXPECT_FALSE(json.contains(QByteArray("\"") + key + "\"")) << key;
    EXPECT_FALSE(json.contains("null"));
    EXPECT_EQ(StudyFile::decode(json), study);
    EXPECT_EQ(study.format, 1);
    EXPECT_FALSE(study.journal || study.history || study.historySince || study.glossary || study.numbers);
}

TEST(StudyFile, storedFormsOfDatesUuidsAndBytes)
{
    StudyFile study = bareStudy();
    study.created = Date::fromDateTime(QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC));
    const QByteArray json = study.encode();
    EXPECT_TRUE(json.contains("\"created\":86400,")) << json.constData();
    EXPECT_TRUE(json.contains("\"id\":\"A1B2C3D4-0000-4000-8000-000000000001\""));
    EXPECT_EQ(study.created.toDateTime(), QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC));

    InterviewRecord interview;
    interview.sourceBookmark = QByteArray("\xfb\xff", 2);
    study.interviews = {interview};
    EXPECT_TRUE(study.encode().contains("\"sourceBookmark\":\"+/8=\""));
}

TEST(StudyFile, laterFormatNumberReadsLikeTheFirst)
{
    StudyFile study = bareStudy();
    study.format = 2;
    EXPECT_EQ(StudyFile::decode(study.encode()).format, 2);
}

// Changes the value at `path` (keys and array indexes) of a JSON document.
static QJsonValue changed(const QJsonValue &value, QStringList path, const std::function<void(QJsonObject &)> &edit)
{
    if (path.isEmpty()) {
        QJsonObject object = value.toObject();
        edit(object);
        return object;
    }
    const QString step = path.takeFirst();
    bool isIndex = false;
    const int index = step.toInt(&isIndex);
    if (isIndex) {
        QJsonArray array = value.toArray();
        array[index] = changed(array[index], path, edit);
        return array;
    }
    QJsonObject object = value.toObject();
    object[step] = changed(object[step], path, edit);
    return object;
}

TEST(StudyFile, unreadableFilesFailWithWhatAndWhere)
{
    using Kind = DecodingError::Kind;
    struct Case {
        const char *name;
        const char *object; // slash-separated path to the object
        const char *key;
        QJsonValue replacement; // undefined: remove the key
        Kind kind;
        const char *where;
    };
    const QJsonValue removed(QJsonValue::Undefined);
    const QJsonValue null(QJsonValue::Null);
    const Case cases[] = {
        {"study without format", "", "format", removed, Kind::keyNotFound, ""},
        {"study without id", "", "id", removed, Kind::keyNotFound, ""},
        {"study without name", "", "name", removed, Kind::keyNotFound, ""},
        {"study without question", "", "question", removed, Kind::keyNotFound, ""},
        {"study without language", "", "language", removed, Kind::keyNotFound, ""},
        {"study without created", "", "created", removed, Kind::keyNotFound, ""},
        {"study without codebook", "", "codebook", removed, Kind::keyNotFound, ""},
        {"study without interviews", "", "interviews", removed, Kind::keyNotFound, ""},
        {"study without report", "", "report", removed, Kind::keyNotFound, ""},
        {"study without anonymise", "", "anonymise", removed, Kind::keyNotFound, ""},
        {"study without anonymiseKey", "", "anonymiseKey", removed, Kind::keyNotFound, ""},
        {"study without isSample", "", "isSample", removed, Kind::keyNotFound, ""},
        {"format as text", "", "format", QJsonValue("1"), Kind::typeMismatch, "format"},
        {"format with a fraction", "", "format", QJsonValue(1.5), Kind::dataCorrupted, "format"},
        {"name null", "", "name", null, Kind::valueNotFound, "name"},
        {"isSample as number", "", "isSample", QJsonValue(0), Kind::typeMismatch, "isSample"},
        {"interviews as object", "", "interviews", QJsonObject{}, Kind::typeMismatch, "interviews"},
        {"lower-case id is fine but junk is not", "", "id", QJsonValue("not-a-uuid"), Kind::dataCorrupted, "id"},
        {"unknown number style", "", "numbers", QJsonValue("roman"), Kind::dataCorrupted, "numbers"},
        {"anonymise key value not text", "anonymiseKey", "Amir", QJsonValue(2), Kind::typeMismatch, "anonymiseKey.Amir"},
        {"codebook without version", "codebook", "version", removed, Kind::keyNotFound, "codebook"},
        {"codebook without themes", "codebook", "themes", removed, Kind::keyNotFound, "codebook"},
        {"theme without id", "codebook/themes/0", "id", removed, Kind::keyNotFound, "codebook.themes[0]"},
        {"theme without name", "codebook/themes/0", "name", removed, Kind::keyNotFound, "codebook.themes[0]"},
        {"theme without definition", "codebook/themes/1", "definition", removed, Kind::keyNotFound, "codebook.themes[1]"},
        {"memo without id", "codebook/themes/0/memo", "id", removed, Kind::keyNotFound, "codebook.themes[0].memo"},
        {"memo without created", "journal/0", "created", removed, Kind::keyNotFound, "journal[0]"},
        {"memo without text", "journal/0", "text", removed, Kind::keyNotFound, "journal[0]"},
        {"interview without id", "interviews/0", "id", removed, Kind::keyNotFound, "interviews[0]"},
        {"interview without code", "interviews/0", "code", removed, Kind::keyNotFound, "interviews[0]"},
        {"interview without role", "interviews/0", "role", removed, Kind::keyNotFound, "interviews[0]"},
        {"interview without sourceName", "interviews/0", "sourceName", removed, Kind::keyNotFound, "interviews[0]"},
        {"interview without status", "interviews/1", "status", removed, Kind::keyNotFound, "interviews[1]"},
        {"interview without excerpts", "interviews/1", "excerpts", removed, Kind::keyNotFound, "interviews[1]"},
        {"bookmark not Base64", "interviews/0", "sourceBookmark", QJsonValue("%%%"), Kind::dataCorrupted, "interviews[0].sourceBookmark"},
        {"speakers as text", "interviews/0", "speakers", QJsonValue("2"), Kind::typeMismatch, "interviews[0].speakers"},
        {"status with no case", "interviews/0", "status", QJsonObject{}, Kind::typeMismatch, "interviews[0].status"},
        {"status with an unknown case only", "interviews/0", "status", QJsonObject{{"paused", QJsonObject{}}}, Kind::typeMismatch, "interviews[0].status"},
        {"status with two cases", "interviews/0", "status", QJsonObject{{"ready", QJsonObject{}}, {"waiting", QJsonObject{}}}, Kind::typeMismatch, "interviews[0].status.waiting"},
        {"status case not an object", "interviews/0", "status", QJsonObject{{"ready", true}}, Kind::typeMismatch, "interviews[0].status.ready"},
        {"status without progress", "interviews/0", "status", QJsonObject{{"transcribing", QJsonObject{}}}, Kind::keyNotFound, "interviews[0].status.transcribing"},
        {"status without reason", "interviews/1", "status", QJsonObject{{"couldNotTranscribe", QJsonObject{}}}, Kind::keyNotFound, "interviews[1].status.couldNotTranscribe"},
        {"status as text", "interviews/0", "status", QJsonValue("ready"), Kind::typeMismatch, "interviews[0].status"},
        {"transcript without lang", "interviews/0/transcript", "lang", removed, Kind::keyNotFound, "interviews[0].transcript"},
        {"transcript without question", "interviews/0/transcript", "question", removed, Kind::keyNotFound, "interviews[0].transcript"},
        {"transcript without turns", "interviews/0/transcript", "turns", removed, Kind::keyNotFound, "interviews[0].transcript"},
        {"turn without id", "interviews/0/transcript/turns/1", "id", removed, Kind::keyNotFound, "interviews[0].transcript.turns[1]"},
        {"turn without speaker", "interviews/0/transcript/turns/0", "speaker", removed, Kind::keyNotFound, "interviews[0].transcript.turns[0]"},
        {"turn without text", "interviews/0/transcript/turns/0", "text", removed, Kind::keyNotFound, "interviews[0].transcript.turns[0]"},
        {"speaker in lower case", "interviews/0/transcript/turns/0", "speaker", QJsonValue("p"), Kind::dataCorrupted, "interviews[0].transcript.turns[0].speaker"},
        {"speaker spelled out", "interviews/0/transcript/turns/0", "speaker", QJsonValue("participant"), Kind::dataCorrupted, "interviews[0].transcript.turns[0].speaker"},
        {"word without t", "interviews/0/transcript/turns/0/words/1", "t", removed, Kind::keyNotFound, "interviews[0].transcript.turns[0].words[1]"},
        {"word without s", "interviews/0/transcript/turns/0/words/0", "s", removed, Kind::keyNotFound, "interviews[0].transcript.turns[0].words[0]"},
        {"word without e", "interviews/0/transcript/turns/0/words/0", "e", removed, Kind::keyNotFound, "interviews[0].transcript.turns[0].words[0]"},
        {"word time as text", "interviews/0/transcript/turns/0/words/0", "s", QJsonValue("0.5"), Kind::typeMismatch, "interviews[0].transcript.turns[0].words[0].s"},
        {"excerpt without id", "interviews/0/excerpts/0", "id", removed, Kind::keyNotFound, "interviews[0].excerpts[0]"},
        {"excerpt without turn", "interviews/0/excerpts/0", "turn", removed, Kind::keyNotFound, "interviews[0].excerpts[0]"},
        {"excerpt without code", "interviews/0/excerpts/0", "code", removed, Kind::keyNotFound, "interviews[0].excerpts[0]"},
        {"excerpt without quote", "interviews/0/excerpts/0", "quote", removed, Kind::keyNotFound, "interviews[0].excerpts[0]"},
        {"excerpt without state", "interviews/0/excerpts/0", "state", removed, Kind::keyNotFound, "interviews[0].excerpts[0]"},
        {"excerpt without confirmed", "interviews/0/excerpts/0", "confirmed", removed, Kind::keyNotFound, "interviews[0].excerpts[0]"},
        {"excerpt with unknown state", "interviews/0/excerpts/0", "state", QJsonValue("Kept"), Kind::dataCorrupted, "interviews[0].excerpts[0].state"},
        {"held suggestion without quote", "interviews/0/heldSuggestions/0", "quote", removed, Kind::keyNotFound, "interviews[0].heldSuggestions[0]"},
        {"person without code", "interviews/0/people/0", "code", removed, Kind::keyNotFound, "interviews[0].people[0]"},
        {"person without role", "interviews/0/people/0", "role", removed, Kind::keyNotFound, "interviews[0].people[0]"},
        {"person without voices", "interviews/0/people/0", "voices", removed, Kind::keyNotFound, "interviews[0].people[0]"},
        {"listening without heard", "interviews/0/listening", "heard", removed, Kind::keyNotFound, "interviews[0].listening"},
        {"report without title", "report", "title", removed, Kind::keyNotFound, "report"},
        {"report without summary", "report", "summary", removed, Kind::keyNotFound, "report"},
        {"report without findings", "report", "findings", removed, Kind::keyNotFound, "report"},
        {"finding without id", "report/findings/0", "id", removed, Kind::keyNotFound, "report.findings[0]"},
        {"finding without heading", "report/findings/0", "heading", removed, Kind::keyNotFound, "report.findings[0]"},
        {"finding without claims", "report/findings/0", "claims", removed, Kind::keyNotFound, "report.findings[0]"},
        {"claim without id", "report/findings/0/claims/0", "id", removed, Kind::keyNotFound, "report.findings[0].claims[0]"},
        {"claim without text", "report/findings/0/claims/0", "text", removed, Kind::keyNotFound, "report.findings[0].claims[0]"},
        {"claim without citations", "report/findings/0/claims/0", "citations", removed, Kind::keyNotFound, "report.findings[0].claims[0]"},
        {"event without id", "history/0", "id", removed, Kind::keyNotFound, "history[0]"},
        {"event without at", "history/0", "at", removed, Kind::keyNotFound, "history[0]"},
        {"event without who", "history/0", "who", removed, Kind::keyNotFound, "history[0]"},
        {"event without what", "history/0", "what", removed, Kind::keyNotFound, "history[0]"},
        {"event count with a fraction", "history/0", "count", QJsonValue(1.25), Kind::dataCorrupted, "history[0].count"},
        {"event count beyond an integer", "history/0", "count", QJsonValue(1e300), Kind::dataCorrupted, "history[0].count"},
    };

    const QJsonValue base = QJsonDocument::fromJson(fullStudy().encode()).object();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString objectPath = QString::fromLatin1(c.object);
        const QStringList path = objectPath.isEmpty() ? QStringList() : objectPath.split(QLatin1Char('/'));
        const QJsonValue mutated = changed(base, path, [&](QJsonObject &object) {
            ASSERT_TRUE(object.contains(QLatin1String(c.key))) << "fixture lacks " << c.key;
            if (c.replacement.isUndefined())
                object.remove(QLatin1String(c.key));
            else
                object[QLatin1String(c.key)] = c.replacement;
        });
        const QByteArray json = QJsonDocument(mutated.toObject()).toJson(QJsonDocument::Compact);
        try {
            StudyFile::decode(json);
            ADD_FAILURE() << "read without error";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), c.kind) << error.what();
            EXPECT_EQ(error.path().toStdString(), c.where) << error.what();
            if (c.replacement.isUndefined()) {
                EXPECT_TRUE(error.description().contains(QLatin1String(c.key))) << error.what();
            }
        }
    }
}

TEST(StudyFile, syntaxErrorsAreDataCorrupted)
{
    const QByteArray good = bareStudy().encode();
    const struct {
        const char *name;
        QByteArray json;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "hello"},
        {"truncated", good.left(good.size() - 1)},
        {"trailing garbage", good + "x"},
        {"array at the top", "[]"},
        {"invalid UTF-8 in a string", QByteArray(good).replace("Night shifts", "Night \xff shifts")},
        {"control character in a string", QByteArray(good).replace("Night shifts", "Night\x01shifts")},
        {"bare NaN", QByteArray(good).replace("\"created\":86400", "\"created\":NaN")},
        {"leading zero", QByteArray(good).replace("\"created\":86400", "\"created\":086400")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            StudyFile::decode(c.json);
            ADD_FAILURE() << "read without error";
        } catch (const DecodingError &error) {
            if (QByteArrayView(c.name) != "array at the top") {
                EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted) << error.what();
            }
        }
    }
}

TEST(StudyFile, escapesAndNonAsciiTextRoundTrip)
{
    StudyFile study = bareStudy();
    study.name = QStringLiteral("\"q\" \\ / \b\f\n\r\t \x01 caf\u00e9 \u4e2d\u6587 \U0001F44B\U0001F3FD \u2019");
    const StudyFile back = StudyFile::decode(study.encode());
    EXPECT_EQ(back.name, study.name);
    // Escapes written by other writers read too, surrogate pairs included.
    const QByteArray other = QByteArray(bareStudy().encode())
                                 .replace("\"Night shifts\"", "\"\\u00e9\\ud83d\\ude00\\/\"");
    EXPECT_EQ(StudyFile::decode(other).name, QStringLiteral("\u00e9\U0001F600/"));
}

TEST(StudyFile, failedSaveLeavesThePreviousFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("study.json"));
    const StudyFile good = fullStudy();
    good.save(path);
    const QByteArray before = readFile(path);

    StudyFile bad = good;
    bad.interviews[0].duration = std::nan("");
    EXPECT_THROW(bad.save(path), EncodingError);
    bad.interviews[0].duration = 1.0;
    bad.interviews[0].transcript->turns[0].start = INFINITY;
    EXPECT_THROW(bad.save(path), EncodingError);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("study.json")});

    // A folder that does not exist cannot be written to.
    EXPECT_THROW(good.save(dir.filePath(QStringLiteral("missing/study.json"))), PlatformError);
}

TEST(StudyFile, failedLoadReportsAndLeavesTheFileAlone)
{
    QTemporaryDir dir;
    EXPECT_THROW(StudyFile::load(dir.filePath(QStringLiteral("absent.json"))), PlatformError);
    const QString path = dir.filePath(QStringLiteral("broken.json"));
    const QByteArray broken = "{\"format\":1,";
    writeFile(path, broken);
    EXPECT_THROW(StudyFile::load(path), DecodingError);
    EXPECT_EQ(readFile(path), broken);
}

TEST(StudyFile, nextCodeTakesTheLowestFreeNumber)
{
    const struct {
        const char *name;
        QStringList codes;
        const char *expected;
    } cases[] = {
        {"no interviews", {}, "P1"},
        {"a gap", {"P1", "P2", "P4"}, "P3"},
        {"suffixed codes do not block", {"P1a", "P1b"}, "P1"},
        {"names do not block", {"Anna", "P1"}, "P2"},
        {"leading zero is another code", {"P01"}, "P1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StudyFile study = bareStudy();
        for (const QString &code : c.codes) {
            InterviewRecord interview;
            interview.code = code;
            study.interviews.append(interview);
        }
        EXPECT_EQ(study.nextCode(), QLatin1String(c.expected));
    }
}

TEST(StudyFile, excerptsOfTheStudyAndOfATheme)
{
    const StudyFile study = fullStudy();
    const QList<InterviewExcerpt> all = study.allExcerpts();
    ASSERT_EQ(all.size(), 1); // the held suggestion is not among them
    EXPECT_EQ(all[0].interview.id, study.interviews[0].id);
    EXPECT_EQ(all[0].excerpt.id, uuid(30));
    EXPECT_EQ(study.excerpts(QStringLiteral("TA1B2C3D4")).size(), 1);
    EXPECT_TRUE(study.excerpts(QStringLiteral("T00000002")).isEmpty());
    EXPECT_TRUE(study.excerpts(QString()).isEmpty());
}

TEST(StudyFile, copyIsIndependent)
{
    const StudyFile original = fullStudy();
    StudyFile copy = original;
    copy.interviews[0].transcript->turns[0].text = QStringLiteral("changed");
    EXPECT_EQ(original.interviews[0].transcript->turns[0].text, QStringLiteral("How do you rest?"));
    EXPECT_NE(copy, original);
}

// A newer Velmora's keys survive a study read and written here; before they
// were dropped while the format number stayed.
TEST(StudyFile, keysOfANewerVelmoraAreWrittenBackWhereTheyStood)
{
    const QByteArray plain = bareStudy().encode();
    ASSERT_TRUE(plain.startsWith("{\"anonymise\""));
    QByteArray newer = plain;
    newer.insert(1, "\"aFirst\":[1,{\"b\":\"x y\"}],");
    newer.insert(newer.indexOf("\"id\""), "\"future\":{\"on\":true},");
    newer.insert(newer.size() - 1, ",\"zLast\":\"z\"");
    const StudyFile study = StudyFile::decode(newer);
    EXPECT_EQ(study.unknown.keys(), (QList<QString>{QStringLiteral("aFirst"), QStringLiteral("future"),
                                                    QStringLiteral("zLast")}));
    EXPECT_EQ(study.encode(), newer);
    EXPECT_NE(study, bareStudy());

    // White space another writer put between tokens is not kept.
    QByteArray spaced = newer;
    spaced.replace("[1,{\"b\":\"x y\"}]", "[ 1 ,\n {\"b\" : \"x y\"} ]");
    EXPECT_EQ(StudyFile::decode(spaced).encode(), newer);
}
