#include "core/transcripts/transcript_text.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

} // namespace

TEST(TranscriptText, decodesByItsMarkAndEndsEveryLineWithALineFeed)
{
    const QString sample = QStringLiteral("Şükrü: 李明 😀\nok");
    const auto encoded = [&](QStringConverter::Encoding encoding) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder.encode(sample));
    };
    const struct {
        const char *name;
        QByteArray input;
        std::optional<QString> expected;
    } cases[] = {
        {"UTF-8 without a mark", sample.toUtf8(), sample},
        {"UTF-8 mark dropped", "\xEF\xBB\xBFWEBVTT\n", QStringLiteral("WEBVTT\n")},
        {"UTF-16 little-endian", encoded(QStringConverter::Utf16LE), sample},
        {"UTF-16 big-endian", encoded(QStringConverter::Utf16BE), sample},
        {"UTF-32 little-endian", encoded(QStringConverter::Utf32LE), sample},
        {"UTF-32 big-endian", encoded(QStringConverter::Utf32BE), sample},
        {"a mark alone", "\xEF\xBB\xBF", QString()},
        {"nothing", "", QString()},
        {"CR LF, LF and lone CR", "a\r\nb\nc\rd\r\r\ne", QStringLiteral("a\nb\nc\nd\n\ne")},
        {"CR LF in UTF-16", bytes({0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 'b', 0}), QStringLiteral("a\nb")},
        {"a mark inside the text is a character", "a\xEF\xBB\xBF" "b", QStringLiteral("a\uFEFFb")},
        {"Latin-1", "caf\xE9", std::nullopt},
        {"an overlong form", "\xC0\xAF", std::nullopt},
        {"an encoded surrogate", "\xED\xA0\x80", std::nullopt},
        {"UTF-8 cut short", "ok \xE6\x9D", std::nullopt},
        {"UTF-16 of odd length", bytes({0xFF, 0xFE, 'a', 0, 'b'}), std::nullopt},
        {"UTF-16 with a lone surrogate", bytes({0xFF, 0xFE, 'a', 0, 0x00, 0xD8, 'b', 0}), std::nullopt},
        {"UTF-32 past U+10FFFF", bytes({0xFF, 0xFE, 0, 0, 0x00, 0x00, 0x11, 0x00}), std::nullopt},
        {"UTF-32 surrogate", bytes({0, 0, 0xFE, 0xFF, 0, 0, 0xDC, 0x00}), std::nullopt},
        {"UTF-16 without its mark", bytes({'H', 0, 'i', 0, '\n', 0}), std::nullopt},
        {"a NUL after a mark", bytes({0xFF, 0xFE, 'a', 0, 0, 0}), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranscriptText::decode(c.input), c.expected);
    }
}
