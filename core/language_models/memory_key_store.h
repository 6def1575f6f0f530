#pragma once

#include "core/language_models/key_store.h"

#include <QMap>
#include <QMutex>

namespace velmora {

// Keys held in memory for the life of the store, for tests and previews.
// It may be shared between threads; the empty text is stored as it is.
class MemoryKeyStore : public KeyStore {
public:
    std::optional<QString> key(ProviderKind kind) const override;
    void setKey(const std::optional<QString> &key, ProviderKind kind) override;

private:
    QMap<ProviderKind, QString> m_keys;
    mutable QMutex m_lock;
};

} // namespace velmora
