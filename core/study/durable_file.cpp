#include "core/study/durable_file.h"

#include "core/study/platform_error.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

DurableFile::Calls DurableFile::Calls::system()
{
    Calls calls;
    calls.write = [](int fd, const char *data, size_t size) { return ::write(fd, data, size); };
    calls.syncData = [](int fd) { return ::fdatasync(fd); };
    calls.rename = [](const char *from, const char *to) { return ::rename(from, to); };
    calls.syncFolder = [](int fd) { return ::fsync(fd); };
    return calls;
}

DurableFile::DurableFile(const QString &path, Calls calls) : m_path(path), m_calls(std::move(calls))
{
    // A study file that links elsewhere keeps the link: its target is replaced.
    const QFileInfo info(path);
    if (info.isSymLink())
        m_path = info.symLinkTarget();
}

DurableFile::~DurableFile()
{
    cancel();
}

void DurableFile::fail(const QString &what, int error)
{
    const QString description = what + QStringLiteral(": ") + qt_error_string(error);
    cancel();
    throw PlatformError(description);
}

void DurableFile::write(const QByteArray &bytes)
{
    cancel();
    const QFileInfo target(m_path);
    // The temporary file sits beside the file, so the rename never crosses
    // file systems; the leading dot and the suffix keep it out of listings.
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_temporary = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
                      QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
        m_fd = ::open(QFile::encodeName(m_temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && (errno != EEXIST || attempt > 16)) {
            const int error = errno;
            m_temporary.clear();
            fail(QStringLiteral("Creating a file in %1").arg(QDir::toNativeSeparators(target.absolutePath())),
                 error);
        }
    }
    // The new file keeps the old one's permissions.
    struct stat old;
    if (::stat(QFile::encodeName(m_path).constData(), &old) == 0)
        ::fchmod(m_fd, old.st_mode & 07777);

    const char *data = bytes.constData();
    auto left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = m_calls.write(m_fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            const int error = errno;
            fail(QStringLiteral("Writing %1").arg(QDir::toNativeSeparators(m_path)), error);
        }
        // A write that takes nothing would never end; the disk is full.
        if (written == 0)
            fail(QStringLiteral("Writing %1").arg(QDir::toNativeSeparators(m_path)), ENOSPC);
        data += written;
        left -= static_cast<size_t>(written);
    }
    if (m_calls.syncData(m_fd) != 0) {
        const int error = errno;
        fail(QStringLiteral("Writing %1 to the disk").arg(QDir::toNativeSeparators(m_path)), error);
    }
    // Some file systems report a full disk only when the file is closed.
    if (::close(std::exchange(m_fd, -1)) != 0) {
        const int error = errno;
        fail(QStringLiteral("Writing %1").arg(QDir::toNativeSeparators(m_path)), error);
    }
    m_written = true;
}

void DurableFile::commit()
{
    Q_ASSERT(m_written);
    if (!m_written)
        throw PlatformError(QStringLiteral("Nothing was written to %1").arg(QDir::toNativeSeparators(m_path)));
    if (m_calls.rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int error = errno;
        fail(QStringLiteral("Replacing %1").arg(QDir::toNativeSeparators(m_path)), error);
    }
    m_temporary.clear();
    m_written = false;
    // The rename itself reaches the disk only with the folder.
    const QString folder = QFileInfo(m_path).absolutePath();
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        fail(QStringLiteral("Opening %1").arg(QDir::toNativeSeparators(folder)), error);
    }
    const int synced = m_calls.syncFolder(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0)
        fail(QStringLiteral("Writing %1 to the disk").arg(QDir::toNativeSeparators(folder)), error);
}

void DurableFile::cancel()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(std::exchange(m_temporary, QString())).constData());
    m_written = false;
}

void DurableFile::replace(const QString &path, const QByteArray &bytes, Calls calls)
{
    DurableFile file(path, std::move(calls));
    file.write(bytes);
    file.commit();
}

} // namespace velmora
