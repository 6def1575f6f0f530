#include "platform/embedding/translation_dictionary.h"

#include "core/study/text_kit.h"
#include "platform/embedding/function_words.h"
#include "platform/embedding/in_slices.h"
#include "platform/embedding/word_tables.h"

#include <QFile>
#include <QHash>

#include <thread>
#include <unordered_map>

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace velmora {

// The numbers of the index are written in base 64, most significant digit
// first; nullopt for anything else.
static std::optional<quint64> base64Number(QByteArrayView digits)
{
    if (digits.isEmpty() || digits.size() > 10)
        return std::nullopt;
    quint64 out = 0;
    for (char c : digits) {
        quint64 digit = 0;
        if (c >= 'A' && c <= 'Z')
            digit = quint64(c - 'A');
        else if (c >= 'a' && c <= 'z')
            digit = quint64(c - 'a') + 26;
        else if (c >= '0' && c <= '9')
            digit = quint64(c - '0') + 52;
        else if (c == '+')
            digit = 62;
        else if (c == '/')
            digit = 63;
        else
            return std::nullopt;
        out = out * 64 + digit;
    }
    return out;
}

// One entry to read: where it is, whose it is and which of its senses.
struct Wanted {
    quint64 offset = 0;
    quint64 length = 0;
    quint32 headword = 0;
    int sense = 0;
};

// How the entries are stored: plain; gzip-compressed in one stream; or
// compressed as dictzip does, in chunks of `chunkLength` bytes each flushed
// so that it inflates on its own, with where each chunk starts in the file.
struct Storage {
    enum Kind { plain, gzip, chunked } kind = plain;
    quint64 chunkLength = 0;
    std::vector<qint64> chunkStarts;

    // The first place at or before `offset` from which the text can be read.
    quint64 readableFrom(quint64 offset) const
    {
        switch (kind) {
        case plain:
            return offset;
        case gzip:
            return 0;
        case chunked:
            return std::min<quint64>(offset / chunkLength, chunkStarts.size() - 1) * chunkLength;
        }
        return 0;
    }
};

static quint32 littleEndian16(QByteArrayView bytes, qsizetype at)
{
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8;
}

// Reads the gzip header's "RA" field, which lists the compressed size of
// every chunk.
static Storage storageOf(QFile &file)
{
    const QByteArray head = file.peek(1 << 17);
    Storage out;
    if (head.size() < 10 || quint8(head[0]) != 0x1f || quint8(head[1]) != 0x8b)
        return out;
    out.kind = Storage::gzip;
    const char flags = head[3];
    if (!(flags & 4) || head.size() < 12)
        return out;
    const qsizetype extraEnd = 12 + qsizetype(littleEndian16(head, 10));
    if (extraEnd > head.size())
        return out;
    std::vector<quint32> sizes;
    for (qsizetype at = 12; at + 4 <= extraEnd;) {
        const qsizetype length = qsizetype(littleEndian16(head, at + 2));
        if (head[at] == 'R' && head[at + 1] == 'A' && length >= 6 && at + 4 + length <= extraEnd) {
            out.chunkLength = littleEndian16(head, at + 6);
            const qsizetype count = qsizetype(littleEndian16(head, at + 8));
            for (qsizetype i = 0; i < count && 6 + 2 * (i + 1) <= length; ++i)
                sizes.push_back(littleEndian16(head, at + 10 + 2 * i));
        }
        at += 4 + length;
    }
    // The file name, the comment and the header's check come after.
    qsizetype start = extraEnd;
    for (const char flag : {char(8), char(16)})
        if (flags & flag) {
            const qsizetype zero = head.indexOf('\0', start);
            if (zero < 0)
                return out;
            start = zero + 1;
        }
    if (flags & 2)
        start += 2;
    if (sizes.empty() || out.chunkLength == 0)
        return out;
    out.kind = Storage::chunked;
    for (quint32 size : sizes) {
        out.chunkStarts.push_back(start);
        start += qsizetype(size);
    }
    return out;
}

// The entries' text from a place `Storage::readableFrom` gave on, a piece
// at a time; false at the end or on an error.
class EntryStream {
public:
    EntryStream(const QString &path, const Storage &storage, quint64 from)
        : m_file(path)
        , m_storage(storage)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return;
        switch (storage.kind) {
        case Storage::plain:
            m_file.seek(qint64(from));
            break;
        case Storage::gzip:
            m_inflating = inflateInit2(&m_stream, 16 + MAX_WBITS) == Z_OK;
            break;
        case Storage::chunked:
            // A chunk's raw deflate data goes on into the next.
            m_file.seek(storage.chunkStarts[size_t(from / storage.chunkLength)]);
            m_inflating = inflateInit2(&m_stream, -MAX_WBITS) == Z_OK;
            break;
        }
    }
    ~EntryStream()
    {
        if (m_inflating)
            inflateEnd(&m_stream);
    }
    EntryStream(const EntryStream &) = delete;
    EntryStream &operator=(const EntryStream &) = delete;

    bool more(QByteArray &to)
    {
        if (!m_file.isOpen())
            return false;
        if (m_storage.kind == Storage::plain) {
            const QByteArray piece = m_file.read(pieceSize);
            to.append(piece);
            return !piece.isEmpty();
        }
        if (!m_inflating || m_ended)
            return false;
        const qsizetype before = to.size();
        while (to.size() == before) {
            if (m_stream.avail_in == 0) {
                m_input = m_file.read(pieceSize);
                if (m_input.isEmpty())
                    return false;
                m_stream.next_in = reinterpret_cast<Bytef *>(m_input.data());
                m_stream.avail_in = uInt(m_input.size());
            }
            const qsizetype at = to.size();
            to.resize(at + pieceSize);
            m_stream.next_out = reinterpret_cast<Bytef *>(to.data() + at);
            m_stream.avail_out = uInt(pieceSize);
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            to.resize(at + pieceSize - qsizetype(m_stream.avail_out));
            if (result == Z_STREAM_END) {
                m_ended = true;
                break;
            }
            if (result != Z_OK && result != Z_BUF_ERROR)
                return false;
        }
        return to.size() > before;
    }

private:
    static constexpr qsizetype pieceSize = 1 << 18;
    QFile m_file;
    const Storage &m_storage;
    QByteArray m_input;
    z_stream m_stream{};
    bool m_inflating = false;
    bool m_ended = false;
};

// Calls `take` with each English content word of a line of translations
// ("rental <n>, rental fee <n>", "flat <n> [Br.] , apartment <n> [Am.] apt.,
// /ˈapt/"), lower case, leaving out the word classes, regions, notes,
// pronunciations and abbreviations. Works on the UTF-8 bytes: there are
// hundreds of thousands of lines, nearly all ASCII.
template <typename Take>
static void eachTranslationWord(QByteArrayView line, Take take)
{
    QByteArray word;
    bool wide = false;
    char closing = 0;
    auto flush = [&](bool abbreviated) {
        if (!abbreviated && word.size() > 1)
            take(word, wide);
        word.clear();
        wide = false;
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (closing) {
            if (c == closing)
                closing = 0;
            continue;
        }
        if (c == '<' || c == '[' || c == '(' || c == '{' || (c == '/' && (i == 0 || line[i - 1] == ' '))) {
            flush(false);
            closing = c == '<' ? '>' : c == '[' ? ']' : c == '(' ? ')' : c == '{' ? '}' : '/';
            continue;
        }
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c == '\'' && !word.isEmpty())) {
            word.append(c >= 'A' && c <= 'Z' ? char(c + 32) : c);
            continue;
        }
        // Letters beyond ASCII ("café"), lowered when the word is kept.
        if (quint8(c) >= 0x80) {
            word.append(c);
            wide = true;
            continue;
        }
        flush(c == '.');
    }
    flush(false);
}

// One sense's word, found while reading: whose, which sense, which word,
// and whether the entry writes its headword with a capital (a noun).
struct Found {
    quint32 headword = 0;
    int sense = 0;
    quint32 word = 0;
    bool capital = false;
};

// Whether UTF-8 text opens with a capital letter, in German's letters.
static bool opensWithCapital(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    if (text[0] >= 'A' && text[0] <= 'Z')
        return true;
    // Ä, Ö and Ü.
    return text.size() > 1 && quint8(text[0]) == 0xc3
        && (quint8(text[1]) == 0x84 || quint8(text[1]) == 0x96 || quint8(text[1]) == 0x9c);
}

// What one reader found in its run of entries, its words numbered in the
// order it met them.
struct Part {
    std::vector<std::pair<QByteArray, bool>> words;
    std::vector<Found> found;
};

// Reads a run of entries, in order of offset, keeping only what is still to
// be read.
static Part readPart(const QString &path, const Storage &storage, const Wanted *begin, const Wanted *end)
{
    Part out;
    if (begin == end)
        return out;
    std::unordered_map<quint64, quint32> numbers;
    quint64 windowStart = storage.readableFrom(begin->offset);
    EntryStream stream(path, storage, windowStart);
    QByteArray window;
    for (const Wanted *entry = begin; entry != end; ++entry) {
        if (entry->offset < windowStart)
            break;
        while (windowStart + quint64(window.size()) < entry->offset + entry->length && stream.more(window)) {
        }
        if (windowStart + quint64(window.size()) < entry->offset + entry->length)
            break;
        const QByteArrayView body =
            QByteArrayView(window).sliced(qsizetype(entry->offset - windowStart), qsizetype(entry->length));
        const qsizetype first = body.indexOf('\n');
        const bool capital = opensWithCapital(body);
        if (first >= 0) {
            qsizetype second = body.indexOf('\n', first + 1);
            if (second < 0)
                second = body.size();
            eachTranslationWord(body.sliced(first + 1, second - first - 1), [&](const QByteArray &word, bool wide) {
                const auto [number, added] = numbers.try_emplace(TranslationTable::key(word), quint32(out.words.size()));
                if (added)
                    out.words.emplace_back(word, wide);
                out.found.push_back({entry->headword, entry->sense, number->second, capital});
            });
        }
        // Let go of what no later entry needs, a large piece at a time.
        const quint64 next = entry + 1 != end ? (entry + 1)->offset : windowStart + quint64(window.size());
        if (next - windowStart > (1u << 22)) {
            window.remove(0, qsizetype(next - windowStart));
            windowStart = next;
        }
    }
    return out;
}

TranslationDictionary::TranslationDictionary(const QString &indexPath, const QString &dataPath)
{
    QFile index(indexPath);
    if (!index.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = index.readAll();
    index.close();

    // The index names each sense of a headword in turn, lower case; the
    // first few senses of one-word headwords are read, to find the first of
    // each spelling.
    std::unordered_map<quint64, quint32> headwordNumbers;
    headwordNumbers.reserve(1 << 19);
    std::vector<quint64> headwordKeys;
    std::vector<int> sensesSeen;
    std::vector<Wanted> wanted;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = QByteArrayView(text).sliced(from, end - from);
        from = end + 1;
        const qsizetype tab = line.indexOf('\t');
        const qsizetype secondTab = tab < 0 ? -1 : line.indexOf('\t', tab + 1);
        if (tab <= 0 || secondTab < 0)
            continue;
        const QByteArrayView word = line.first(tab);
        // Phrases never match a single word of a text, and the database's
        // own entries ("00-database-info") are no words.
        if (word.contains(' ') || word.startsWith("00-database") || word.startsWith("00database"))
            continue;
        const auto offset = base64Number(line.sliced(tab + 1, secondTab - tab - 1));
        const auto length = base64Number(line.sliced(secondTab + 1).trimmed());
        if (!offset || !length)
            continue;
        const quint64 key = TranslationTable::key(word);
        const auto [number, added] = headwordNumbers.try_emplace(key, quint32(headwordKeys.size()));
        if (added) {
            headwordKeys.push_back(key);
            sensesSeen.push_back(0);
        }
        const int sense = sensesSeen[number->second]++;
        if (sense < sensesScanned)
            wanted.push_back({*offset, *length, number->second, sense});
    }
    if (wanted.empty())
        return;
    headwordNumbers = {};
    std::sort(wanted.begin(), wanted.end(),
              [](const Wanted &a, const Wanted &b) { return a.offset < b.offset; });

    // Every wanted entry's translations, reading the entries once, in order
    // of offset, in a few runs side by side where the storage lets a reader
    // start midway: inflating takes most of the time.
    Storage storage;
    {
        QFile data(dataPath);
        if (!data.open(QIODevice::ReadOnly))
            return;
        storage = storageOf(data);
    }
    const size_t readers = storage.kind == Storage::gzip
        ? 1
        : std::clamp<size_t>(size_t(std::max(1u, std::thread::hardware_concurrency())), 1, maxReaders);
    std::vector<Part> parts(readers);
    inSlices(qsizetype(readers), 1, [&](qsizetype first, qsizetype last) {
        for (auto r = size_t(first); r < size_t(last); ++r)
            parts[r] = readPart(dataPath, storage, wanted.data() + wanted.size() * r / readers,
                                wanted.data() + wanted.size() * (r + 1) / readers);
    });
    std::unordered_map<quint64, quint32> vocabulary;
    std::vector<Found> found;
    for (Part &part : parts) {
        std::vector<quint32> numbers;
        numbers.reserve(part.words.size());
        for (const auto &[word, wide] : part.words) {
            const auto [id, added] = vocabulary.try_emplace(TranslationTable::key(word), quint32(m_table.vocabulary().size()));
            if (added)
                m_table.vocabulary().append(wide ? TextKit::toLower(QString::fromUtf8(word)) : QString::fromUtf8(word));
            numbers.push_back(id->second);
        }
        for (Found f : part.found) {
            f.word = numbers[f.word];
            found.push_back(f);
        }
        part = {};
    }

    // The words that say nothing of a meaning, and the words that are no
    // words ("…"), are dropped once per word rather than once per sense.
    const QStringList &words = m_table.vocabulary();
    std::vector<bool> content(size_t(words.size()));
    for (qsizetype w = 0; w < words.size(); ++w) {
        const QString &word = words[w];
        bool letters = true;
        for (QChar c : word)
            letters = letters && (c.isLetter() || c == u'\'');
        content[size_t(w)] = letters && !FunctionWords::contains(QStringLiteral("en"), word);
    }

    // Each headword's words in order of sense, each once, from the first
    // senses of each spelling: the words found gathered per headword (they
    // came in order of offset), then each headword's few put in order of
    // sense.
    std::vector<quint32> firstOf(headwordKeys.size() + 1, 0);
    for (const Found &f : found)
        ++firstOf[f.headword + 1];
    for (size_t h = 0; h < headwordKeys.size(); ++h)
        firstOf[h + 1] += firstOf[h];
    std::vector<Found> gathered(found.size());
    {
        std::vector<quint32> next(firstOf.begin(), firstOf.end() - 1);
        for (const Found &f : found)
            gathered[next[f.headword]++] = f;
    }
    found = {};
    for (size_t h = 0; h < headwordKeys.size(); ++h) {
        const auto from = gathered.begin() + std::ptrdiff_t(firstOf[h]);
        const auto to = gathered.begin() + std::ptrdiff_t(firstOf[h + 1]);
        std::stable_sort(from, to, [](const Found &a, const Found &b) { return a.sense < b.sense; });
        m_table.begin(headwordKeys[h]);
        // How many senses of each spelling came before, and the sense being
        // counted.
        int senses[2] = {0, 0};
        int current[2] = {-1, -1};
        for (auto f = from; f != to; ++f) {
            const int spelling = f->capital ? 1 : 0;
            if (f->sense != current[spelling]) {
                current[spelling] = f->sense;
                ++senses[spelling];
            }
            if (senses[spelling] <= sensesRead && content[f->word])
                m_table.add(f->word);
        }
        m_table.end();
    }
    m_table.finish();
}

// The dictionaries into English the system may have, per primary language.
static const QHash<QString, QStringList> &dictionaryNames()
{
    static const QHash<QString, QStringList> names = {
        {QStringLiteral("de"), {"deu-eng"}},
    };
    return names;
}

bool TranslationDictionary::mayTranslate(const QString &primary)
{
    return dictionaryNames().contains(primary);
}

const TranslationDictionary *TranslationDictionary::forLanguage(const QString &primary)
{
    return WordTables::firstInstalled<TranslationDictionary>(primary, dictionaryNames(), [](const QString &name) {
        const QString path = QStringLiteral("/usr/share/dictd/freedict-") + name;
        QString data = path + QStringLiteral(".dict.dz");
        if (!QFile::exists(data))
            data = path + QStringLiteral(".dict");
        return std::make_shared<const TranslationDictionary>(path + QStringLiteral(".index"), data);
    });
}

QStringList TranslationDictionary::translations(const QString &lowerCaseWord) const
{
    return m_table.translations(lowerCaseWord);
}

} // namespace velmora
