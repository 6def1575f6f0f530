#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>

namespace velmora {

// Packs named files into one ZIP archive in memory, every entry stored
// uncompressed, with fixed dates so that the same input gives the same bytes.
// The spreadsheet and the project archive are written with it.
class Zip {
public:
    Zip() = delete;

    struct Entry {
        // The name inside the archive: forward slashes, no leading slash.
        QString path;
        QByteArray data;

        bool operator==(const Entry &) const = default;
    };

    // The archive of the entries, in their order. Throws ZipError when the
    // input passes the format's limits (65,535 entries, names of 65,535
    // bytes, 4 GiB) instead of writing fields that wrap.
    static QByteArray stored(const QList<Entry> &entries);
    // The CRC-32 of the ZIP format (ISO-HDLC, reflected 0xEDB88320).
    static std::uint32_t crc32(QByteArrayView bytes);

    struct Internal {
        // The limits `stored` enforces, smaller ones for tests.
        struct Limits {
            qint64 entries = 0xFFFF;
            qint64 bytes = 0xFFFFFFFF;
        };
        static QByteArray stored(const QList<Entry> &entries, Limits limits);
    };
};

} // namespace velmora
