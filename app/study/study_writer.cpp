#include "app/study/study_writer.h"

#include <QSaveFile>

namespace velmora {

StudyWriter::StudyWriter(QString path) : m_path(std::move(path))
{
    m_pool.setMaxThreadCount(1);
    // The one thread stays for the controller's life: a save is never
    // slowed by starting a thread.
    m_pool.setExpiryTimeout(-1);
}

StudyWriter::~StudyWriter()
{
    waitForDone();
}

void StudyWriter::waitForDone()
{
    m_pool.waitForDone();
}

QFuture<StudyWriter::Outcome> StudyWriter::write(const StudyFile &study)
{
    auto promise = std::make_shared<QPromise<Outcome>>();
    QFuture<Outcome> future = promise->future();
    promise->start();
    bool start = false;
    {
        QMutexLocker locker(&m_queueLock);
        m_waiting = study;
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
        std::vector<std::shared_ptr<QPromise<Outcome>>> promises;
        {
            QMutexLocker locker(&m_queueLock);
            if (!m_waiting) {
                m_running = false;
                return;
            }
            study.swap(m_waiting);
            promises.swap(m_waitingPromises);
        }
        const Outcome outcome = writeOne(*study);
        // Release the value before waking the callers, so the main thread's
        // study is no longer shared with it.
        study.reset();
        for (const auto &promise : promises) {
            promise->addResult(outcome);
            promise->finish();
        }
    }
}

StudyWriter::Outcome StudyWriter::writeOne(const StudyFile &study)
{
    if (isRemoved())
        return Outcome::skipped;
    QByteArray bytes;
    try {
        bytes = study.encode();
    } catch (const std::exception &) {
        return Outcome::failed;
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return Outcome::failed;
    }
    QMutexLocker locker(&m_commitLock);
    if (m_removed) {
        file.cancelWriting();
        return Outcome::skipped;
    }
    return file.commit() ? Outcome::written : Outcome::failed;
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
