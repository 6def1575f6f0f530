#pragma once

#include <QMap>
#include <QString>

namespace velmora {

// The report's exports. For now the one operation the language-model layer
// shares with them: replacing participants' names by their codes.
class ReportExport {
public:
    // `text` with every name of `key` (name to code) replaced by its code
    // where it stands as a whole word, as written in the key and in capitals.
    // Longer names go first, so "Ann Lee" wins over "Ann"; names of equal
    // length go in the key's order. Other casings and names inside longer
    // words stay. Never fails; an empty key leaves the text as it is.
    static QString anonymise(const QString &text, const QMap<QString, QString> &key);
};

} // namespace velmora
