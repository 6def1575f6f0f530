#include "platform/embedding/thesaurus.h"

#include "core/study/text_kit.h"
#include "platform/embedding/word_tables.h"

#include <cstring>

namespace velmora {

Thesaurus::Thesaurus(const QString &indexPath, const QString &dataPath)
    : m_file(dataPath)
{
    QFile index(indexPath);
    if (!index.open(QIODevice::ReadOnly) || !m_file.open(QIODevice::ReadOnly) || m_file.size() <= 0)
        return;
    const uchar *mapped = m_file.map(0, m_file.size());
    if (!mapped)
        return;
    m_data = QByteArrayView(mapped, m_file.size());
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

// The line that starts at `at`, without its end; `at` moves to the next.
static QByteArray lineAt(QByteArrayView data, qsizetype &at)
{
    const qsizetype start = at;
    const void *end = std::memchr(data.data() + start, '\n', size_t(data.size() - start));
    at = end ? static_cast<const char *>(end) - data.data() + 1 : data.size();
    // Read in place: the caller copies what it keeps.
    return QByteArray::fromRawData(data.data() + start, at - start);
}

QStringList Thesaurus::read(qint64 offset) const
{
    if (offset < 0 || offset >= m_data.size())
        return {};
    qsizetype at = qsizetype(offset);
    const QList<QByteArray> head = lineAt(m_data, at).trimmed().split('|');
    const int senses = head.size() == 2 ? head[1].toInt() : 0;
    QStringList out;
    for (int sense = 0; sense < senses && at < m_data.size(); ++sense) {
        const QList<QByteArray> terms = lineAt(m_data, at).trimmed().split('|');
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
    QStringList out = read(*offset);
    out.removeAll(lowerCaseWord);
    return out;
}

} // namespace velmora
