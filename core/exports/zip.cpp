#include "core/exports/zip.h"

#include "core/exports/zip_error.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace velmora {

namespace {

void u16(QByteArray &out, std::uint32_t value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void u32(QByteArray &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xFF));
}

constexpr std::uint32_t versionNeeded = 20;
constexpr std::uint32_t utf8Names = 0x0800;
constexpr std::uint32_t dosDate1980 = 0x0021;
constexpr qint64 localHeaderSize = 30;
constexpr qint64 centralHeaderSize = 46;
constexpr qint64 endRecordSize = 22;

} // namespace

std::uint32_t Zip::crc32(QByteArrayView bytes)
{
    // zlib's is the same checksum, many bytes at a time; reading a Word
    // document checks every byte of its text part.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    const auto *data = reinterpret_cast<const Bytef *>(bytes.data());
    for (qsizetype left = bytes.size(); left > 0;) {
        const auto chunk = uInt(std::min<qsizetype>(left, 1 << 30));
        crc = ::crc32(crc, data, chunk);
        data += chunk;
        left -= chunk;
    }
    return std::uint32_t(crc);
}

QByteArray Zip::stored(const QList<Entry> &entries)
{
    return Internal::stored(entries, Internal::Limits{});
}

QByteArray Zip::Internal::stored(const QList<Entry> &entries, Limits limits)
{
    if (entries.size() > limits.entries)
        throw ZipError(ZipError::Kind::tooManyEntries,
                       QStringLiteral("An archive holds at most %1 entries, not %2.").arg(limits.entries).arg(entries.size()));

    // Every size is known before a byte is written, so nothing wraps halfway.
    QList<QByteArray> names;
    names.reserve(entries.size());
    qint64 total = endRecordSize;
    for (const Entry &entry : entries) {
        QByteArray name = entry.path.toUtf8();
        if (name.size() > 0xFFFF)
            throw ZipError(ZipError::Kind::nameTooLong,
                           QStringLiteral("The entry name of %1 bytes is longer than 65535 bytes.").arg(name.size()));
        total += localHeaderSize + centralHeaderSize + 2 * name.size() + entry.data.size();
        names.append(std::move(name));
    }
    if (total > limits.bytes)
        throw ZipError(ZipError::Kind::tooLarge,
                       QStringLiteral("The archive of %1 bytes is larger than %2 bytes.").arg(total).arg(limits.bytes));

    QByteArray out;
    out.reserve(total);
    QByteArray central;
    central.reserve(entries.size() * centralHeaderSize);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray &name = names[i];
        const QByteArray &data = entries[i].data;
        const std::uint32_t crc = crc32(data);
        const auto size = std::uint32_t(data.size());
        const auto offset = std::uint32_t(out.size());

        u32(out, 0x04034B50);
        u16(out, versionNeeded);
        u16(out, utf8Names);
        u16(out, 0); // stored
        u16(out, 0); // 00:00:00
        u16(out, dosDate1980);
        u32(out, crc);
        u32(out, size);
        u32(out, size);
        u16(out, std::uint32_t(name.size()));
        u16(out, 0);
        out.append(name);
        out.append(data);

        u32(central, 0x02014B50);
        u16(central, versionNeeded); // made by: 2.0, MS-DOS attributes
        u16(central, versionNeeded);
        u16(central, utf8Names);
        u16(central, 0);
        u16(central, 0);
        u16(central, dosDate1980);
        u32(central, crc);
        u32(central, size);
        u32(central, size);
        u16(central, std::uint32_t(name.size()));
        u16(central, 0); // extra
        u16(central, 0); // comment
        u16(central, 0); // disk
        u16(central, 0); // internal attributes
        u32(central, 0); // external attributes
        u32(central, offset);
        central.append(name);
    }

    const auto centralOffset = std::uint32_t(out.size());
    out.append(central);
    u32(out, 0x06054B50);
    u16(out, 0);
    u16(out, 0);
    u16(out, std::uint32_t(entries.size()));
    u16(out, std::uint32_t(entries.size()));
    u32(out, std::uint32_t(central.size()));
    u32(out, centralOffset);
    u16(out, 0);
    return out;
}

} // namespace velmora
