#pragma once

#include "core/study/date.h"
#include "core/study/study_file.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>

namespace velmora {

// The folder in which every study is kept as one JSON file named after its
// id: the recent studies, the sample study (kept, or built again for a new
// sample version) and moving a study to the Bin. Holds no state of its own.
class StudyLibrary {
public:
    // One study of the recent list.
    struct Entry {
        QUuid id;
        QString name;
        int interviews = 0;
        // The file's modification date, or the study's creation date when
        // the file system gives none.
        Date modified;
        bool isSample = false;
        // The file it was read from: a copy under another name opens as
        // itself.
        QString path;

        bool operator==(const Entry &) const = default;
    };
    // A file of the folder that should hold a study and cannot be read.
    struct Unreadable {
        QString path;
        // The system's or the decoder's description.
        QString problem;

        bool operator==(const Unreadable &) const = default;
    };
    // Everything the folder holds, for the welcome window.
    struct Listing {
        // Newest first, as `recent()`.
        QList<Entry> studies;
        QList<Unreadable> unreadable;
        // The folder itself cannot be listed.
        bool folderUnreadable = false;
    };

    // The version of the sample that `sample()` builds, and the setting
    // holding the version last built.
    static constexpr int sampleVersion = 2;
    static constexpr char sampleVersionKey[] = "sampleVersion";

    StudyLibrary() = delete;

    // "Studies" in the application's data folder, made when missing.
    static QString folder();
    // "<folder>/<UUID>.json".
    static QString file(const QUuid &id);
    // Every study file of the folder that decodes, newest first; a file that
    // cannot be read or decoded is left out and never touched.
    static QList<Entry> recent();
    // The studies and, besides them, the files that cannot be read.
    static Listing list();
    // The stored sample while it is of the current version and decodes,
    // else a new one, saved. Throws what building or saving throws, and
    // then leaves no new file.
    static StudyFile sample();
    // Moves the study's file to the system trash; throws PlatformError when
    // it cannot, a missing file among others.
    static void moveToBin(const QUuid &id);

    struct Internal {
        // `sample()` with the sample built by `make`.
        static StudyFile sample(const std::function<StudyFile()> &make);
    };
};

size_t qHash(const StudyLibrary::Entry &entry, size_t seed = 0);

} // namespace velmora
