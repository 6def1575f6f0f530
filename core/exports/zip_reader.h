#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

// Reads a ZIP archive held in memory: its entries in central-directory order
// and their data, stored or deflated. Single-disk archives without the 64-bit
// extension, which is what office documents and our own archives are.
class ZipReader {
public:
    struct Entry {
        QString path;
        // 0 stored, 8 deflated.
        std::uint16_t method = 0;
        std::uint16_t flags = 0;
        std::uint16_t time = 0;
        std::uint16_t date = 0;
        std::uint32_t crc = 0;
        qint64 compressedSize = 0;
        qint64 size = 0;
        qint64 localHeaderOffset = 0;

        bool operator==(const Entry &) const = default;
    };

    // Throws ZipError when the bytes are no archive or its directory is
    // damaged or uses what is not supported.
    explicit ZipReader(QByteArray archive);

    const QList<Entry> &entries() const { return m_entries; }
    // The entry's data, checked against its size and checksum; throws
    // ZipError when it does not match or cannot be inflated.
    QByteArray data(const Entry &entry) const;
    // The data of the first entry named `path`, if any.
    std::optional<QByteArray> file(const QString &path) const;

private:
    QByteArray m_archive;
    QList<Entry> m_entries;
};

} // namespace velmora
