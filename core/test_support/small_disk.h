#pragma once

#include <QString>
#include <QTemporaryDir>

namespace velmora::testing_support {

// A real file system of a few kilobytes (tmpfs) mounted in a test-made
// folder, for writes that meet a full disk. Mounting needs root; a test that
// cannot mount skips.
class SmallDisk {
public:
    explicit SmallDisk(qint64 kilobytes = 64);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    // Why it could not be mounted.
    const QString &problem() const { return m_problem; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Takes all the room left, so that the next write of any size fails.
    void fill();
    // Gives the room back.
    void free();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_problem;
};

} // namespace velmora::testing_support

// Skips the test when the disk could not be mounted.
#define VELMORA_REQUIRE_MOUNT(disk)                                                                                   \
    if (!(disk).mounted())                                                                                            \
    GTEST_SKIP() << "A small disk cannot be mounted here: " << (disk).problem().toStdString()
