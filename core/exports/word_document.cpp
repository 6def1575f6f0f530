#include "core/exports/word_document.h"

#include "core/exports/markup.h"
#include "core/exports/zip.h"

#include <QHash>

#include <algorithm>

#include <cmath>

namespace velmora {

namespace {

const char *const declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char *const mainNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

const char *const contentTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/word/numbering.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
    "</Types>";

const char *const packageRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
    "</Relationships>";

const char *const documentRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering\" Target=\"numbering.xml\"/>"
    "</Relationships>";

// Half-points, as Word counts font sizes.
const int headingSizes[6] = {40, 32, 28, 24, 22, 22};

QString styles()
{
    QString xml = QLatin1String(declaration);
    xml += QLatin1String("<w:styles xmlns:w=\"") + QLatin1String(mainNamespace) + QLatin1String("\">");
    xml += QLatin1String("<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Georgia\" w:hAnsi=\"Georgia\" w:cs=\"Georgia\"/>"
                         "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr></w:rPrDefault>"
                         "<w:pPrDefault><w:pPr><w:spacing w:after=\"160\" w:line=\"276\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
                         "</w:docDefaults>");
    xml += QLatin1String("<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>");
    for (int level = 1; level <= 6; ++level) {
        const QString n = QString::number(level);
        xml += QLatin1String("<w:style w:type=\"paragraph\" w:styleId=\"Heading") + n + QLatin1String("\"><w:name w:val=\"heading ") + n
               + QLatin1String("\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/>"
                               "<w:pPr><w:keepNext/><w:spacing w:before=\"360\" w:after=\"120\"/><w:outlineLvl w:val=\"")
               + QString::number(level - 1) + QLatin1String("\"/></w:pPr><w:rPr><w:sz w:val=\"")
               + QString::number(headingSizes[level - 1]) + QLatin1String("\"/></w:rPr></w:style>");
    }
    xml += QLatin1String("<w:style w:type=\"paragraph\" w:styleId=\"Quote\"><w:name w:val=\"Quote\"/><w:basedOn w:val=\"Normal\"/>"
                         "<w:qFormat/><w:pPr><w:ind w:left=\"480\" w:right=\"480\"/></w:pPr></w:style>");
    xml += QLatin1String("<w:style w:type=\"paragraph\" w:styleId=\"ListParagraph\"><w:name w:val=\"List Paragraph\"/>"
                         "<w:basedOn w:val=\"Normal\"/><w:qFormat/><w:pPr><w:ind w:left=\"720\"/></w:pPr></w:style>");
    xml += QLatin1String("</w:styles>");
    return xml;
}

// One numbering instance per list of the text, so that every ordered list
// counts from 1.
QString numbering(const QList<std::pair<int, bool>> &lists)
{
    QString xml = QLatin1String(declaration);
    xml += QLatin1String("<w:numbering xmlns:w=\"") + QLatin1String(mainNamespace) + QLatin1String("\">");
    for (int ordered = 0; ordered < 2; ++ordered) {
        xml += QLatin1String("<w:abstractNum w:abstractNumId=\"") + QString::number(ordered) + QLatin1String("\">");
        xml += QLatin1String("<w:multiLevelType w:val=\"hybridMultilevel\"/>");
        for (int level = 0; level < 9; ++level) {
            xml += QLatin1String("<w:lvl w:ilvl=\"") + QString::number(level) + QLatin1String("\"><w:start w:val=\"1\"/>");
            if (ordered)
                xml += QLatin1String("<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%") + QString::number(level + 1)
                       + QLatin1String(".\"/>");
            else
                xml += QStringLiteral("<w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\u2022\"/>");
            xml += QLatin1String("<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"") + QString::number(720 * (level + 1))
                   + QLatin1String("\" w:hanging=\"360\"/></w:pPr></w:lvl>");
        }
        xml += QLatin1String("</w:abstractNum>");
    }
    for (qsizetype i = 0; i < lists.size(); ++i) {
        xml += QLatin1String("<w:num w:numId=\"") + QString::number(i + 1) + QLatin1String("\"><w:abstractNumId w:val=\"")
               + QString::number(lists[i].second ? 1 : 0)
               + QLatin1String("\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"1\"/></w:lvlOverride></w:num>");
    }
    xml += QLatin1String("</w:numbering>");
    return xml;
}

QString runProperties(const StyledText::Run &run)
{
    QString props;
    if (run.bold)
        props += QLatin1String("<w:b/><w:bCs/>");
    if (run.italic)
        props += QLatin1String("<w:i/><w:iCs/>");
    if (run.colour)
        props += QLatin1String("<w:color w:val=\"") + Markup::xml(*run.colour) + QLatin1String("\"/>");
    if (run.points && std::isfinite(*run.points) && *run.points > 0) {
        const QString half = QString::number(qRound(*run.points * 2));
        props += QLatin1String("<w:sz w:val=\"") + half + QLatin1String("\"/><w:szCs w:val=\"") + half + QLatin1String("\"/>");
    }
    return props.isEmpty() ? props : QLatin1String("<w:rPr>") + props + QLatin1String("</w:rPr>");
}

// The run's text as text pieces, breaks and tabs.
QString runContent(const QString &text)
{
    QString xml;
    QString piece;
    const auto flush = [&] {
        if (!piece.isEmpty())
            xml += QLatin1String("<w:t xml:space=\"preserve\">") + Markup::xml(piece) + QLatin1String("</w:t>");
        piece.clear();
    };
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0x2028:
        case u'\n':
        case u'\r':
            flush();
            xml += QLatin1String("<w:br/>");
            break;
        case u'\t':
            flush();
            xml += QLatin1String("<w:tab/>");
            break;
        case 0xFFFC: // an object the page held, such as an image: nothing to write
            break;
        default:
            piece += c;
        }
    }
    flush();
    return xml;
}

} // namespace

QByteArray WordDocument::bytes(const StyledText &text)
{
    QList<std::pair<int, bool>> lists;
    QHash<int, int> numberOfList;

    QString body;
    for (const StyledText::Block &block : text.blocks) {
        body += QLatin1String("<w:p>");
        switch (block.kind) {
        case StyledText::Kind::heading:
            body += QLatin1String("<w:pPr><w:pStyle w:val=\"Heading") + QString::number(std::clamp(block.level, 1, 6))
                    + QLatin1String("\"/></w:pPr>");
            break;
        case StyledText::Kind::quotation:
            body += QLatin1String("<w:pPr><w:pStyle w:val=\"Quote\"/></w:pPr>");
            break;
        case StyledText::Kind::listItem: {
            auto number = numberOfList.constFind(block.list);
            if (number == numberOfList.cend()) {
                lists.append({block.list, block.ordered});
                number = numberOfList.insert(block.list, int(lists.size()));
            }
            body += QLatin1String("<w:pPr><w:pStyle w:val=\"ListParagraph\"/><w:numPr><w:ilvl w:val=\"")
                    + QString::number(std::clamp(block.level - 1, 0, 8)) + QLatin1String("\"/><w:numId w:val=\"")
                    + QString::number(*number) + QLatin1String("\"/></w:numPr></w:pPr>");
            break;
        }
        case StyledText::Kind::paragraph:
            break;
        }
        for (const StyledText::Run &run : block.runs) {
            const QString content = runContent(run.text);
            if (!content.isEmpty())
                body += QLatin1String("<w:r>") + runProperties(run) + content + QLatin1String("</w:r>");
        }
        body += QLatin1String("</w:p>");
    }

    QString document = QLatin1String(declaration);
    document += QLatin1String("<w:document xmlns:w=\"") + QLatin1String(mainNamespace) + QLatin1String("\"><w:body>");
    document += body;
    // A4 in twentieths of a point, with the report's insets.
    document += QLatin1String("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                              "<w:pgMar w:top=\"1440\" w:right=\"1280\" w:bottom=\"1440\" w:left=\"1280\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
                              "</w:sectPr></w:body></w:document>");

    const auto part = [](const char *xml) { return QByteArray(declaration) + xml; };
    return Zip::stored({
        {QStringLiteral("[Content_Types].xml"), part(contentTypes)},
        {QStringLiteral("_rels/.rels"), part(packageRelationships)},
        {QStringLiteral("word/document.xml"), document.toUtf8()},
        {QStringLiteral("word/_rels/document.xml.rels"), part(documentRelationships)},
        {QStringLiteral("word/styles.xml"), styles().toUtf8()},
        {QStringLiteral("word/numbering.xml"), numbering(lists).toUtf8()},
    });
}

} // namespace velmora
