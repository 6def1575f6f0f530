#include "app/design/typeface.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QTextLayout>

#include <gmock/gmock.h>

namespace velmora {
namespace {

// Glyphs the face shapes `text` into: a ligature makes one of two letters.
qsizetype glyphCount(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    qsizetype count = 0;
    for (const QGlyphRun &run : layout.glyphRuns())
        count += run.glyphIndexes().size();
    return count;
}

class TypefaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Typeface::registerFaces(); }
};

TEST_F(TypefaceTest, BundledFacesRegisterInTheirStyles)
{
    ASSERT_TRUE(QFontDatabase::hasFamily(Typeface::serifFamily));
    EXPECT_THAT(QFontDatabase::styles(Typeface::serifFamily),
                testing::IsSupersetOf({QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold")}));

    struct Case {
        const char *name;
        int weight;
        bool italic;
        const char *style;
    };
    const Case cases[] = {
        {"regular", 400, false, "Regular"},
        // Only 400 and 700 ship: the welcome title's 500 takes the regular face.
        {"medium", 500, false, "Regular"},
        {"bold", 700, false, "Bold"},
        {"italic", 400, true, "Italic"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QFontInfo info(Typeface::caslon(17, c.weight, c.italic));
        EXPECT_EQ(info.family(), Typeface::serifFamily);
        EXPECT_EQ(info.styleName(), QString::fromLatin1(c.style));
    }
}

TEST_F(TypefaceTest, ItalicLeavesCommonLigaturesOffUprightKeepsThem)
{
    const QFont upright = Typeface::caslon(17, 400, false);
    const QFont italic = Typeface::caslon(17, 400, true);
    // The face ligates "fi" in both styles when left to itself.
    QFont plainItalic(Typeface::serifFamily);
    plainItalic.setItalic(true);
    ASSERT_EQ(glyphCount(plainItalic, "fi"), 1);

    EXPECT_EQ(glyphCount(upright, "fi"), 1);
    EXPECT_EQ(glyphCount(italic, "fi"), 2);
    EXPECT_EQ(glyphCount(Typeface::withoutHistoricalLigatures(plainItalic), "fi"), 2);
}

TEST_F(TypefaceTest, WithoutTheFaceTheFallbackSerifIsRegularAndUpright)
{
    QFontDatabase::removeAllApplicationFonts();
    const QFont font = Typeface::caslon(17, 700, true);
    const QFontInfo info(font);
    EXPECT_EQ(info.family(), Typeface::fallbackFamily);
    EXPECT_FALSE(info.italic());
    EXPECT_EQ(info.weight(), QFont::Normal);
    Typeface::registerFaces();
    EXPECT_EQ(QFontInfo(Typeface::caslon(17)).family(), Typeface::serifFamily);
}

TEST_F(TypefaceTest, TranscriptFaceByLanguage)
{
    struct Case {
        const char *language;
        const char *family; // empty: the serif face
    };
    const Case cases[] = {
        {"ja", "Noto Serif CJK JP"},        {"JA", "Noto Serif CJK JP"},      {"ja-JP", "Noto Serif CJK JP"},
        {"ko-KR", "Noto Serif CJK KR"},     {"zh-Hant", "Noto Serif CJK TC"}, {"zh-TW", "Noto Serif CJK TC"},
        {"zh-HK", "Noto Serif CJK TC"},     {"yue", "Noto Serif CJK TC"},     {"zh-Hans", "Noto Serif CJK SC"},
        {"zh-CN", "Noto Serif CJK SC"},     {"zh", "Noto Serif CJK SC"},
        // Not one of the exact traditional codes.
        {"zh-Hant-TW", "Noto Serif CJK SC"}, {"yue-Hant", ""},             {"en", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(Typeface::speechFamily(QString::fromLatin1(c.language)), QString::fromLatin1(c.family));
        const QString expected = *c.family ? QString::fromLatin1(c.family) : Typeface::serifFamily;
        EXPECT_EQ(QFontInfo(Typeface::speech(15, QString::fromLatin1(c.language))).family(), expected);
    }
}

TEST_F(TypefaceTest, CJKLanguages)
{
    struct Case {
        const char *language;
        bool cjk;
    };
    const Case cases[] = {{"yue", true}, {"yu", true},  {"ZH-Hans", true}, {"ja-JP", true},
                          {"ko", true},  {"en", false}, {"", false},       {"j", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(Typeface::isCJK(QString::fromLatin1(c.language)), c.cjk);
    }
}

TEST_F(TypefaceTest, SizesAreLogicalPixels)
{
    // A size reaches the font engine as that many pixels, whatever the
    // screen's dots per inch; Qt rounds it to whole pixels.
    for (const QFont &font : {Typeface::caslon(17), Typeface::system(17, QFont::Medium)}) {
        SCOPED_TRACE(font.family().toStdString());
        EXPECT_EQ(QRawFont::fromFont(font).pixelSize(), 17);
    }
    EXPECT_EQ(QRawFont::fromFont(Typeface::caslon(13.5)).pixelSize(), 14);
}

} // namespace
} // namespace velmora
