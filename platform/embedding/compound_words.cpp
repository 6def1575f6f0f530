#include "platform/embedding/compound_words.h"

#include "core/study/text_kit.h"
#include "platform/embedding/word_tables.h"

#include <QFile>
#include <QHash>

namespace velmora {

QStringList CompoundWords::listedWords(const QString &wordListPath)
{
    QFile file(wordListPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().split('\n');
    QStringList words;
    // The first line holds the count; the rest a word each, maybe with flags.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (line.isEmpty() || line.startsWith('\t') || line.startsWith('#'))
            continue;
        const qsizetype slash = line.indexOf('/');
        words.append(QString::fromUtf8(slash < 0 ? line.trimmed() : line.left(slash)));
    }
    return words;
}

CompoundWords::CompoundWords(const QString &wordListPath)
{
    for (const QString &listed : listedWords(wordListPath)) {
        QString word = TextKit::toLower(listed);
        if (word.size() >= shortestPart)
            m_words.insert(std::move(word));
    }
}

const CompoundWords *CompoundWords::forLanguage(const QString &primary)
{
    static const QHash<QString, QStringList> lists = {
        {QStringLiteral("de"), {"de_DE", "de_AT", "de_CH"}}, {QStringLiteral("nl"), {"nl_NL", "nl"}},
        {QStringLiteral("sv"), {"sv_SE", "sv_FI"}},          {QStringLiteral("da"), {"da_DK"}},
        {QStringLiteral("nb"), {"nb_NO"}},                   {QStringLiteral("no"), {"nb_NO"}},
    };
    return WordTables::firstInstalled<CompoundWords>(primary, lists, [](const QString &name) {
        return std::make_shared<const CompoundWords>(QStringLiteral("/usr/share/hunspell/") + name
                                                     + QStringLiteral(".dic"));
    });
}

// A piece is known as it stands, without an inflection or a joining "s"
// ("Gehalts-"), or as the stem of a verb ("Heiz-" of "heizen").
bool CompoundWords::known(QStringView piece) const
{
    if (piece.size() < shortestPart)
        return false;
    const QString whole = piece.toString();
    if (m_words.contains(whole))
        return true;
    for (const char *ending : {"e", "n", "en", "s", "es", "er", "ern"}) {
        const QLatin1StringView end(ending);
        if (whole.endsWith(end) && whole.size() - end.size() >= shortestPart
            && m_words.contains(whole.chopped(end.size())))
            return true;
    }
    for (const char *ending : {"e", "n", "en"})
        if (m_words.contains(whole + QLatin1StringView(ending)))
            return true;
    return false;
}

// The longest known first piece whose rest is known or splits in turn.
bool CompoundWords::split(QStringView word, QStringList &parts) const
{
    for (qsizetype length = word.size() - shortestPart; length >= shortestPart; --length) {
        const QStringView first = word.first(length);
        const QStringView rest = word.sliced(length);
        if (!known(first))
            continue;
        const qsizetype kept = parts.size();
        parts.append(first.toString());
        if (known(rest)) {
            parts.append(rest.toString());
            return true;
        }
        if (split(rest, parts))
            return true;
        parts.resize(kept);
    }
    return false;
}

QStringList CompoundWords::parts(const QString &lowerCaseWord) const
{
    QStringList out;
    if (lowerCaseWord.size() < 2 * shortestPart || !split(lowerCaseWord, out))
        return {};
    return out;
}

} // namespace velmora
