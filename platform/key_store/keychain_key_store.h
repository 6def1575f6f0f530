#pragma once

#include "core/language_models/key_store.h"

#include <QString>

namespace velmora {

// The researcher's provider keys in the desktop keyring (the Secret Service
// or KWallet, through qtkeychain), one item per provider kind under one
// service name, never in a plain file. Each call waits for the keyring's
// answer. The keyring is reached from the application's main thread: a call
// on another thread waits for the main thread to run it, so the main thread
// must not be waiting on that thread. The empty text counts as no key.
class KeychainKeyStore : public KeyStore {
public:
    static const QString &service();

    // Absent for a missing, unreadable or non-UTF-8 item.
    std::optional<QString> key(ProviderKind kind) const override;
    // Writes the new key over the old item in place, so a failed save keeps
    // the key stored before; removes the item only when the key is cleared.
    // Throws PlatformError with the keyring's description on failure.
    void setKey(const std::optional<QString> &key, ProviderKind kind) override;

private:
    static void write(const std::optional<QString> &key, ProviderKind kind);
};

} // namespace velmora
