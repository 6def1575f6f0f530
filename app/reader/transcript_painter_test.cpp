// Probes of a painted page in an image: each passage state's marks, the
// current turn's time, the margin's leaders, and the night colours.
#include "app/reader/transcript_painter.h"

#include "app/design/palette.h"
#include "app/design/typeface.h"
#include "app/reader/margin_layout.h"
#include "app/reader/transcript_drawing.h"
#include "app/reader/transcript_text_layout.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Adds up the differences of the three channels, from 0 for the same colour to 765 between black
// and white. Alpha is not counted.
int distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

QColor over(const QColor &ground, const QColor &ink)
{
    const double a = ink.alphaF();
    return QColor::fromRgbF(float(ground.redF() * (1 - a) + ink.redF() * a), float(ground.greenF() * (1 - a) + ink.greenF() * a),
                            float(ground.blueF() * (1 - a) + ink.blueF() * a));
}

// Five words of four letters stand on one line, so they start at 0, 5, 10, 15 and 20. The first
// four carry one passage state each, and the tests find a mark by its word's range.
class PainterTest : public testing::Test {
protected:
    static void SetUpTestSuite() { Typeface::registerFaces(); }

    void SetUp() override
    {
        text = TranscriptTextLayout({{QStringLiteral("aaaa mmmm nnnn oooo uuuu"), Typeface::speech(16, QStringLiteral("en")), false}},
                                    27.2, 18);
        text.layOut(412);
        // The drawing points at the fixture's own layout, so that has to be laid out before a
        // paint and to live as long as the drawing.
        d.text = &text;
        d.columns.fit(900);
        d.marks = {mark(1, 0, ExcerptState::kept), mark(2, 5, ExcerptState::suggested), mark(3, 10, ExcerptState::worthALook),
                   mark(4, 15, ExcerptState::notFiled)};
        d.labels = {TurnLabel{1, {0, 24}, QStringLiteral("0:05"), QStringLiteral("P1"), false}};
        d.selectionColour = QColor(0x33, 0x66, 0xcc);
    }
    static PassageMark mark(int n, qsizetype at, ExcerptState state)
    {
        return {QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))), {at, at + 4}, state,
                QStringLiteral("Cost"), QStringLiteral("1 excerpt · 1 of 4 people"), false};
    }
    QImage paint()
    {
        MarginLayout margin;
        MarginLayout::Input input;
        input.marks = d.marks;
        input.columns = d.columns;
        // The labels are placed again for each picture from the same rectangles the painter uses,
        // so a test may change the marks between two calls. The result stays in `d`, where the
        // leaders' test reads it.
        d.placedLabels = margin.lay(input, [this](TextRange r) { return rect(r); }).labels;
        QImage image(900, 260, QImage::Format_ARGB32);
        // Black first, so a spot the painter missed shows up as neither paper nor ink.
        image.fill(Qt::black);
        QPainter painter(&image);
        TranscriptPainter::paint(painter, d, QRectF(0, 0, 900, 260));
        // Ended before the image is saved or handed back, so that nothing is still painting on it.
        painter.end();
        if (qEnvironmentVariableIsSet("VELMORA_KEEP_PAINTING"))
            image.save(qEnvironmentVariable("VELMORA_KEEP_PAINTING"));
        return image;
    }
    QList<QRectF> rect(TextRange range) const { return text.rects(range, d.columns.textOrigin()); }
    QColor colour(const DynamicColor &c) const { return c.resolve(d.scheme); }
    // How many pixels of a row within a rectangle are nearer `ink` than
    // the paper: lines a point wide fall across two rows of pixels.
    int inked(const QImage &image, const QRectF &r, int y, const QColor &ink) const
    {
        const QColor paper = colour(Palette::paper);
        int n = 0;
        // Leaves out the column of pixels at each end, where a shape that ends between pixels is
        // only partly inked. The row is given separately, so of the rectangle just left and right
        // count.
        for (int x = int(r.left()) + 1; x < int(r.right()); ++x) {
            const QColor seen = image.pixelColor(x, y);
            n += distance(seen, ink) < distance(seen, paper);
        }
        return n;
    }

    TranscriptTextLayout text;
    TranscriptDrawing d;
};

// The grounds are probed 2 in and 3 down from a word's corner, inside the ground, which starts 1
// down, but above these low letters. The allowance of 4 over three channels takes up rounding in
// the blending.
TEST_F(PainterTest, EachStateHasItsMark)
{
    const QImage image = paint();
    const QColor paper = colour(Palette::paper);
    const QRectF kept = rect({0, 4}).first();
    EXPECT_LE(distance(image.pixelColor(int(kept.left()) + 2, int(kept.top()) + 3), over(paper, colour(Palette::keptGround))), 4);
    EXPECT_GT(inked(image, kept, int(kept.bottom() - 3), colour(Palette::accent)), kept.width() * 0.9) << "the bar under it";

    // Dashes of 3 on and 2.5 off along the underline: about half inked.
    const QRectF suggested = rect({5, 9}).first();
    // If the line runs from 28 to 55.2, the dashes are centred on 52.7 and a pen 1 wide covers
    // 52.2 to 53.2, mostly in row 52.
    const int row = int(suggested.bottom() - 2.5);
    const int dashes = inked(image, suggested, row, colour(Palette::suggested));
    // 3 inked out of every 5.5 is about 0.55. The bounds are wide because dashes start and end
    // between pixels, yet a solid line or a missing one falls outside them.
    EXPECT_GT(dashes, suggested.width() * 0.3);
    EXPECT_LT(dashes, suggested.width() * 0.8);
    EXPECT_EQ(distance(image.pixelColor(int(suggested.left()) + 2, int(suggested.top()) + 3), paper), 0) << "no ground";

    const QRectF look = rect({10, 14}).first();
    // The ring spans from 16 to 8 before the word, so the probe from 17 to 7 before it holds the
    // whole width, on the row of the ring's top edge.
    EXPECT_GT(inked(image, QRectF(look.left() - 17, 0, 10, 1), int(look.center().y() - 4), colour(Palette::accent)), 0)
        << "the circle before it";
    const QRectF unfiled = rect({15, 19}).first();
    EXPECT_EQ(inked(image, unfiled, int(unfiled.bottom() - 2.5), colour(Palette::suggested)), 0);
    EXPECT_EQ(distance(image.pixelColor(int(unfiled.left()) + 2, int(unfiled.top()) + 3), paper), 0);
}

// The passage chosen is the suggested one because it has no ground of its own: the probed pixel is
// bare paper before, and paper under the tint after.
TEST_F(PainterTest, TheSelectedPassageIsTintedOverItsState)
{
    const QImage plain = paint();
    d.marks[1].selected = true;
    const QImage selected = paint();
    const QRectF r = rect({5, 9}).first();
    const QPoint at(int(r.left()) + 2, int(r.top()) + 3);
    // The painter's 0.35 of an opaque selection colour is 0.35 * 255, or 89 as an alpha out of
    // 255.
    EXPECT_LE(distance(selected.pixelColor(at), over(colour(Palette::paper), QColor(0x33, 0x66, 0xcc, 89))), 4);
    EXPECT_NE(plain.pixelColor(at), selected.pixelColor(at));
}

// The probed box starts where the gutter puts the time, at the left edge and 4 below the top of
// the turn's first line.
TEST_F(PainterTest, TheCurrentTurnsTimeIsInTheAccentColour)
{
    const QRectF time(d.columns.leftEdge, rect({0, 1}).first().top() + 4, 40, 14);
    // Pixels of the time's strokes nearer the accent than the muted ink.
    const auto accented = [&](const QImage &image) {
        int n = 0;
        for (int y = int(time.top()); y < int(time.bottom()); ++y) {
            for (int x = int(time.left()); x < int(time.right()); ++x) {
                const QColor seen = image.pixelColor(x, y);
                // The second condition drops the faint edges of the strokes, which are so near the
                // paper that their hue says little about the ink.
                n += distance(seen, colour(Palette::accent)) < distance(seen, colour(Palette::mutedBase)) &&
                     distance(seen, colour(Palette::paper)) > 60;
            }
        }
        return n;
    };
    EXPECT_EQ(accented(paint()), 0);
    d.currentTurn = 1;
    EXPECT_GT(accented(paint()), 10);
}

TEST_F(PainterTest, LeadersJoinTheTextToItsLabels)
{
    const QImage image = paint();
    // All four marks get a label, the one that is not filed too. They come in text order, so the
    // first belongs to the kept passage.
    ASSERT_EQ(d.placedLabels.size(), 4);
    const PlacedLabel &kept = d.placedLabels[0];
    const double x = d.columns.columnRight() + 30;
    // A line a point wide on y + 9 shades the two rows of pixels it crosses.
    for (const int y : {int(kept.y + 8), int(kept.y + 9)}) {
        int shaded = 0;
        // The kept leader is translucent and its width is split over two rows, so a small
        // difference from the paper has to count. All 20 pixels must have it, which a dashed line
        // would fail.
        for (int i = 0; i < 20; ++i)
            shaded += distance(image.pixelColor(int(x) + i, y), colour(Palette::paper)) > 8;
        EXPECT_EQ(shaded, 20) << y;
    }
    // Without a passage in the margin's way the rest of the row is paper.
    EXPECT_EQ(distance(image.pixelColor(int(d.columns.marginX - 40), int(kept.y + 30)), colour(Palette::paper)), 0);
}

// The scheme is set before painting, and the fixture's own colour lookups follow it as well.
TEST_F(PainterTest, NightUsesTheDarkColours)
{
    d.scheme = ColorScheme::dark;
    const QImage image = paint();
    EXPECT_EQ(image.pixelColor(2, 2), Palette::paper.resolve(ColorScheme::dark));
    const QRectF kept = rect({0, 4}).first();
    EXPECT_LE(distance(image.pixelColor(int(kept.left()) + 2, int(kept.top()) + 3),
                       over(Palette::paper.resolve(ColorScheme::dark), Palette::keptGround.resolve(ColorScheme::dark))),
              4);
}

} // namespace
} // namespace velmora
