#include "platform/embedding/translation_table.h"

#include <algorithm>

namespace velmora {

quint64 TranslationTable::key(QByteArrayView utf8)
{
    quint64 h = 0xcbf29ce484222325ull;
    for (char byte : utf8) {
        h ^= quint8(byte);
        h *= 0x100000001b3ull;
    }
    return h;
}

void TranslationTable::begin(quint64 headwordKey)
{
    m_open = {headwordKey, quint32(m_words.size()), 0};
}

void TranslationTable::add(quint32 word)
{
    if (std::find(m_words.begin() + std::ptrdiff_t(m_open.start), m_words.end(), word) == m_words.end())
        m_words.push_back(word);
}

void TranslationTable::end()
{
    m_open.count = quint32(m_words.size() - m_open.start);
    if (m_open.count > 0)
        m_headwords.push_back(m_open);
}

void TranslationTable::finish()
{
    std::sort(m_headwords.begin(), m_headwords.end(),
              [](const Headword &a, const Headword &b) { return a.key < b.key; });
    m_headwords.shrink_to_fit();
    m_words.shrink_to_fit();
}

QStringList TranslationTable::translations(const QString &lowerCaseWord) const
{
    const quint64 wanted = key(lowerCaseWord.toUtf8());
    const auto it = std::lower_bound(m_headwords.begin(), m_headwords.end(), wanted,
                                     [](const Headword &h, quint64 k) { return h.key < k; });
    QStringList out;
    if (it == m_headwords.end() || it->key != wanted)
        return out;
    out.reserve(it->count);
    for (quint32 i = it->start; i < it->start + it->count; ++i)
        out.append(m_vocabulary[m_words[i]]);
    return out;
}

} // namespace velmora
