#include "app/design/symbol.h"

#include <QImage>

#include <gmock/gmock.h>

namespace velmora {
namespace {

TEST(SymbolTest, SymbolsAreTintedInTheColourTheyAreDrawnIn)
{
    const QColor tint(0x2B, 0x63, 0x5B);
    for (const char *name : {"checkmark", "doc.text", "lock", "magnifyingglass", "plus", "text.bubble", "waveform"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Symbol::exists(QString::fromLatin1(name)));
        const QImage image = Symbol::pixmap(QString::fromLatin1(name), 18, tint, 2).toImage();
        ASSERT_EQ(image.size(), QSize(36, 36));
        EXPECT_EQ(image.devicePixelRatio(), 2);
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() < 255)
                    continue;
                ++drawn;
                EXPECT_EQ(pixel.rgb(), tint.rgb()) << x << "," << y;
            }
        }
        EXPECT_GT(drawn, 10);
    }
    EXPECT_FALSE(Symbol::exists(QStringLiteral("no.such.symbol")));
    EXPECT_TRUE(Symbol::pixmap(QStringLiteral("no.such.symbol"), 18, tint).isNull());
}

} // namespace
} // namespace velmora
