#include "platform/documents/text_document_renderer.h"

#include "core/study/platform_error.h"
#include "platform/documents/document_fonts.h"
#include "core/study/text_range.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextList>
#include <QRegularExpression>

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
    QFont font = serif.isEmpty() ? document->defaultFont() : QFont(serif);
    // No ligatures where a script does not need them: the PDF writer maps a
    // ligature's glyph to no letters, so "shifts" set with an "ft" ligature
    // would read "shi s" to search and copy.
    font.setStyleStrategy(QFont::PreferNoShaping);
    document->setDefaultFont(font);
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

// Where an anchor of the page lands: a page, counted from 0, and the
// height from the page's top, in points.
struct Destination {
    int page = 0;
    double top = 0;
};

// The web page's side margins (its body's padding) reach every block as
// margins of its own, but for list items, which Qt places by their indent;
// on paper the text frame is the column. The first block, the title,
// holds nothing but the body's share, which every block gives up.
void dropPageSideMargins(QTextDocument &document)
{
    const QTextBlockFormat first = document.begin().blockFormat();
    const double left = first.leftMargin();
    const double right = first.rightMargin();
    if (left <= 0 && right <= 0)
        return;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        format.setLeftMargin(std::max(0.0, format.leftMargin() - left));
        format.setRightMargin(std::max(0.0, format.rightMargin() - right));
        QTextCursor(block).setBlockFormat(format);
    }
    cursor.endEditBlock();
}

// The page, from 0, of a line that begins at `y`. Line positions are kept in
// 64ths of a point, so the first line of a page can stand a hair above the
// page's edge.
int pageOf(double y, double pageHeight)
{
    return static_cast<int>((y + 0.25) / pageHeight);
}

// Where a block's first line and last line begin, down the document.
double firstLineTop(const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    return layout->lineCount() > 0 ? layout->position().y() + layout->lineAt(0).y() : layout->position().y();
}

double lastLineTop(const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    const int lines = layout->lineCount();
    return lines > 0 ? layout->position().y() + layout->lineAt(lines - 1).y() : layout->position().y();
}

// A heading never stands alone at the foot of a page: when what follows it
// begins on the next page, the heading goes there too. True when it moved.
bool keepWithNext(const QTextBlock &block, double pageHeight)
{
    const QTextBlock next = block.next();
    if (block.blockFormat().headingLevel() <= 0 || !next.isValid()
        || block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore
        || pageOf(firstLineTop(next), pageHeight) == pageOf(lastLineTop(block), pageHeight))
        return false;
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).mergeBlockFormat(format);
    return true;
}

// Qt draws a block on every page it touches and hides what falls outside
// the page by clipping only, so a line of a paragraph that runs over a page
// break stands in the text layer of both pages, and a reader's search and
// copy find it twice. Such a paragraph is split where the page breaks it.
// A split falls between two lines and the pieces give up the margins
// between them, so no line moves: every split of one layout can be made at
// once, from the last back, each position still true when it is used.
// Returns how many paragraphs were split.
int splitAtPageBreaks(QTextDocument &document, double pageHeight)
{
    QList<int> positions;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const double top = layout->position().y();
        int page = -1;
        for (int line = 0; line < layout->lineCount(); ++line) {
            const int here = pageOf(top + layout->lineAt(line).y(), pageHeight);
            if (line > 0 && here != page)
                positions.append(block.position() + layout->lineAt(line).textStart());
            page = here;
        }
    }
    if (positions.isEmpty())
        return 0;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (auto it = positions.crbegin(); it != positions.crend(); ++it) {
        cursor.setPosition(*it);
        QTextBlockFormat before = cursor.blockFormat();
        before.setBottomMargin(0);
        cursor.setBlockFormat(before);
        cursor.insertBlock();
        // The rest of a list item is no new item: no second number.
        if (QTextList *list = cursor.block().textList())
            list->remove(cursor.block());
        QTextBlockFormat after = cursor.blockFormat();
        after.setTopMargin(0);
        after.setTextIndent(0);
        after.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        cursor.setBlockFormat(after);
    }
    cursor.endEditBlock();
    return int(positions.size());
}

// Lays the document out on its pages: headings kept with what follows, and
// no paragraph drawn on two pages. A heading that moves moves everything
// after it, so the document is laid out again before the next is looked
// for; splits move nothing.
void paginate(QTextDocument &document, double pageHeight)
{
    QTextBlock from = document.begin();
    while (from.isValid()) {
        document.pageCount();
        QTextBlock moved;
        for (QTextBlock block = from; block.isValid() && !moved.isValid(); block = block.next()) {
            if (keepWithNext(block, pageHeight))
                moved = block;
        }
        from = moved.isValid() ? moved.next() : QTextBlock();
    }
    // Should a split move a line after all, the next round splits again.
    for (int round = 0; round < 4; ++round) {
        document.pageCount();
        if (splitAtPageBreaks(document, pageHeight) == 0)
            break;
    }
    document.pageCount();
}

// The anchors the page's links point at ("s1" of href "#s1"), each where its
// block begins.
QHash<QString, Destination> anchorsOf(QTextDocument &document, double pageHeight)
{
    QHash<QString, Destination> out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QStringList names = block.blockFormat().property(QTextFormat::AnchorName).toStringList();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().isValid())
                names += it.fragment().charFormat().anchorNames();
        }
        if (names.isEmpty())
            continue;
        document.documentLayout()->blockBoundingRect(block);
        const double top = firstLineTop(block);
        const int page = pageOf(top, pageHeight);
        for (const QString &name : std::as_const(names)) {
            if (!out.contains(name))
                out.insert(name, {page, std::max(0.0, top - page * pageHeight)});
        }
    }
    return out;
}

// Qt writes every link as a web address, so "#s1" would open a browser. Each
// link to an anchor of the page becomes a jump to that place in the document.
// The replacement is padded to the length of what it replaces, so the
// cross-reference table's offsets stay true.
void linkWithinDocument(QByteArray &pdf, const QHash<QString, Destination> &destinations)
{
    if (destinations.isEmpty())
        return;
    // The page objects, in order, from the page tree's kids.
    QList<QByteArray> pages;
    static const QRegularExpression kids(QStringLiteral("/Type\\s*/Pages\\b[^>]*?/Kids\\s*\\[([^\\]]*)\\]"));
    const QRegularExpressionMatch tree = kids.match(QString::fromLatin1(pdf));
    if (!tree.hasMatch())
        return;
    static const QRegularExpression reference(QStringLiteral("(\\d+)\\s+(\\d+)\\s+R"));
    for (auto it = reference.globalMatch(tree.captured(1)); it.hasNext();) {
        const QRegularExpressionMatch ref = it.next();
        pages.append(ref.captured(1).toLatin1() + ' ' + ref.captured(2).toLatin1() + " R");
    }
    static const QRegularExpression action(QStringLiteral("/A\\s*<<\\s*/Type\\s*/Action\\s*/S\\s*/URI\\s*/URI\\s*\\(#([^)\\\\]*)\\)\\s*>>"));
    QString text = QString::fromLatin1(pdf);
    QList<std::pair<TextRange, QByteArray>> edits;
    for (auto it = action.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch link = it.next();
        const auto found = destinations.constFind(link.captured(1));
        if (found == destinations.cend() || found->page < 0 || found->page >= pages.size())
            continue;
        const double y = pageHeight - topInset - found->top;
        QByteArray dest = "/Dest [" + pages[found->page] + " /XYZ null " + QByteArray::number(qRound(y)) + " null]";
        const qsizetype length = link.capturedLength();
        if (dest.size() > length)
            continue;
        dest.append(QByteArray(length - dest.size(), ' '));
        edits.append({{link.capturedStart(), link.capturedEnd()}, dest});
    }
    for (const auto &[range, dest] : std::as_const(edits))
        pdf.replace(range.start, range.end - range.start, dest);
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
    QHash<QString, Destination> destinations;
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
        // The page's own width and margins are the web page's; on paper the
        // frame of the page is the column.
        QTextFrameFormat root = document->rootFrame()->frameFormat();
        root.setWidth(QTextLength());
        root.setMargin(0);
        root.setPadding(0);
        document->rootFrame()->setFrameFormat(root);
        dropPageSideMargins(*document);
        document->documentLayout()->setPaintDevice(&writer);
        document->setUseDesignMetrics(true);
        document->setDocumentMargin(0);
        const QSizeF frame(pageWidth - 2 * sideInset, pageHeight - 2 * topInset);
        document->setPageSize(frame);
        paginate(*document, frame.height());
        destinations = anchorsOf(*document, frame.height());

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
            // Lines are laid out so none crosses a page's edge; a clip a
            // hair inside the page keeps the first line of the next page
            // and the last of the one before out of this page's text, where
            // a reader's search and copy would find them twice.
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = visible.adjusted(0, 0.5, 0, -0.5);
            document->documentLayout()->draw(&painter, context);
            painter.restore();
        }
        if (!painter.end())
            throw PlatformError(QStringLiteral("The PDF could not be written."));
    }
    linkWithinDocument(bytes, destinations);
    return bytes;
}

} // namespace velmora
