#include "platform/embedding/thesaurus.h"

#include "core/study/text_kit.h"
#include "platform/embedding/word_tables.h"

namespace velmora {

Thesaurus::Thesaurus(const QString &indexPath, const QString &dataPath)
    : m_data(dataPath)
{
    QFile index(indexPath);
    if (!index.open(QIODevice::ReadOnly) || !m_data.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = index.readAll().split('\n');
    // The first two lines hold the encoding and the count.
    m_offsets.reserve(lines.size());
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const qsizetype bar = lines[i].lastIndexOf('|');
        if (bar <= 0)
            continue;
        bool ok = false;
        const qint64 offset = lines[i].mid(bar + 1).toLongLong(&ok);
        // Phrases never match a single word of a text.
        const QByteArray word = lines[i].left(bar);
        if (ok && !word.contains(' '))
            m_offsets.insert(QString::fromUtf8(word), offset);
    }
}

const Thesaurus *Thesaurus::forLanguage(const QString &primary)
{
    static const QHash<QString, QStringList> names = {
        {QStringLiteral("en"), {"en_US", "en_GB", "en_AU"}},
        {QStringLiteral("de"), {"de_DE", "de_AT", "de_CH"}},
        {QStringLiteral("fr"), {"fr_FR"}},
        {QStringLiteral("es"), {"es_ES", "es"}},
        {QStringLiteral("it"), {"it_IT"}},
        {QStringLiteral("pt"), {"pt_PT", "pt_BR"}},
    };
    return WordTables::firstInstalled<Thesaurus>(primary, names, [](const QString &name) {
        const QString path = QStringLiteral("/usr/share/mythes/th_") + name + QStringLiteral("_v2");
        return std::make_shared<const Thesaurus>(path + QStringLiteral(".idx"), path + QStringLiteral(".dat"));
    });
}

QStringList Thesaurus::read(qint64 offset) const
{
    if (!m_data.seek(offset))
        return {};
    const QList<QByteArray> head = m_data.readLine().trimmed().split('|');
    const int senses = head.size() == 2 ? head[1].toInt() : 0;
    QStringList out;
    for (int sense = 0; sense < senses && !m_data.atEnd(); ++sense) {
        const QList<QByteArray> terms = m_data.readLine().trimmed().split('|');
        if (sense >= sensesRead)
            continue;
        // The first field names the word class.
        for (qsizetype i = 1; i < terms.size(); ++i) {
            // Terms with a note are broader, merely related or opposite,
            // or marked as slang; they pull texts apart more than together.
            if (terms[i].contains('('))
                continue;
            const QString term = TextKit::toLower(QString::fromUtf8(terms[i]).trimmed());
            if (!term.isEmpty() && !term.contains(QLatin1Char(' ')) && !out.contains(term))
                out.append(term);
        }
    }
    return out;
}

QStringList Thesaurus::related(const QString &lowerCaseWord) const
{
    const auto offset = m_offsets.constFind(lowerCaseWord);
    if (offset == m_offsets.cend())
        return {};
    const QMutexLocker lock(&m_mutex);
    const auto it = m_remembered.constFind(lowerCaseWord);
    if (it != m_remembered.cend())
        return *it;
    QStringList out = read(*offset);
    out.removeAll(lowerCaseWord);
    m_remembered.insert(lowerCaseWord, out);
    return out;
}

} // namespace velmora
