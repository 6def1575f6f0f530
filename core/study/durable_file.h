#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/types.h>

namespace velmora {

// Replaces a file's whole content so that the file is at every moment the old
// content or the whole new one, and counts as written only once every byte is
// on the disk: the new bytes go to a temporary file beside it, every write is
// checked, the data is synced, the temporary file is renamed over the file
// and the folder is synced after the rename. Any failure before the rename
// leaves the old file as it was and throws PlatformError with the system's
// description; nothing is left behind.
class DurableFile {
public:
    // The system calls used, so that tests can make any of them fail.
    struct Calls {
        std::function<ssize_t(int fd, const char *data, size_t size)> write;
        std::function<int(int fd)> syncData;
        std::function<int(const char *from, const char *to)> rename;
        std::function<int(int fd)> syncFolder;

        static Calls system();
    };

    // Writes to a file that links elsewhere write its target.
    explicit DurableFile(const QString &path, Calls calls = Calls::system());
    ~DurableFile();
    DurableFile(const DurableFile &) = delete;
    DurableFile &operator=(const DurableFile &) = delete;

    // Writes and syncs the new content into the temporary file.
    void write(const QByteArray &bytes);
    // Puts the written content in place and syncs the folder.
    void commit();
    // Drops the temporary file; the old file stays.
    void cancel();

    // write, then commit.
    static void replace(const QString &path, const QByteArray &bytes, Calls calls = Calls::system());

private:
    [[noreturn]] void fail(const QString &what, int error);

    QString m_path;
    QString m_temporary;
    Calls m_calls;
    int m_fd = -1;
    bool m_written = false;
};

} // namespace velmora
