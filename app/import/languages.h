#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// The languages a study can be transcribed, coded and named in.
namespace Languages {

struct Language {
    QString code;
    QString name;

    bool operator==(const Language &) const = default;
};

// In the order the new-study view lists them.
const QList<Language> &all();

// The language of a new study: the first code that the researcher's first
// preferred language begins with, else "en".
QString defaultCode();
QString defaultCode(const QStringList &preferredLanguages);

// The table's name of a code (exact match), else the system's name of the
// language, else the code itself.
QString name(const QString &code);

} // namespace Languages

} // namespace velmora
