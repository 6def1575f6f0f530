#include "core/exports/zip_reader.h"

#include "core/exports/zip.h"
#include "core/exports/zip_error.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

namespace velmora {

namespace {

std::uint32_t readU16(const QByteArray &bytes, qint64 at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8;
}

std::uint32_t readU32(const QByteArray &bytes, qint64 at)
{
    return readU16(bytes, at) | readU16(bytes, at + 2) << 16;
}

[[noreturn]] void damaged(const QString &what)
{
    throw ZipError(ZipError::Kind::damaged, what);
}

void need(const QByteArray &bytes, qint64 at, qint64 length, const char *what)
{
    if (at < 0 || length < 0 || at + length > bytes.size())
        damaged(QStringLiteral("The %1 runs past the end of the archive.").arg(QLatin1String(what)));
}

QByteArray inflated(QByteArrayView input, qint64 size)
{
    // The size is what the archive claims: the output grows with what the
    // data really inflates to, so a few bytes claiming gigabytes reserve
    // nothing, and inflating stops as soon as the data would outgrow it.
    constexpr qint64 firstReserve = 64 * 1024;
    QByteArray out;
    z_stream stream{};
    // Negative window bits: raw deflate data, as ZIP entries hold it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        damaged(QStringLiteral("The inflater could not start."));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    int result = Z_OK;
    qint64 produced = 0;
    try {
        while (result == Z_OK) {
            if (produced == out.size()) {
                if (produced == size + 1)
                    break; // one byte past the claimed size: too much
                const qint64 grown = std::min(size + 1, std::max(firstReserve, 2 * produced));
                out.resize(grown);
            }
            const qint64 room = std::min<qint64>(out.size() - produced, std::numeric_limits<uInt>::max());
            stream.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
            stream.avail_out = static_cast<uInt>(room);
            result = inflate(&stream, Z_NO_FLUSH);
            produced += room - stream.avail_out;
        }
    } catch (const std::bad_alloc &) {
        inflateEnd(&stream);
        throw ZipError(ZipError::Kind::tooLarge, QStringLiteral("A deflated entry is too large to read."));
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != size)
        damaged(QStringLiteral("A deflated entry does not inflate to its size."));
    out.resize(produced);
    return out;
}

} // namespace

ZipReader::ZipReader(QByteArray archive)
    : m_archive(std::move(archive))
{
    constexpr qint64 endSize = 22;
    // The end record stands last, followed only by a comment of up to 65,535 bytes.
    qint64 end = -1;
    const qint64 lowest = std::max<qint64>(0, m_archive.size() - endSize - 0xFFFF);
    for (qint64 at = m_archive.size() - endSize; at >= lowest; --at) {
        if (readU32(m_archive, at) == 0x06054B50) {
            end = at;
            break;
        }
    }
    if (end < 0)
        throw ZipError(ZipError::Kind::notAnArchive, QStringLiteral("The bytes hold no ZIP directory."));
    if (readU16(m_archive, end + 4) != 0 || readU16(m_archive, end + 6) != 0)
        throw ZipError(ZipError::Kind::unsupported, QStringLiteral("The archive spans several disks."));
    const qint64 count = readU16(m_archive, end + 10);
    const qint64 directorySize = readU32(m_archive, end + 12);
    const qint64 directoryOffset = readU32(m_archive, end + 16);
    // A 64-bit archive puts its locator just before the end record; a count
    // of 65,535 alone is an ordinary full archive.
    if (end >= 20 && readU32(m_archive, end - 20) == 0x07064B50)
        throw ZipError(ZipError::Kind::unsupported, QStringLiteral("The archive uses the 64-bit extension."));
    need(m_archive, directoryOffset, directorySize, "central directory");

    qint64 at = directoryOffset;
    for (qint64 i = 0; i < count; ++i) {
        need(m_archive, at, 46, "central directory");
        if (readU32(m_archive, at) != 0x02014B50)
            damaged(QStringLiteral("A central directory entry has no signature."));
        Entry entry;
        entry.flags = std::uint16_t(readU16(m_archive, at + 8));
        entry.method = std::uint16_t(readU16(m_archive, at + 10));
        entry.time = std::uint16_t(readU16(m_archive, at + 12));
        entry.date = std::uint16_t(readU16(m_archive, at + 14));
        entry.crc = readU32(m_archive, at + 16);
        entry.compressedSize = readU32(m_archive, at + 20);
        entry.size = readU32(m_archive, at + 24);
        const qint64 nameLength = readU16(m_archive, at + 28);
        const qint64 extraLength = readU16(m_archive, at + 30);
        const qint64 commentLength = readU16(m_archive, at + 32);
        entry.localHeaderOffset = readU32(m_archive, at + 42);
        need(m_archive, at + 46, nameLength + extraLength + commentLength, "central directory");
        const QByteArray name = m_archive.mid(at + 46, nameLength);
        // Names without the UTF-8 flag are code page 437; ASCII reads the same.
        entry.path = (entry.flags & 0x0800) ? QString::fromUtf8(name) : QString::fromLatin1(name);
        if (entry.flags & 0x0001)
            throw ZipError(ZipError::Kind::unsupported, QStringLiteral("The entry %1 is encrypted.").arg(entry.path));
        if (entry.method != 0 && entry.method != 8)
            throw ZipError(ZipError::Kind::unsupported,
                           QStringLiteral("The entry %1 uses compression method %2.").arg(entry.path).arg(entry.method));
        m_entries.append(entry);
        at += 46 + nameLength + extraLength + commentLength;
    }
}

QByteArray ZipReader::data(const Entry &entry) const
{
    const qint64 header = entry.localHeaderOffset;
    need(m_archive, header, 30, "local header");
    if (readU32(m_archive, header) != 0x04034B50)
        damaged(QStringLiteral("The local header of %1 has no signature.").arg(entry.path));
    // The local header's own name and extra lengths decide where the data starts.
    const qint64 start = header + 30 + readU16(m_archive, header + 26) + readU16(m_archive, header + 28);
    need(m_archive, start, entry.compressedSize, "entry data");
    const QByteArrayView raw(m_archive.constData() + start, entry.compressedSize);
    QByteArray bytes;
    if (entry.method == 0) {
        if (entry.compressedSize != entry.size)
            damaged(QStringLiteral("The stored entry %1 has two sizes.").arg(entry.path));
        bytes = raw.toByteArray();
    } else {
        bytes = inflated(raw, entry.size);
    }
    if (Zip::crc32(bytes) != entry.crc)
        damaged(QStringLiteral("The entry %1 does not match its checksum.").arg(entry.path));
    return bytes;
}

std::optional<QByteArray> ZipReader::file(const QString &path) const
{
    for (const Entry &entry : m_entries) {
        if (entry.path == path)
            return data(entry);
    }
    return std::nullopt;
}

} // namespace velmora
