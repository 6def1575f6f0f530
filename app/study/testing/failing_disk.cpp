#include "app/study/testing/failing_disk.h"

#include "app/study/study_writer.h"

#include <QFile>

#include <cerrno>

namespace velmora::testing_support {

FailingDisk::FailingDisk()
{
    DurableFile::Calls calls = DurableFile::Calls::system();
    calls.write = [](int, const char *, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    StudyWriter::Internal::useCalls(calls);
}

FailingDisk::~FailingDisk()
{
    StudyWriter::Internal::useCalls(std::nullopt);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace velmora::testing_support
