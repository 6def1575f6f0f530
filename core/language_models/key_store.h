#pragma once

#include "core/language_models/provider_kind.h"

#include <QString>

#include <optional>

namespace velmora {

// Where the researcher's API keys are kept, one per provider kind, outside
// the study file and the settings. Keys are handed over as they are.
class KeyStore {
public:
    virtual ~KeyStore() = default;

    // The stored key, or absent. Never fails: an unreadable key is no key.
    virtual std::optional<QString> key(ProviderKind kind) const = 0;
    // Stores `key` for `kind`, or removes the kind's key when it is absent.
    // May throw PlatformError.
    virtual void setKey(const std::optional<QString> &key, ProviderKind kind) = 0;
};

} // namespace velmora
