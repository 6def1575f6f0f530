#include "app/study/study_library.h"

#include "core/engines/sample_study.h"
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
    const QFileInfoList items =
        QDir(folder()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    QList<Entry> entries;
    for (const QFileInfo &item : items) {
        if (item.suffix() != QLatin1String("json"))
            continue;
        StudyFile study;
        try {
            study = StudyFile::load(item.filePath());
        } catch (const std::exception &) {
            // Damaged or not a study: not ours to show or to touch.
            continue;
        }
        const QDateTime modified = item.lastModified().toUTC();
        entries.append(Entry{study.id, study.name, int(study.interviews.size()),
                             modified.isValid() ? Date::fromDateTime(modified) : study.created, study.isSample});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.modified.secondsSince2001 > b.modified.secondsSince2001;
    });
    return entries;
}

StudyFile StudyLibrary::sample()
{
    return Internal::sample([] { return SampleStudy::make(); });
}

StudyFile StudyLibrary::Internal::sample(const std::function<StudyFile()> &make)
{
    QSettings settings;
    const int stored = settings.value(QLatin1String(sampleVersionKey), 0).toInt();
    const QList<Entry> entries = recent();
    const auto found = std::find_if(entries.begin(), entries.end(), [](const Entry &e) { return e.isSample; });
    if (found != entries.end()) {
        const QString path = file(found->id);
        if (stored == sampleVersion) {
            try {
                return StudyFile::load(path);
            } catch (const std::exception &) {
                // Gone or damaged since it was listed: build it again.
            }
        }
        QFile::remove(path);
    }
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
    return hashing::combine(seed, entry.id, entry.name, entry.interviews, entry.modified, entry.isSample);
}

} // namespace velmora
