#include "core/transcripts/transcript_text.h"

#include "core/study/text_kit.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <limits>
#include <memory>

namespace velmora {

namespace {

struct Mark {
    std::array<char, 4> bytes;
    qsizetype size;
    const char *encoding;
};

// UTF-32 LE before UTF-16 LE: its mark begins with the other's.
constexpr Mark marks[] = {
    {{'\xFF', '\xFE', '\0', '\0'}, 4, "UTF-32LE"},
    {{'\0', '\0', '\xFE', '\xFF'}, 4, "UTF-32BE"},
    {{'\xFF', '\xFE'}, 2, "UTF-16LE"},
    {{'\xFE', '\xFF'}, 2, "UTF-16BE"},
};

struct ConverterCloser {
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};

std::optional<QString> convert(const char *encoding, QByteArrayView bytes)
{
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(encoding, &error));
    if (U_FAILURE(error))
        return std::nullopt;
    // Stopping at the first ill-formed unit (a lone surrogate, a value past
    // U+10FFFF, a cut-off last unit) refuses the file instead of repairing it.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    if (U_FAILURE(error))
        return std::nullopt;
    // Each code unit of the result takes at least two bytes of the input.
    QString out(bytes.size() / 2 + 1, Qt::Uninitialized);
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(out.data()),
                                         static_cast<int32_t>(out.size()), bytes.data(),
                                         static_cast<int32_t>(bytes.size()), &error);
    if (U_FAILURE(error))
        return std::nullopt;
    out.resize(length);
    return out;
}

} // namespace

std::optional<QString> TranscriptText::decode(QByteArrayView bytes)
{
    // ICU counts in 32-bit lengths; no transcript comes near this.
    if (bytes.size() >= std::numeric_limits<int32_t>::max())
        return std::nullopt;
    std::optional<QString> text;
    const Mark *found = nullptr;
    for (const Mark &mark : marks) {
        if (bytes.startsWith(QByteArrayView(mark.bytes.data(), mark.size))) {
            found = &mark;
            break;
        }
    }
    if (found)
        text = convert(found->encoding, bytes.sliced(found->size));
    else if (bytes.startsWith("\xEF\xBB\xBF"))
        text = TextKit::decodeUtf8(bytes.sliced(3));
    else
        text = TextKit::decodeUtf8(bytes);
    // No transcript holds a NUL; bytes that do are UTF-16 or UTF-32 without
    // their mark, or no text at all, and would read as well-formed UTF-8.
    if (!text || text->contains(QChar(u'\0')))
        return std::nullopt;
    return withLineFeeds(std::move(*text));
}

QString TranscriptText::withLineFeeds(QString text)
{
    if (!text.contains(u'\r'))
        return text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace velmora
