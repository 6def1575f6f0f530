// The page's geometry without a window: the columns, the text laid out on
// the bundled face, and the margin's labels and hosted frames.
#include "app/reader/column_geometry.h"
#include "app/reader/margin_layout.h"
#include "app/reader/transcript_text_layout.h"

#include "app/design/typeface.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// In these rows the page is laid out as left edge, 80 of gutter, the text, a gap of 70, then the
// margin: at 900 that is 48 + 80 + 412 + 70 = 610 for marginX, and 610 + 290 fills the width
// exactly. At 1400 both columns have stopped growing, at 500 and 380, and the 322 left over is
// halved, so leftEdge is 48 + 161 = 209. At 600 the columns hold at 400 and 290 and run to 888,
// past the width given.
TEST(ColumnGeometry, SharesSpareWidthAndNeverNarrowsPastItsColumns)
{
    struct Case {
        const char *name;
        double width;
        double scale;
        double textWidth, marginWidth, leftEdge, marginX;
    };
    // The last row doubles the scale, which lets the text column grow past 500, to 912, while the
    // margin, the gutter and the left edge keep the sizes they have at scale 1.
    const Case cases[] = {
        {"the first width", 900, 1, 412, 290, 48, 610},
        {"wide", 1400, 1, 500, 380, 209, 859},
        {"a little spare", 1000, 1, 500, 302, 48, 698},
        {"narrower than the columns", 600, 1, 400, 290, 48, 598},
        {"double size", 1400, 2, 912, 290, 48, 1110},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ColumnGeometry g;
        g.scale = c.scale;
        g.fit(c.width);
        EXPECT_DOUBLE_EQ(g.lastWidth, c.width);
        EXPECT_DOUBLE_EQ(g.textWidth, c.textWidth);
        EXPECT_DOUBLE_EQ(g.marginWidth, c.marginWidth);
        EXPECT_DOUBLE_EQ(g.leftEdge, c.leftEdge);
        EXPECT_DOUBLE_EQ(g.marginX, c.marginX);
        EXPECT_EQ(g.textOrigin(), QPointF(c.leftEdge + 80, 28));
    }
}

// Lays real text out without a window. The faces are registered once, before the suite's first
// test, because line breaks and cursor positions come from the metrics of the font that is found.
class TextLayoutTest : public testing::Test {
protected:
    static void SetUpTestSuite() { Typeface::registerFaces(); }

    // Turns alternate: an even index passes true to both the font and the paragraph, an odd one
    // false. At scale 1 the line height is 1.7 * 16 = 27.2 and the spacing between turns 18; both
    // grow with the scale, but the width does not, so a caller that wants the same wrapping has to
    // scale it too.
    static TranscriptTextLayout make(const QStringList &turns, double scale = 1, double width = 412)
    {
        QList<TranscriptTextLayout::Paragraph> paragraphs;
        for (qsizetype i = 0; i < turns.size(); ++i)
            paragraphs.append({turns[i], Typeface::speech(16 * scale, QStringLiteral("en"), i % 2 == 0), i % 2 == 0});
        TranscriptTextLayout layout(paragraphs, 1.7 * 16 * scale, 18 * scale);
        // Lines exist once a width has been given, so this has to come before a test reads
        // positions.
        layout.layOut(width);
        return layout;
    }
};

// "Ask" fills 0 to 3, the line feed is character 3, and "Answer" runs from 4 to 10. The second
// line feed is character 10, which leaves the empty last turn the empty range at 11, the end of
// the text: an empty turn still gets a block.
TEST_F(TextLayoutTest, JoinsTurnsByOneLineFeedAndKeepsItOutOfEachRange)
{
    const TranscriptTextLayout one = make({QStringLiteral("Only turn")});
    EXPECT_EQ(one.text(), QStringLiteral("Only turn"));
    const TranscriptTextLayout three = make({QStringLiteral("Ask"), QStringLiteral("Answer"), QStringLiteral("")});
    EXPECT_EQ(three.text(), QStringLiteral("Ask\nAnswer\n"));
    ASSERT_EQ(three.blocks().size(), 3u);
    EXPECT_EQ(three.blocks()[1].range, (TextRange{4, 10}));
    EXPECT_EQ(three.blocks()[2].range, (TextRange{11, 11}));
}

TEST_F(TextLayoutTest, LinesHaveOneHeightWithGlyphsRaisedFromTheBottom)
{
    const QString long_ = QStringLiteral("and then we would sit down with the bills every month and go over them one by one "
                                         "until we knew where the money went and what was left over for the rest");
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const TranscriptTextLayout layout = make({long_, QStringLiteral("Short")}, scale, 412 * scale);
        const double height = 27.2 * scale;
        EXPECT_DOUBLE_EQ(layout.lineHeight(), height);
        const auto &first = layout.blocks()[0];
        const int lines = first.layout->lineCount();
        // With a single line the loop below would say nothing about how lines follow one another.
        ASSERT_GT(lines, 1);
        EXPECT_DOUBLE_EQ(first.bottom, lines * height);
        EXPECT_DOUBLE_EQ(layout.blocks()[1].top, lines * height + 18 * scale);
        // The spacing stands between turns and not after the last one, so two turns add it once.
        EXPECT_DOUBLE_EQ(layout.height(), (lines + 1) * height + 18 * scale);
        const QFontMetricsF metrics(first.layout->font());
        const double raise = (height - metrics.ascent() - metrics.descent()) * 0.25;
        for (int i = 0; i < lines; ++i) {
            const QTextLine line = first.layout->lineAt(i);
            // Qt keeps line positions in 64ths of a pixel.
            EXPECT_NEAR(line.y() + metrics.ascent(), i * height + height - metrics.descent() - raise, 1.0 / 64);
        }
    }
}

// A mark should end with its last word, so the space a piece ends on is left out of its rectangle.
// The exact wrap position depends on the font, so the test reads it from the layout and builds its
// ranges around it.
TEST_F(TextLayoutTest, RectsCoverOnePieceALineAndLeaveATrailingSpaceOut)
{
    const QString text = QStringLiteral("we kept a notebook by the kettle for years and years and years, a little "
                                        "blue one, and every receipt went into it the same evening");
    const TranscriptTextLayout layout = make({text});
    const QTextLine first = layout.blocks()[0].layout->lineAt(0);
    // Qt counts the space a line wrapped at as part of that line, so character wrap - 1 is that
    // space and wrap begins the second line.
    const qsizetype wrap = first.textLength();
    ASSERT_EQ(text.at(wrap - 1), QLatin1Char(' '));

    // A range over the wrap: two pieces, top to bottom, the first stopping
    // short of the space the line wrapped at.
    const QList<QRectF> over = layout.rects({wrap - 5, wrap + 3}, QPointF(128, 28));
    ASSERT_EQ(over.size(), 2);
    EXPECT_DOUBLE_EQ(over[0].top(), 28);
    EXPECT_DOUBLE_EQ(over[1].top(), 28 + 27.2);
    EXPECT_NEAR(over[0].right(), 128 + first.cursorToX(int(wrap - 1)), 1e-6);
    EXPECT_NEAR(over[1].left(), 128, 1e-6);

    // "kept " is marked as "kept".
    const QList<QRectF> word = layout.rects({3, 8});
    ASSERT_EQ(word.size(), 1);
    EXPECT_NEAR(word[0].width(), first.cursorToX(7) - first.cursorToX(3), 1e-6);
    // A lone space is all the piece holds, so it stays.
    EXPECT_EQ(layout.rects({2, 3}).size(), 1);
    // A range wholly past the end and an empty range both give no rectangles, so a caller that
    // wants the first one has to check the list.
    EXPECT_TRUE(layout.rects({text.size() + 4, text.size() + 9}).isEmpty());
    EXPECT_TRUE(layout.rects({5, 5}).isEmpty());
}

// The question is 19 characters, so its line feed is 19, the answer starts at 20, and its 21
// characters end at 41, the end of the text. A point outside the text still gets a position, that
// of the closest place on the line chosen for it.
TEST_F(TextLayoutTest, PointsFindTheNearestPositionOnTheirLine)
{
    const TranscriptTextLayout layout = make({QStringLiteral("Did you keep track?"), QStringLiteral("We wrote it all down.")});
    const QTextLine answer = layout.blocks()[1].layout->lineAt(0);
    const double top = layout.blocks()[1].top;
    struct Case {
        const char *name;
        QPointF point;
        qsizetype position;
    };
    // The vertical place picks the line first: 9 under the question is halfway through the spacing
    // of 18 and still counts as the question's. Points above and below the page take the first and
    // the last line, and the horizontal place then picks the character, clamped to the line's
    // ends.
    const Case cases[] = {
        {"inside the second word of the answer", {answer.cursorToX(4) + 0.5, top + 10}, 20 + 4},
        {"in the spacing under the question", {0, layout.blocks()[0].bottom + 9}, 0},
        {"left of the column", {-30, top + 10}, 20},
        {"far right of a line", {2000, top + 10}, 41},
        {"above the page", {0, -50}, 0},
        {"below the page", {0, 5000}, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layout.positionAt(c.point), c.position);
    }
    // A line down from the question's start is the answer's start.
    EXPECT_EQ(layout.lineMoved(0, 1), 20);
    EXPECT_EQ(layout.lineMoved(20, -1), 0);
    // With no line below, moving down goes to the end of the text instead of staying put.
    EXPECT_EQ(layout.lineMoved(20, 1), layout.text().size());
}

// Each passage's first line stands at its range's start, 10 per unit.
QList<QRectF> rowAt(TextRange range)
{
    // A negative start stands for a passage whose words have no place on the page.
    if (range.start < 0)
        return {};
    const double top = static_cast<double>(range.start) * 10;
    return {QRectF(128, top, 100, 27), QRectF(128, top + 27, 60, 27)};
}

// The number is padded with zeros into the last twelve digits of the identifier, so a test can
// read it back from the label. The range is five characters from `at`, and the closing false
// leaves the passage unselected.
PassageMark mark(int n, qsizetype at, ExcerptState state, std::optional<QString> theme = std::nullopt,
                 std::optional<QString> line = std::nullopt)
{
    return {QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'))),
            {at, at + 5}, state, theme, line, false};
}

// A label wants to stand 2 below the top of its passage and moves down when the one above is in
// its way. Mark 2 stands at 2 and is 40 high, so with a gap of 4 mark 3 goes to 46; mark 5 would
// like 12 but goes to 72. Mark 1 wants 1002, far below the rest, and gets it.
TEST(MarginLayout, StacksLabelsInTextOrderWithoutOverlap)
{
    ColumnGeometry columns;
    columns.fit(900);
    MarginLayout::Input input;
    input.columns = columns;
    input.marks = {mark(1, 100, ExcerptState::suggested), mark(2, 0, ExcerptState::kept, QStringLiteral("Cost"), QStringLiteral("1 excerpt")),
                   mark(3, 0, ExcerptState::suggested), mark(4, -5, ExcerptState::suggested), mark(5, 1, ExcerptState::notFiled)};
    MarginLayout margin;
    const MarginLayout::Result result = margin.lay(input, rowAt);
    QList<double> ys;
    QList<int> order;
    for (const PlacedLabel &placed : result.labels) {
        ys.append(placed.y);
        order.append(placed.mark.excerptID.toString(QUuid::WithoutBraces).right(4).toInt());
    }
    // The mark without rectangles has none; equal starts keep their order.
    EXPECT_EQ(order, (QList<int>{2, 3, 5, 1}));
    EXPECT_EQ(ys, (QList<double>{2, 46, 72, 1002}));
    EXPECT_FALSE(result.card);
}

// Both passages start at 0, so the second label's place depends entirely on the height of the
// first. That height has to come from the wrapped name, or the theme line and the next label would
// be drawn over it.
TEST(MarginLayout, ALongThemeNameWrapsAndPushesTheNextLabelDown)
{
    ColumnGeometry columns;
    columns.fit(900);
    const QString name = QStringLiteral("Keeping the household's money apart from what each of them earns on the side, "
                                        "and who decides what counts as shared");
    MarginLayout margin;
    MarginLayout::Input input;
    input.columns = columns;
    input.marks = {mark(1, 0, ExcerptState::kept, name, QStringLiteral("3 excerpts · 2 of 4 people")),
                   mark(2, 0, ExcerptState::suggested, name)};
    const MarginLayout::Result result = margin.lay(input, rowAt);
    ASSERT_EQ(result.labels.size(), 2);
    // Measured as the painter draws it, wrapped at the margin's width in the same font; the box is
    // made very tall so that its height sets no limit.
    const double nameHeight = QFontMetricsF(MarginLayout::nameFont())
                                  .boundingRect(QRectF(0, 0, columns.marginWidth, 1e6), Qt::TextWordWrap, name)
                                  .height();
    ASSERT_GT(nameHeight, 18);
    EXPECT_DOUBLE_EQ(result.labels[0].lineOffset, nameHeight);
    const double kept = margin.labelHeight(input.marks[0], columns.marginWidth);
    EXPECT_GT(kept, 44);
    EXPECT_DOUBLE_EQ(result.labels[1].y, result.labels[0].y + kept + 4);
    EXPECT_DOUBLE_EQ(result.bottom, result.labels[1].y + margin.labelHeight(input.marks[1], columns.marginWidth));
}

// Both marks start at 10, so their words top out at 100 and the first label stands at 102. The
// tests pass the height of each hosted widget in, as the layout works from sizes and ranges and
// not from the widgets.
TEST(MarginLayout, PlacesTheCardTheEditorAndTheBar)
{
    ColumnGeometry columns;
    columns.fit(900);
    MarginLayout margin;
    MarginLayout::Input input;
    input.columns = columns;
    input.marks = {mark(1, 10, ExcerptState::suggested), mark(2, 10, ExcerptState::suggested)};
    input.cardFor = input.marks[0].excerptID;

    // Without its view the card keeps room, and has no frame.
    MarginLayout::Result result = margin.lay(input, rowAt);
    EXPECT_DOUBLE_EQ(result.labels[1].y, 102 + 162);
    EXPECT_FALSE(result.card);

    input.cardHeight = 120;
    input.editorRange = TextRange{40, 60};
    input.editorHeight = 30;
    input.barSize = QSizeF(200, 34);
    input.selection = {20, 25};
    result = margin.lay(input, rowAt);
    // The card takes its height plus 12: 102 + 132 = 234, where 162 was held while no height was
    // known.
    EXPECT_DOUBLE_EQ(result.labels[1].y, 102 + 132);
    // The card starts 12 left of and 12 above the place its label would have had.
    EXPECT_EQ(result.card, QRectF(columns.marginX - 12, 90, 290, 120));
    // Over the turn with room to spare, at least as high as its words.
    EXPECT_EQ(result.editor, QRectF(48 + 80 - 8, 394, 412 + 16, 454 - 394 + 12));
    // Centred on the column under the selection's last line.
    EXPECT_EQ(result.bar, QRectF(48 + 80 + (412 - 200) * 0.5, 200 + 54 + 12, 200, 34));
    // The bottom takes in the hosted frames as well as the labels. Here the editor ends lowest, at
    // 394 + 72 = 466, so a page sized by this has room for it.
    EXPECT_DOUBLE_EQ(result.bottom, 454 + 12);
}

} // namespace
} // namespace velmora
