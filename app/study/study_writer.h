#pragma once

#include "core/study/study_file.h"

#include <QFuture>
#include <QMutex>
#include <QPromise>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

// Writes one study file off the main thread, one write at a time and in
// the order asked. A write asked for while another runs waits; a newer one
// replaces the one waiting, and both callers learn the newer one's outcome.
// Once the study is marked removed nothing more is committed, not even a
// write already under way. The destructor waits for the writes asked for.
class StudyWriter {
public:
    enum class Outcome { written, failed, skipped };

    explicit StudyWriter(QString path);
    ~StudyWriter();
    StudyWriter(const StudyWriter &) = delete;
    StudyWriter &operator=(const StudyWriter &) = delete;

    // Safe to call from the main thread at any rate: it only hands the
    // value over.
    QFuture<Outcome> write(const StudyFile &study);
    // After this returns no write commits; one committing now finishes first.
    void markRemoved();
    bool isRemoved() const;
    void waitForDone();

private:
    void run();
    Outcome writeOne(const StudyFile &study);

    const QString m_path;
    QThreadPool m_pool;

    QMutex m_queueLock;
    // guarded by m_queueLock
    std::optional<StudyFile> m_waiting;
    std::vector<std::shared_ptr<QPromise<Outcome>>> m_waitingPromises;
    bool m_running = false;

    // Held around every commit, so that marking a study removed and
    // committing it never interleave.
    mutable QMutex m_commitLock;
    // guarded by m_commitLock
    bool m_removed = false;
};

} // namespace velmora
