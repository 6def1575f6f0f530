#pragma once

#include <QByteArray>
#include <QString>

namespace velmora::testing_support {

// While one lives, every study write fails as on a full disk.
class FailingDisk {
public:
    FailingDisk();
    ~FailingDisk();
    FailingDisk(const FailingDisk &) = delete;
    FailingDisk &operator=(const FailingDisk &) = delete;
};

// A file's bytes, empty when it cannot be read.
QByteArray bytesOf(const QString &path);

} // namespace velmora::testing_support
