#include "app/import/imported_files.h"

#include "app/import/rtf_text.h"
#include "app/import/word_text.h"
#include "core/exports/zip.h"
#include "core/test_support/test_paths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing_support::fixturePath;

// What both word processors keep of the fixture: a line break and a tab in a
// paragraph, typographic punctuation, a character outside the BMP, braces and
// backslashes written as escapes.
const QString fixtureText = QString::fromUtf8(
    "[00:00:05] Interviewer: How did the move to the new clinic go?\n"
    "[00:00:12] Amira Haddad: Honestly? It was a relief \u2014 the old building had no lift.\n"
    "My mother couldn\u2019t manage the stairs.\n"
    "[00:01:40] Interviewer: And the costs & travel? {And} the back\\\\slash.\n"
    "[00:01:48] Amira Haddad: Caf\u00e9 prices, bus fares\u2026\t\u201cit adds up\u201d\U0001F60A , as we say.\n");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(RtfTextTest, WordProcessorsFilesReadToTheirText)
{
    for (const char *name : {"interview.rtf", "interview_abiword.rtf"}) {
        SCOPED_TRACE(name);
        const std::optional<QString> text = RtfText::read(readFile(fixturePath(QStringLiteral("app/import/testdata/") + name)));
        ASSERT_TRUE(text);
        // Both end with an empty paragraph or section break of their own.
        EXPECT_EQ(text->trimmed() + QLatin1Char('\n'), fixtureText);
    }
}

TEST(RtfTextTest, ControlsEscapesAndDestinations)
{
    struct Case {
        const char *name;
        QByteArray rtf;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {"paragraph, line and tab", R"({\rtf1\ansi a\par b\line c\tab d})", QStringLiteral("a\nb\nc\td")},
        {"one space ends a control word", R"({\rtf1 \b bold\b0  two})", QStringLiteral("bold two")},
        {"code page 1252 bytes", R"({\rtf1\ansi\ansicpg1252 \'93caf\'e9\'94})", QString::fromUtf8("\u201ccaf\u00e9\u201d")},
        {"code page 1251 bytes", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})", QString::fromUtf8("\u041f\u0440\u0438")},
        {"unicode with one fallback", R"({\rtf1\uc1\u8220?x})", QString::fromUtf8("\u201cx")},
        {"fallback of two escaped bytes", R"({\rtf1\uc2\u8220\'93\'93x})", QString::fromUtf8("\u201cx")},
        {"no fallback", R"({\rtf1\uc0\u8220 x})", QString::fromUtf8("\u201cx")},
        {"negative unicode halves", R"({\rtf1\u-10179?\u-8694?})", QString::fromUtf8("\U0001F60A")},
        {"a lone high half", R"({\rtf1 a\u-10240?b})", QString::fromUtf8("a\uFFFDb")},
        {"a lone low half", R"({\rtf1 a\u-9216?b})", QString::fromUtf8("a\uFFFDb")},
        {"halves in the wrong order", R"({\rtf1\u-8694?\u-10179?})", QString::fromUtf8("\uFFFD\uFFFD")},
        {"a half at the end", R"({\rtf1 a\u-10179?})", QString::fromUtf8("a\uFFFD")},
        {"fallback count is per group", R"({\rtf1{\uc3 a}\u8220?b})", QString::fromUtf8("a\u201cb")},
        {"skipped tables and information",
         R"({\rtf1{\fonttbl{\f0 Times;}}{\colortbl;\red0\green0\blue0;}{\stylesheet{\s0 Normal;}}{\info{\title T}}body})",
         QStringLiteral("body")},
        {"ignorable destination", R"({\rtf1{\*\generator Writer;}{\*\unknown x}text})", QStringLiteral("text")},
        {"field keeps its result", R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt shown}}})", QStringLiteral("shown")},
        {"escaped symbols", R"({\rtf1 \{a\}\\b\~c})", QString::fromUtf8("{a}\\b\u00a0c")},
        {"line ends in the source are no text", "{\\rtf1 a\r\nb}", QStringLiteral("ab")},
        {"not rtf", "Plain text", std::nullopt},
        {"cut short", R"({\rtf1 {\b unclosed})", std::nullopt},
        {"closed too often", R"({\rtf1 a}})", QStringLiteral("a")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RtfText::read(c.rtf), c.text);
    }
}

QByteArray wordPackage(const QByteArray &document)
{
    return Zip::stored({{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                        {QStringLiteral("word/document.xml"), document}});
}

TEST(WordTextTest, WordProcessorsFileReadsToItsText)
{
    const std::optional<QString> text = WordText::read(readFile(fixturePath(QStringLiteral("app/import/testdata/interview.docx"))),
                                                       ImportedFiles::largestTranscript);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, fixtureText);
}

TEST(WordTextTest, RunsTabsBreaksAndFailures)
{
    const QByteArray w = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";
    struct Case {
        const char *name;
        QByteArray package;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {"tab stops of a paragraph are no tabs",
         wordPackage("<w:document " + w + "><w:body><w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
                     "<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:cr/><w:t>c</w:t></w:r></w:p></w:body></w:document>"),
         QStringLiteral("a\tb\nc\n")},
        {"runs join, paragraphs end lines",
         wordPackage("<w:document " + w + "><w:body><w:p><w:r><w:t>Q: one </w:t></w:r><w:r><w:t>two</w:t></w:r></w:p>"
                     "<w:p/><w:p><w:r><w:delText>gone</w:delText><w:instrText>PAGE</w:instrText><w:t>A: &amp;</w:t></w:r></w:p></w:body></w:document>"),
         QStringLiteral("Q: one two\n\nA: &\n")},
        {"damaged XML", wordPackage("<w:document " + w + "><w:body><w:p><w:t>x</w:p>"), std::nullopt},
        {"no document part", Zip::stored({{QStringLiteral("word/styles.xml"), "<x/>"}}), std::nullopt},
        {"no archive", "PK\x03\x04 not really", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WordText::read(c.package, ImportedFiles::largestTranscript), c.text);
    }
    // The limit is the document part's inflated size, looked at before it
    // is inflated.
    const QByteArray package = wordPackage("<w:document " + w + "><w:body/></w:document>");
    EXPECT_TRUE(WordText::read(package, 200));
    EXPECT_FALSE(WordText::read(package, 20));
}

TEST(ImportedFilesTest, RecordingsByTheTypeOfTheirExtension)
{
    struct Case {
        const char *name;
        bool recording;
    };
    const Case cases[] = {
        {"a.wav", true},  {"a.mp3", true},  {"a.m4a", true},   {"a.aiff", true},  {"a.mp4", true},
        {"a.MOV", true},  {"a.ogg", true},  {"a.webm", true},  {"a.txt", false},  {"a.docx", false},
        {"a.rtf", false}, {"a.vtt", false}, {"a.srt", false},  {"noextension", false},
        {"a.unknownextension", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImportedFiles::isRecording(QStringLiteral("/nowhere/") + QLatin1String(c.name)), c.recording);
    }
    for (const QMimeType &type : ImportedFiles::recordingTypes())
        EXPECT_FALSE(type.name().startsWith(QLatin1String("text/"))) << type.name().toStdString();
    QStringList transcripts;
    for (const QMimeType &type : ImportedFiles::transcriptTypes())
        transcripts << type.name();
    EXPECT_EQ(transcripts.first(), QStringLiteral("text/plain"));
    EXPECT_TRUE(transcripts.contains(QStringLiteral("text/vtt")));
    EXPECT_TRUE(transcripts.contains(QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")));
}

TEST(ImportedFilesTest, TranscriptFilesReadByExtensionAndSize)
{
    QTemporaryDir dir;
    const auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QByteArray docx = readFile(fixturePath(QStringLiteral("app/import/testdata/interview.docx")));
    struct Case {
        const char *name;
        QString path;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {"Word in capitals", write("A.DOCX", docx), fixtureText},
        {"RTF", write("a.rtf", "{\\rtf1 Q: hi\\par}"), QStringLiteral("Q: hi\n")},
        {"text with Windows line ends", write("a.txt", "Q: hi\r\nA: yes"), QStringLiteral("Q: hi\nA: yes")},
        {"UTF-16 after its mark", write("a.srt", QByteArray("\xff\xfeQ\0:\0", 6)), QStringLiteral("Q:")},
        {"no extension is text", write("notes", "Q: hi"), QStringLiteral("Q: hi")},
        {"not UTF-8", write("b.txt", "caf\xe9"), std::nullopt},
        {"Word that is text", write("a.docx", "Q: hi"), std::nullopt},
        {"gone", dir.filePath("missing.txt"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImportedFiles::readText(c.path), c.text);
    }

    // A file past the limit is never read, whatever it holds.
    QFile large(dir.filePath("large.txt"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(ImportedFiles::largestTranscript + 1));
    large.close();
    EXPECT_FALSE(ImportedFiles::readText(large.fileName()));
}

} // namespace
} // namespace velmora
