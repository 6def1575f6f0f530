#include "app/study/account_provider.h"

#include "app/study/raw_value_table.h"
#include "app/study/study_tr.h"

namespace velmora {

static constexpr RawValueTable<AccountProvider, 4> providers{{{
    {AccountProvider::anthropic, "anthropic"},
    {AccountProvider::openAI, "openAI"},
    {AccountProvider::google, "google"},
    {AccountProvider::other, "other"},
}}};

QString rawValue(AccountProvider provider) { return providers.name(provider); }
std::optional<AccountProvider> accountProviderFromRawValue(const QString &raw) { return providers.value(raw); }

const QList<AccountProvider> &allAccountProviders()
{
    static const QList<AccountProvider> providers = {AccountProvider::anthropic, AccountProvider::openAI,
                                                     AccountProvider::google, AccountProvider::other};
    return providers;
}

ProviderKind providerKind(AccountProvider provider)
{
    switch (provider) {
    case AccountProvider::anthropic:
        return ProviderKind::anthropic;
    case AccountProvider::openAI:
        return ProviderKind::openAI;
    case AccountProvider::google:
        return ProviderKind::google;
    case AccountProvider::other:
        return ProviderKind::otherCompatible;
    }
    Q_UNREACHABLE();
}

QString displayName(AccountProvider provider)
{
    switch (provider) {
    case AccountProvider::anthropic:
        return QStringLiteral("Anthropic");
    case AccountProvider::openAI:
        return QStringLiteral("OpenAI");
    case AccountProvider::google:
        return QStringLiteral("Google");
    case AccountProvider::other:
        return StudyTr::tr("Another provider");
    }
    Q_UNREACHABLE();
}

} // namespace velmora
