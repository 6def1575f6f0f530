#pragma once

#include <QString>

#include <stdexcept>

namespace velmora {

// Why an archive could not be written or read.
//  - tooManyEntries: more than 65,535 entries, the most the format counts.
//  - nameTooLong: an entry's name of more than 65,535 bytes.
//  - tooLarge: an entry or the archive would reach 4 GiB, past the format's
//    32-bit sizes and offsets; or an entry read inflates to more than memory
//    holds.
//  - notAnArchive: the bytes hold no end-of-central-directory record.
//  - damaged: a record runs past the end, or an entry's data does not match
//    its checksum or size.
//  - unsupported: an entry uses a method other than stored or deflated, is
//    encrypted, or the archive spans disks or uses the 64-bit extension.
class ZipError : public std::runtime_error {
public:
    enum class Kind { tooManyEntries, nameTooLong, tooLarge, notAnArchive, damaged, unsupported };

    ZipError(Kind kind, const QString &description)
        : std::runtime_error(description.toStdString()), m_kind(kind), m_description(description) {}

    Kind kind() const { return m_kind; }
    QString description() const { return m_description; }

private:
    Kind m_kind;
    QString m_description;
};

} // namespace velmora
