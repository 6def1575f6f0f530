#pragma once

#include "core/study/durable_file.h"
#include "core/study/study_file.h"

#include <QByteArray>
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
// It writes only a study that differs from the one last read or written,
// and only over the file it last read or wrote: when another program changed
// or removed the file meanwhile, it writes nothing. Once the study is marked
// removed nothing more is committed, not even a write already under way. The
// destructor waits for the writes asked for.
class StudyWriter {
public:
    enum class Outcome {
        // Every byte is on the disk.
        written,
        // The study on disk is already this one.
        unchanged,
        failed,
        // The file is no longer the one last read or written.
        conflict,
        // A study of a newer format that differs from its file: never written.
        readOnly,
        // Removed.
        skipped,
    };
    struct Result {
        Outcome outcome = Outcome::skipped;
        // Of the newest value the outcome is for: each write asked counts one.
        quint64 generation = 0;
        // The system's description of a failure.
        QString why;
    };

    // `onDisk` is the study as its file holds it now, when the file exists;
    // the file is looked at before any write.
    StudyWriter(QString path, StudyFile onDisk, bool readOnly = false);
    ~StudyWriter();
    StudyWriter(const StudyWriter &) = delete;
    StudyWriter &operator=(const StudyWriter &) = delete;

    // Safe to call from the main thread at any rate: it only hands the
    // value over.
    QFuture<Result> write(const StudyFile &study);
    // After this returns no write commits; one committing now finishes first.
    void markRemoved();
    bool isRemoved() const;
    void waitForDone();

    struct Internal {
        // The calls every writer uses from now on; the system's when given
        // none.
        static void useCalls(std::optional<DurableFile::Calls> calls);
    };

private:
    // The file as it was last read or written.
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        qint64 modified = 0;
        QByteArray hash;
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(const QString &path, const QByteArray *knownBytes = nullptr);
    // Whether the file is still the one of `m_stamp`.
    bool stillOurs() const;

    void run();
    Result writeOne(const StudyFile &study);

    const QString m_path;
    const bool m_readOnly;
    QThreadPool m_pool;

    QMutex m_queueLock;
    // guarded by m_queueLock
    std::optional<StudyFile> m_waiting;
    std::vector<std::shared_ptr<QPromise<Result>>> m_waitingPromises;
    quint64 m_generation = 0;
    bool m_running = false;

    // Touched only on the writer's thread.
    Stamp m_stamp;
    std::optional<StudyFile> m_written;
    StudyFile m_onDisk;

    // Held around every commit, so that marking a study removed and
    // committing it never interleave.
    mutable QMutex m_commitLock;
    // guarded by m_commitLock
    bool m_removed = false;
};

} // namespace velmora
