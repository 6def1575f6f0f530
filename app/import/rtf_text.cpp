#include "app/import/rtf_text.h"

#include <QList>
#include <QStringDecoder>

#include <climits>
#include <memory>
#include <string_view>
#include <unordered_set>

namespace velmora {

namespace {

// What a group has from the one around it.
struct GroupState {
    bool skipping = false;
    // How many characters follow each \uN as its fallback.
    int fallback = 1;
};

// The windows-1252 letters in 0x80 to 0x9F, where it differs from Latin-1;
// used when the system's converters lack the code page.
const char16_t cp1252High[32] = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178,
};

const std::unordered_set<std::string_view> &skippedDestinations()
{
    static const std::unordered_set<std::string_view> words{
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "object", "listtable",
        "listoverridetable", "rsidtbl", "revtbl", "filetbl", "generator", "xmlnstbl", "themedata",
        "colorschememapping", "datastore", "latentstyles", "pgdsctbl", "bkmkstart", "bkmkend",
        "private", "txe", "xe", "tc", "shppict", "nonshppict", "mmathPr",
    };
    return words;
}

class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    std::optional<QString> run()
    {
        if (!m_bytes.startsWith("{\\rtf"))
            return std::nullopt;
        QList<GroupState> groups;
        GroupState state;
        int depth = 0;
        // Characters still to skip after a \uN.
        int toSkip = 0;
        while (m_at < m_bytes.size()) {
            const char c = m_bytes[m_at];
            if (c == '{') {
                ++m_at;
                flushBytes(state);
                groups.append(state);
                ++depth;
                toSkip = 0;
            } else if (c == '}') {
                ++m_at;
                flushBytes(state);
                if (depth == 0)
                    return std::nullopt;
                state = groups.takeLast();
                if (--depth == 0)
                    return m_text;
                toSkip = 0;
            } else if (c == '\\') {
                controlWord(state, toSkip);
            } else if (c == '\r' || c == '\n') {
                ++m_at;
            } else if (toSkip > 0) {
                ++m_at;
                --toSkip;
            } else {
                // A run of plain text, taken whole.
                const qsizetype start = m_at;
                while (m_at < m_bytes.size() && !isSpecial(m_bytes[m_at]))
                    ++m_at;
                if (!state.skipping)
                    m_pending.append(m_bytes.sliced(start, m_at - start));
            }
        }
        // The file ends inside a group: it was cut short.
        return std::nullopt;
    }

private:
    void controlWord(GroupState &state, int &toSkip)
    {
        ++m_at; // the backslash
        if (m_at >= m_bytes.size())
            return;
        const char first = m_bytes[m_at];
        if (!isLetter(first)) {
            ++m_at;
            controlSymbol(first, state, toSkip);
            return;
        }
        const qsizetype start = m_at;
        while (m_at < m_bytes.size() && isLetter(m_bytes[m_at]))
            ++m_at;
        const QByteArrayView word = m_bytes.sliced(start, m_at - start);
        std::optional<int> parameter;
        if (m_at < m_bytes.size() && (m_bytes[m_at] == '-' || isDigit(m_bytes[m_at]))) {
            const qsizetype numberStart = m_at;
            ++m_at;
            while (m_at < m_bytes.size() && isDigit(m_bytes[m_at]) && m_at - numberStart < 11)
                ++m_at;
            parameter = number(m_bytes.sliced(numberStart, m_at - numberStart));
        }
        // One space ends a control word and belongs to it.
        if (m_at < m_bytes.size() && m_bytes[m_at] == ' ')
            ++m_at;

        if (toSkip > 0) {
            --toSkip;
            return;
        }
        if (skippedDestinations().contains(std::string_view(word.data(), size_t(word.size())))) {
            flushBytes(state);
            state.skipping = true;
            return;
        }
        if (word == "ansicpg" && parameter) {
            setCodePage(*parameter);
            return;
        }
        if (word == "uc" && parameter) {
            state.fallback = std::max(0, *parameter);
            return;
        }
        if (word == "u" && parameter) {
            flushBytes(state);
            if (!state.skipping)
                m_text.append(QChar(char16_t(*parameter < 0 ? *parameter + 65536 : *parameter)));
            toSkip = state.fallback;
            return;
        }
        if (word == "bin" && parameter) {
            // Binary data carries no text.
            m_at = std::min<qsizetype>(m_bytes.size(), m_at + std::max(0, *parameter));
            return;
        }
        const char16_t *text = nullptr;
        static const struct {
            const char *word;
            const char16_t *text;
        } words[] = {
            {"par", u"\n"},       {"line", u"\n"},       {"sect", u"\n"},     {"page", u"\n"},
            {"row", u"\n"},       {"tab", u"\t"},        {"cell", u"\t"},     {"emdash", u"\u2014"},
            {"endash", u"\u2013"}, {"bullet", u"\u2022"}, {"lquote", u"\u2018"}, {"rquote", u"\u2019"},
            {"ldblquote", u"\u201C"}, {"rdblquote", u"\u201D"}, {"emspace", u"\u2003"},
            {"enspace", u"\u2002"}, {"qmspace", u"\u2005"},
        };
        for (const auto &entry : words)
            if (word == entry.word)
                text = entry.text;
        if (text) {
            flushBytes(state);
            if (!state.skipping)
                m_text.append(QString::fromUtf16(text));
        }
    }

    void controlSymbol(char symbol, GroupState &state, int &toSkip)
    {
        if (symbol == '\'') {
            const std::optional<char> byte = hexByte();
            if (toSkip > 0) {
                --toSkip;
                return;
            }
            if (byte && !state.skipping)
                m_pending.append(*byte);
            return;
        }
        if (toSkip > 0) {
            --toSkip;
            return;
        }
        if (symbol == '*') {
            flushBytes(state);
            state.skipping = true;
            return;
        }
        if (state.skipping)
            return;
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            m_pending.append(symbol);
            break;
        case '\r':
        case '\n':
            flushBytes(state);
            m_text.append(QLatin1Char('\n'));
            break;
        case '~':
            flushBytes(state);
            m_text.append(QChar(0x00A0));
            break;
        case '_':
            flushBytes(state);
            m_text.append(QChar(0x2011));
            break;
        default:
            // \- (optional hyphen), \: (index entry) and the rest add nothing.
            break;
        }
    }

    std::optional<char> hexByte()
    {
        if (m_at + 2 > m_bytes.size())
            return std::nullopt;
        bool ok = false;
        const int value = m_bytes.sliced(m_at, 2).toByteArray().toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        m_at += 2;
        return char(value);
    }

    void setCodePage(int page)
    {
        m_decoder.reset();
        if (page == 65001) {
            m_decoder = std::make_unique<QStringDecoder>(QStringDecoder::Utf8);
            return;
        }
        // 1252, the usual page, is decoded by our own table.
        if (page == 1252)
            return;
        auto decoder = std::make_unique<QStringDecoder>(QByteArray("windows-") + QByteArray::number(page));
        if (!decoder->isValid())
            decoder = std::make_unique<QStringDecoder>(QByteArray("cp") + QByteArray::number(page));
        if (decoder->isValid())
            m_decoder = std::move(decoder);
    }

    // Bytes of the code page are gathered so that a character of two bytes
    // (the East Asian code pages) is decoded whole.
    void flushBytes(const GroupState &)
    {
        if (m_pending.isEmpty())
            return;
        if (m_decoder) {
            m_text.append(m_decoder->decode(m_pending));
        } else {
            bool ascii = true;
        for (const char byte : std::as_const(m_pending))
            ascii = ascii && uchar(byte) < 0x80;
        if (ascii) {
            m_text.append(QLatin1String(m_pending));
            m_pending.clear();
            return;
        }
        for (const char byte : std::as_const(m_pending)) {
                const auto value = uchar(byte);
                m_text.append(QChar(value >= 0x80 && value < 0xA0 ? cp1252High[value - 0x80] : char16_t(value)));
            }
        }
        m_pending.clear();
    }

    // An optional minus and at most ten digits, as the control words take.
    static int number(QByteArrayView digits)
    {
        const bool negative = digits.startsWith('-');
        long long value = 0;
        for (qsizetype i = negative ? 1 : 0; i < digits.size(); ++i)
            value = value * 10 + (digits[i] - '0');
        value = std::clamp<long long>(negative ? -value : value, INT_MIN, INT_MAX);
        return int(value);
    }
    static bool isSpecial(char c) { return c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n'; }
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    QString m_text;
    QByteArray m_pending;
    std::unique_ptr<QStringDecoder> m_decoder;
};

} // namespace

// The text with every half of a surrogate pair that has no other half
// replaced by U+FFFD. \uN writes UTF-16 units one at a time, so a file may
// hold a lone one, which no text file can store.
static QString withoutLoneHalves(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

std::optional<QString> RtfText::read(QByteArrayView bytes)
{
    std::optional<QString> text = Reader(bytes).run();
    if (text)
        *text = withoutLoneHalves(std::move(*text));
    return text;
}

} // namespace velmora
