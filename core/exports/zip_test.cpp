#include "core/exports/zip.h"

#include "core/exports/testing/external_tool.h"
#include "core/exports/zip_error.h"
#include "core/exports/zip_reader.h"
#include "core/test_support/test_paths.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing_support::runOnFile;

std::uint32_t u16At(const QByteArray &bytes, qsizetype at)
{
    return std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8;
}

std::uint32_t u32At(const QByteArray &bytes, qsizetype at)
{
    return u16At(bytes, at) | u16At(bytes, at + 2) << 16;
}

template <typename F>
ZipError::Kind failureOf(F &&f)
{
    try {
        f();
    } catch (const ZipError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "no ZipError";
    return ZipError::Kind::damaged;
}

TEST(ZipCrc, StandardCheckValues)
{
    EXPECT_EQ(Zip::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Zip::crc32(QByteArray()), 0u);
    EXPECT_EQ(Zip::crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(ZipStored, EmptyArchiveIsTheEndRecordAlone)
{
    const QByteArray expected = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    EXPECT_EQ(Zip::stored({}), expected);
}

TEST(ZipStored, HeadersAndDirectoryFollowTheFormat)
{
    const QString name = QStringLiteral("sources/Zoë.txt"); // 15 characters, 16 bytes
    const QByteArray first = "first data";
    const QList<Zip::Entry> entries{{QStringLiteral("a.xml"), first}, {name, QByteArray()}, {QStringLiteral("a.xml"), "again"}};
    const QByteArray zip = Zip::stored(entries);

    // The local header of the first entry, field by field.
    EXPECT_EQ(u32At(zip, 0), 0x04034B50u);
    EXPECT_EQ(u16At(zip, 4), 20u);
    EXPECT_EQ(u16At(zip, 6), 0x0800u);
    EXPECT_EQ(u16At(zip, 8), 0u);
    EXPECT_EQ(u16At(zip, 10), 0u);
    EXPECT_EQ(u16At(zip, 12), 0x0021u);
    EXPECT_EQ(u32At(zip, 14), Zip::crc32(first));
    EXPECT_EQ(u32At(zip, 18), std::uint32_t(first.size()));
    EXPECT_EQ(u32At(zip, 22), std::uint32_t(first.size()));
    EXPECT_EQ(u16At(zip, 26), 5u);
    EXPECT_EQ(zip.mid(30, 5), "a.xml");
    EXPECT_EQ(zip.mid(35, first.size()), first);

    // The second entry starts after the first's header, name and data; its
    // name length counts bytes; empty data has CRC 0 and sizes 0.
    const qsizetype second = 30 + 5 + first.size();
    EXPECT_EQ(u32At(zip, second), 0x04034B50u);
    EXPECT_EQ(u16At(zip, second + 26), 16u);
    EXPECT_EQ(u32At(zip, second + 14), 0u);
    EXPECT_EQ(u32At(zip, second + 18), 0u);

    const qsizetype end = zip.size() - 22;
    EXPECT_EQ(u32At(zip, end), 0x06054B50u);
    EXPECT_EQ(u16At(zip, end + 8), 3u);
    EXPECT_EQ(u16At(zip, end + 10), 3u);
    const qsizetype directory = u32At(zip, end + 16);
    EXPECT_EQ(u32At(zip, end + 12), std::uint32_t(end - directory));
    EXPECT_EQ(u32At(zip, directory), 0x02014B50u);
    EXPECT_EQ(u16At(zip, directory + 4), 20u);
    EXPECT_EQ(u32At(zip, directory + 42), 0u);

    // Our reader sees the same entries in order, duplicates included.
    const ZipReader reader(zip);
    ASSERT_EQ(reader.entries().size(), 3);
    EXPECT_EQ(reader.entries()[1].path, name);
    EXPECT_EQ(reader.entries()[1].localHeaderOffset, second);
    EXPECT_EQ(reader.entries()[2].path, QStringLiteral("a.xml"));
    for (qsizetype i = 0; i < entries.size(); ++i)
        EXPECT_EQ(reader.data(reader.entries()[i]), entries[i].data);

    // Another program agrees: every entry tests, listed in input order,
    // stored and dated 1 January 1980 at midnight.
    const auto test = runOnFile(QStringLiteral("unzip"), {QStringLiteral("-t"), QStringLiteral("%FILE%")}, zip, QStringLiteral("a.zip"));
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
    const auto listing = runOnFile(QStringLiteral("unzip"), {QStringLiteral("-v"), QStringLiteral("%FILE%")}, zip, QStringLiteral("a.zip"));
    ASSERT_EQ(listing.exitCode, 0) << listing.output.toStdString();
    EXPECT_EQ(listing.output.count(QLatin1String("Stored")), 3) << listing.output.toStdString();
    EXPECT_EQ(listing.output.count(QLatin1String("1980-01-01 00:00")), 3) << listing.output.toStdString();
    const qsizetype at = listing.output.indexOf(QLatin1String("a.xml"));
    // unzip may print the non-ASCII letter otherwise, depending on the locale.
    const qsizetype middle = listing.output.indexOf(QLatin1String("sources/Zo"));
    EXPECT_LT(at, middle);
    EXPECT_LT(middle, listing.output.lastIndexOf(QLatin1String("a.xml")));
}

TEST(ZipStored, FailsAtTheFormatsLimitsInsteadOfWrapping)
{
    QList<Zip::Entry> many(0xFFFF, Zip::Entry{QStringLiteral("x"), QByteArray()});
    const QByteArray full = Zip::stored(many);
    EXPECT_EQ(ZipReader(full).entries().size(), 0xFFFF);
    many.append({QStringLiteral("one more"), QByteArray()});
    EXPECT_EQ(failureOf([&] { Zip::stored(many); }), ZipError::Kind::tooManyEntries);

    EXPECT_EQ(failureOf([] { Zip::stored({{QString(0x10000, QLatin1Char('n')), QByteArray()}}); }), ZipError::Kind::nameTooLong);
    EXPECT_NO_THROW(Zip::stored({{QString(0xFFFF, QLatin1Char('n')), QByteArray()}}));

    // The size limit counts headers, names, data and the directory: an
    // archive of exactly the limit is written, one byte more is refused.
    const QList<Zip::Entry> one{{QStringLiteral("a"), QByteArray(100, 'd')}};
    const qint64 size = Zip::stored(one).size();
    EXPECT_EQ(Zip::Internal::stored(one, {0xFFFF, size}).size(), size);
    EXPECT_EQ(failureOf([&] { Zip::Internal::stored(one, {0xFFFF, size - 1}); }), ZipError::Kind::tooLarge);
}

TEST(ZipReader, ReadsDeflatedArchivesOfOtherPrograms)
{
    // Written by Python's zipfile: one deflated entry, one stored with a UTF-8 name.
    QFile file(testing_support::fixturePath(QStringLiteral("core/exports/testdata/deflated.zip")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ZipReader reader(file.readAll());
    ASSERT_EQ(reader.entries().size(), 2);
    EXPECT_EQ(reader.entries()[0].method, 8);
    EXPECT_EQ(reader.file(QStringLiteral("notes/a.txt")), QByteArray("Rest comes in pieces. ").repeated(40));
    EXPECT_EQ(reader.file(QString::fromUtf8("ü.txt")), QByteArray("stored"));
    EXPECT_EQ(reader.file(QStringLiteral("missing")), std::nullopt);
}

TEST(ZipReader, RefusesWhatIsDamaged)
{
    const QByteArray zip = Zip::stored({{QStringLiteral("a.txt"), "some words"}});
    QByteArray flipped = zip;
    flipped[30 + 5] = 'S'; // first byte of the data
    QByteArray cut = zip;
    cut.remove(10, 8);
    const struct {
        const char *name;
        QByteArray bytes;
        ZipError::Kind kind;
    } cases[] = {
        {"no archive at all", QByteArray("plain text"), ZipError::Kind::notAnArchive},
        {"data that fails its checksum", flipped, ZipError::Kind::damaged},
        {"a directory that points past the end", cut, ZipError::Kind::damaged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf([&] {
                      const ZipReader reader(c.bytes);
                      for (const auto &entry : reader.entries())
                          reader.data(entry);
                  }),
                  c.kind);
    }
}

void setU32(QByteArray &bytes, qsizetype at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i) & 0xFF);
}

// Reads the archive's first entry with 1 GiB of address space to spare, as
// on a small machine, and exits 0 when the reader calls the entry damaged.
[[noreturn]] void readFirstWithLittleMemory(const QByteArray &zip)
{
    long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
    const rlimit memory{limit, limit};
    setrlimit(RLIMIT_AS, &memory);
    const ZipReader reader(zip);
    try {
        reader.data(reader.entries().first());
    } catch (const ZipError &error) {
        std::_Exit(error.kind() == ZipError::Kind::damaged ? 0 : 2);
    }
    std::_Exit(3);
}

TEST(ZipReader, AnEntryClaimingMoreThanItsDataCanHoldIsDamagedNotAnAllocation)
{
    // A small archive whose one deflated entry claims 4 GiB less a byte.
    QByteArray zip = Zip::stored({{QStringLiteral("a.txt"), "some words"}});
    const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    zip[8] = 8;
    zip[central + 10] = 8;
    setU32(zip, 22, 0xFFFFFFFF);
    setU32(zip, central + 24, 0xFFFFFFFF);
    // The reader must not reserve what the entry claims before it has
    // inflated anything.
    EXPECT_EXIT(readFirstWithLittleMemory(zip), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace velmora
