#include "core/language_models/memory_key_store.h"

#include <QMutexLocker>

namespace velmora {

std::optional<QString> MemoryKeyStore::key(ProviderKind kind) const
{
    QMutexLocker locker(&m_lock);
    const auto it = m_keys.constFind(kind);
    if (it == m_keys.cend())
        return std::nullopt;
    return *it;
}

void MemoryKeyStore::setKey(const std::optional<QString> &key, ProviderKind kind)
{
    QMutexLocker locker(&m_lock);
    if (key)
        m_keys.insert(kind, *key);
    else
        m_keys.remove(kind);
}

} // namespace velmora
