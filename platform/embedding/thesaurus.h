#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

namespace velmora {

// A thesaurus in the system's index-and-data form (a word a line with the
// offset of its entry; each entry a line per sense of synonyms, broader
// terms and notes). Only the index is held; the entries are mapped from the
// file and read when asked for, so that any number of threads read them at
// once without waiting on one another.
class Thesaurus {
public:
    Thesaurus(const QString &indexPath, const QString &dataPath);

    // The system's thesaurus for a primary language code, read once; null
    // when none is installed.
    static const Thesaurus *forLanguage(const QString &primary);

    bool isEmpty() const { return m_offsets.isEmpty(); }
    // The one-word synonyms of a lower-case word's first senses, lower
    // case, each once; empty for an unknown word.
    QStringList related(const QString &lowerCaseWord) const;

    // Later senses are rarer and drift from what people mean.
    static constexpr int sensesRead = 2;

private:
    QStringList read(qint64 offset) const;

    QHash<QString, qint64> m_offsets;
    QFile m_file;
    // The entries, mapped from m_file; empty when it cannot be mapped.
    QByteArrayView m_data;
};

} // namespace velmora
