#include "core/exports/word_document.h"

#include "core/exports/testing/external_tool.h"
#include "core/exports/zip_reader.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Kind = StyledText::Kind;

StyledText::Run run(const QString &text, bool bold = false, bool italic = false)
{
    return StyledText::Run{text, bold, italic, std::nullopt, std::nullopt};
}

TEST(WordDocument, AWellFormedPackageOfTheStyledText)
{
    StyledText::Run coloured = run(QStringLiteral("P1"));
    coloured.points = 8.25;
    coloured.colour = QStringLiteral("2B635B");
    const StyledText text{{
        {Kind::heading, 1, 0, false, {run(QStringLiteral("Rest & <sleep>"))}},
        {Kind::paragraph, 0, 0, false,
         {run(QStringLiteral("plain ")), run(QStringLiteral("bold"), true), run(QStringLiteral("both"), true, true), coloured}},
        {Kind::quotation, 0, 0, false, {run(QStringLiteral("line\u2028break\tand tab\x01\uFFFC"))}},
        {Kind::listItem, 1, 7, true, {run(QStringLiteral("first"))}},
        {Kind::listItem, 1, 7, true, {run(QStringLiteral("second"))}},
        {Kind::listItem, 2, 8, false, {run(QStringLiteral("bullet"))}},
        {Kind::listItem, 1, 9, true, {run(QStringLiteral("again from one"))}},
        {Kind::paragraph, 0, 0, false, {}},
    }};
    const QByteArray bytes = WordDocument::bytes(text);

    const QStringList paths = testing_support::expectWellFormedPackage(bytes, QStringLiteral("t.docx"));
    const ZipReader reader(bytes);
    EXPECT_EQ(paths, (QStringList{"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/_rels/document.xml.rels",
                                  "word/styles.xml", "word/numbering.xml"}));

    const QString document = QString::fromUtf8(*reader.file(QStringLiteral("word/document.xml")));
    for (const char *piece : {
             "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t xml:space=\"preserve\">Rest &amp; &lt;sleep&gt;</w:t></w:r></w:p>",
             "<w:r><w:rPr><w:b/><w:bCs/></w:rPr><w:t xml:space=\"preserve\">bold</w:t></w:r>",
             "<w:r><w:rPr><w:b/><w:bCs/><w:i/><w:iCs/></w:rPr><w:t xml:space=\"preserve\">both</w:t></w:r>",
             "<w:rPr><w:color w:val=\"2B635B\"/><w:sz w:val=\"17\"/><w:szCs w:val=\"17\"/></w:rPr>",
             "<w:pStyle w:val=\"Quote\"/></w:pPr><w:r><w:t xml:space=\"preserve\">line</w:t><w:br/><w:t xml:space=\"preserve\">break</w:t><w:tab/><w:t xml:space=\"preserve\">and tab</w:t></w:r>",
             "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t xml:space=\"preserve\">second</w:t>",
             "<w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"2\"/></w:numPr>",
             "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"3\"/></w:numPr></w:pPr><w:r><w:t xml:space=\"preserve\">again from one</w:t>",
             "<w:p></w:p><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>",
         })
        EXPECT_TRUE(document.contains(QLatin1String(piece))) << piece << "\n in \n" << document.toStdString();

    // Each list counts on its own: two ordered lists, one of bullets.
    const QString numbering = QString::fromUtf8(*reader.file(QStringLiteral("word/numbering.xml")));
    for (const char *piece : {"<w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/>", "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"0\"/>",
                              "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"1\"/>"})
        EXPECT_TRUE(numbering.contains(QLatin1String(piece))) << piece;
}

} // namespace
} // namespace velmora
