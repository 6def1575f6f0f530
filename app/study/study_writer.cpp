#include "app/study/study_writer.h"

#include "core/study/platform_error.h"

#include <QCryptographicHash>
#include <QFile>

#include <exception>

#include <sys/stat.h>

namespace velmora {

static QMutex s_callsLock;
// guarded by s_callsLock
static std::optional<DurableFile::Calls> s_calls;

void StudyWriter::Internal::useCalls(std::optional<DurableFile::Calls> calls)
{
    QMutexLocker locker(&s_callsLock);
    s_calls = std::move(calls);
}

static DurableFile::Calls currentCalls()
{
    QMutexLocker locker(&s_callsLock);
    return s_calls ? *s_calls : DurableFile::Calls::system();
}

StudyWriter::StudyWriter(QString path, StudyFile onDisk, bool readOnly)
    : m_path(std::move(path)), m_readOnly(readOnly), m_onDisk(std::move(onDisk))
{
    m_pool.setMaxThreadCount(1);
    // The one thread stays for the controller's life: a save is never
    // slowed by starting a thread.
    m_pool.setExpiryTimeout(-1);
    // The file as it is when the study opens, taken before any write.
    m_pool.start([this] {
        m_stamp = stampOf(m_path);
        if (m_stamp.exists)
            m_written = std::move(m_onDisk);
        m_onDisk = StudyFile{};
    });
}

StudyWriter::~StudyWriter()
{
    waitForDone();
}

void StudyWriter::waitForDone()
{
    m_pool.waitForDone();
}

QFuture<StudyWriter::Result> StudyWriter::write(const StudyFile &study)
{
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    bool start = false;
    {
        QMutexLocker locker(&m_queueLock);
        m_waiting = study;
        ++m_generation;
        m_waitingPromises.push_back(std::move(promise));
        if (!m_running) {
            m_running = true;
            start = true;
        }
    }
    if (start)
        m_pool.start([this] { run(); });
    return future;
}

void StudyWriter::run()
{
    for (;;) {
        std::optional<StudyFile> study;
        std::vector<std::shared_ptr<QPromise<Result>>> promises;
        quint64 generation = 0;
        {
            QMutexLocker locker(&m_queueLock);
            if (!m_waiting) {
                m_running = false;
                return;
            }
            study.swap(m_waiting);
            promises.swap(m_waitingPromises);
            generation = m_generation;
        }
        Result result = writeOne(*study);
        result.generation = generation;
        // Release the value before waking the callers, so the main thread's
        // study is no longer shared with it.
        study.reset();
        for (const auto &promise : promises) {
            promise->addResult(result);
            promise->finish();
        }
    }
}

StudyWriter::Stamp StudyWriter::stampOf(const QString &path, const QByteArray *knownBytes)
{
    Stamp stamp;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = qint64(info.st_size);
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
    if (knownBytes) {
        stamp.hash = QCryptographicHash::hash(*knownBytes, QCryptographicHash::Sha256);
    } else {
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
            stamp.hash = hash.result();
    }
    return stamp;
}

bool StudyWriter::stillOurs() const
{
    const QString &path = m_path;
    struct stat info;
    const bool exists = ::stat(QFile::encodeName(path).constData(), &info) == 0;
    if (exists != m_stamp.exists)
        return false;
    if (!exists)
        return true;
    const qint64 modified = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
    if (qint64(info.st_size) == m_stamp.size && modified == m_stamp.modified)
        return true;
    // Touched, or copied back as it was: the same bytes are still ours.
    return qint64(info.st_size) == m_stamp.size && stampOf(path).hash == m_stamp.hash;
}

StudyWriter::Result StudyWriter::writeOne(const StudyFile &study)
{
    if (isRemoved())
        return {Outcome::skipped, 0, {}};
    if (m_written && *m_written == study)
        return {Outcome::unchanged, 0, {}};
    if (m_readOnly)
        return {Outcome::readOnly, 0, {}};
    QByteArray bytes;
    try {
        bytes = study.encode();
    } catch (const std::exception &error) {
        return {Outcome::failed, 0, QString::fromUtf8(error.what())};
    }
    DurableFile file(m_path, currentCalls());
    try {
        file.write(bytes);
    } catch (const PlatformError &error) {
        return {Outcome::failed, 0, error.description()};
    }
    QMutexLocker locker(&m_commitLock);
    if (m_removed)
        return {Outcome::skipped, 0, {}};
    // As late as can be: another program's change is never written over.
    if (!stillOurs())
        return {Outcome::conflict, 0, {}};
    try {
        file.commit();
    } catch (const PlatformError &error) {
        // The rename may have happened before the folder failed to sync:
        // then the file holds these bytes, and is still ours.
        if (const Stamp now = stampOf(m_path); now.exists && now.hash == stampOf(m_path, &bytes).hash)
            m_stamp = now;
        m_written.reset();
        return {Outcome::failed, 0, error.description()};
    }
    m_stamp = stampOf(m_path, &bytes);
    m_written = study;
    return {Outcome::written, 0, {}};
}

void StudyWriter::markRemoved()
{
    QMutexLocker locker(&m_commitLock);
    m_removed = true;
}

bool StudyWriter::isRemoved() const
{
    QMutexLocker locker(&m_commitLock);
    return m_removed;
}

} // namespace velmora
