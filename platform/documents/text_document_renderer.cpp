#include "platform/documents/text_document_renderer.h"

#include "core/study/platform_error.h"
#include "platform/documents/document_fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <memory>

namespace velmora {

namespace {

// The page geometry, in points: A4 and the text's insets.
constexpr double pageWidth = 595.2;
constexpr double pageHeight = 841.8;
constexpr double sideInset = 64;
constexpr double topInset = 72;

std::unique_ptr<QTextDocument> readPage(const QString &html)
{
    auto document = std::make_unique<QTextDocument>();
    const QString serif = DocumentFonts::serifFamily();
    if (!serif.isEmpty())
        document->setDefaultFont(QFont(serif));
    document->setHtml(html);
    return document;
}

bool isOrdered(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
        return false;
    default:
        return true;
    }
}

StyledText::Run runOf(const QTextFragment &fragment)
{
    const QTextCharFormat format = fragment.charFormat();
    StyledText::Run run;
    run.text = fragment.text();
    run.bold = format.fontWeight() >= QFont::DemiBold;
    run.italic = format.fontItalic();
    if (format.fontPointSize() > 0)
        run.points = format.fontPointSize();
    else if (const int pixels = format.intProperty(QTextFormat::FontPixelSize); pixels > 0)
        run.points = pixels * 0.75; // a CSS pixel is 1/96 inch
    if (format.foreground().style() != Qt::NoBrush)
        run.colour = format.foreground().color().name().mid(1).toUpper();
    return run;
}

} // namespace

StyledText TextDocumentRenderer::styledText(const QString &html) const
{
    const std::unique_ptr<QTextDocument> document = readPage(html);
    StyledText text;
    QHash<const QTextList *, int> lists;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        StyledText::Block out;
        if (const QTextList *list = block.textList()) {
            out.kind = StyledText::Kind::listItem;
            out.level = std::max(1, list->format().indent());
            out.list = lists.value(list, int(lists.size()) + 1);
            lists.insert(list, out.list);
            out.ordered = isOrdered(list->format().style());
        } else if (format.headingLevel() > 0) {
            out.kind = StyledText::Kind::heading;
            out.level = format.headingLevel();
        } else if (format.intProperty(QTextFormat::BlockQuoteLevel) > 0) {
            out.kind = StyledText::Kind::quotation;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().isValid())
                out.runs.append(runOf(it.fragment()));
        }
        text.blocks.append(out);
    }
    return text;
}

QByteArray TextDocumentRenderer::pdf(const QString &html, const QString &title) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Velmora"));
        // One device pixel to the point: the page's CSS pixels then come out
        // at the sizes the web page shows.
        writer.setResolution(72);
        // Qt's PDF pages measure whole points, so A4 comes out as 595 by 842;
        // the text frame keeps the exact size below.
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(sideInset, topInset, sideInset, topInset), QPageLayout::Point);

        const std::unique_ptr<QTextDocument> document = readPage(html);
        document->documentLayout()->setPaintDevice(&writer);
        document->setUseDesignMetrics(true);
        document->setDocumentMargin(0);
        const QSizeF frame(pageWidth - 2 * sideInset, pageHeight - 2 * topInset);
        document->setPageSize(frame);

        QPainter painter;
        if (!painter.begin(&writer))
            throw PlatformError(QStringLiteral("The PDF could not be set up for writing."));
        const int pages = std::max(1, document->pageCount());
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            const QRectF visible(0, page * frame.height(), frame.width(), frame.height());
            painter.save();
            painter.translate(0, -visible.top());
            painter.setClipRect(visible);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = visible;
            document->documentLayout()->draw(&painter, context);
            painter.restore();
        }
        if (!painter.end())
            throw PlatformError(QStringLiteral("The PDF could not be written."));
    }
    return bytes;
}

} // namespace velmora
