#pragma once

#include "core/language_models/provider_kind.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// The provider of the researcher's own account, in the order every list of
// providers shows them.
enum class AccountProvider { anthropic, openAI, google, other };

QString rawValue(AccountProvider provider);
std::optional<AccountProvider> accountProviderFromRawValue(const QString &raw);
const QList<AccountProvider> &allAccountProviders();
// The kind its models are, which is also the keyring account of its key.
ProviderKind providerKind(AccountProvider provider);
QString displayName(AccountProvider provider);

} // namespace velmora
