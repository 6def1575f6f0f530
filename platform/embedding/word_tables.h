#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

namespace velmora {

// Word tables read from the system's files, each read once per language and
// then shared by every thread; and what is worked out per word, remembered
// per thread.
namespace WordTables {

// The first of a language's installed tables, `open` giving one for each
// name in turn until it is not empty; null when the language has no names
// or nothing is installed. Remembered, absent ones too.
template <typename Table, typename Open>
const Table *firstInstalled(const QString &primary, const QHash<QString, QStringList> &names, Open open)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const Table>> opened;
    const auto candidates = names.constFind(primary);
    if (candidates == names.cend())
        return nullptr;
    const QMutexLocker lock(&mutex);
    const auto it = opened.constFind(primary);
    if (it != opened.cend())
        return it->get();
    std::shared_ptr<const Table> made;
    for (const QString &name : *candidates) {
        std::shared_ptr<const Table> table = open(name);
        if (!table->isEmpty()) {
            made = std::move(table);
            break;
        }
    }
    opened.insert(primary, made);
    return made.get();
}

// The calling thread's memory of what was worked out per word in a
// language: a study says the same words over and over. `Tag` keeps the
// memories of different callers apart. Kept per language: words of another
// language are worked out in between (the English of a German word), and
// must not wipe the rest. Other threads may read it while its thread does
// not change it.
template <typename Tag, typename Value>
QHash<QString, Value> &memory(const QString &language)
{
    thread_local QHash<QString, QHash<QString, Value>> languages;
    QHash<QString, Value> &values = languages[language];
    // A bound on what a long session keeps.
    if (values.size() > 100000)
        values.clear();
    return values;
}

// What `work` makes of a word in a language, remembered by the calling
// thread.
template <typename Tag, typename Value, typename Work>
const Value &remembered(const QString &language, const QString &word, Work work)
{
    QHash<QString, Value> &values = memory<Tag, Value>(language);
    const auto it = values.constFind(word);
    if (it != values.cend())
        return *it;
    return *values.insert(word, work());
}

} // namespace WordTables
} // namespace velmora
