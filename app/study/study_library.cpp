#include "app/study/study_library.h"

#include "app/study/stored_settings.h"
#include "app/study/study_tr.h"
#include "core/engines/sample_study.h"
#include "core/study/decoding_error.h"
#include "core/study/hashing.h"
#include "core/study/platform_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <exception>

namespace velmora {

QString StudyLibrary::folder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Studies");
    // A folder that cannot be made shows up as an empty list later on.
    QDir().mkpath(path);
    return path;
}

QString StudyLibrary::file(const QUuid &id)
{
    return folder() + QLatin1Char('/') + id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
}

QList<StudyLibrary::Entry> StudyLibrary::recent()
{
    return list().studies;
}

StudyLibrary::Listing StudyLibrary::list()
{
    Listing listing;
    const QString where = folder();
    // An empty listing of a folder that cannot be read is not "no studies".
    if (!QFileInfo(where).isReadable() || !QFileInfo(where).isExecutable()) {
        listing.folderUnreadable = true;
        return listing;
    }
    const QFileInfoList items =
        QDir(where).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &item : items) {
        if (item.suffix() != QLatin1String("json"))
            continue;
        StudyFile study;
        try {
            study = StudyFile::load(item.filePath());
        } catch (const DecodingError &error) {
            // Damaged or not a study: shown as such, its bytes never touched.
            const QString problem = error.path().isEmpty()
                                        ? error.description()
                                        : StudyTr::tr("%1 The fault is at %2.").arg(error.description(), error.path());
            listing.unreadable.append({item.filePath(), problem});
            continue;
        } catch (const PlatformError &error) {
            listing.unreadable.append({item.filePath(), error.description()});
            continue;
        }
        const QDateTime modified = item.lastModified().toUTC();
        listing.studies.append(Entry{study.id, study.name, int(study.interviews.size()),
                                     modified.isValid() ? Date::fromDateTime(modified) : study.created,
                                     study.isSample, item.filePath()});
    }
    std::stable_sort(listing.studies.begin(), listing.studies.end(), [](const Entry &a, const Entry &b) {
        return a.modified.secondsSince2001 > b.modified.secondsSince2001;
    });
    return listing;
}

StudyFile StudyLibrary::sample()
{
    return Internal::sample([] { return SampleStudy::make(); });
}

// A sample the researcher worked in has a history; one only looked at has none.
static bool workedIn(const StudyFile &sample)
{
    return sample.history && !sample.history->isEmpty();
}

StudyFile StudyLibrary::Internal::sample(const std::function<StudyFile()> &make)
{
    QSettings settings;
    // Settings that cannot be read are kept as they are, never written over.
    const bool settingsReadable = StoredSettings::readable();
    bool known = false;
    const int stored = settings.value(QLatin1String(sampleVersionKey)).toInt(&known);
    const QList<Entry> entries = recent();
    const auto found = std::find_if(entries.begin(), entries.end(), [](const Entry &e) { return e.isSample; });
    if (found != entries.end()) {
        const QString path = file(found->id);
        std::optional<StudyFile> kept;
        try {
            kept = StudyFile::load(path);
        } catch (const std::exception &) {
            // Gone or damaged since it was listed: built again below.
        }
        // Only a version known to be older replaces a sample worked in;
        // a lost or garbled setting never does.
        const bool older = known && stored >= 1 && stored < sampleVersion;
        if (kept && ((known && stored == sampleVersion) || (workedIn(*kept) && !older)))
            return *kept;
        if (kept && !workedIn(*kept))
            QFile::remove(path);
        else
            // The researcher's work is never deleted: it goes to the Bin.
            QFile::moveToTrash(path);
    }
    if (settingsReadable)
        settings.setValue(QLatin1String(sampleVersionKey), sampleVersion);
    const StudyFile study = make();
    study.save(file(study.id));
    return study;
}

void StudyLibrary::moveToBin(const QUuid &id)
{
    QFile study(file(id));
    if (!study.exists())
        throw PlatformError(QStringLiteral("No such file: %1").arg(study.fileName()));
    if (!study.moveToTrash())
        throw PlatformError(study.errorString());
}

size_t qHash(const StudyLibrary::Entry &entry, size_t seed)
{
    return hashing::combine(seed, entry.id, entry.name, entry.interviews, entry.modified, entry.isSample, entry.path);
}

} // namespace velmora
