#pragma once

#include "app/study/account_provider.h"

namespace velmora {

// The one page the chooser of where theme work runs shows at a time. Only
// the consent and account pages carry a provider; two pages are equal when
// their kinds are, and their providers where they carry one.
struct ChooserPage {
    enum class Kind { choices, consent, account, local };

    Kind kind = Kind::choices;
    AccountProvider provider = AccountProvider::anthropic;

    static ChooserPage choices() { return {}; }
    static ChooserPage consent(AccountProvider provider) { return {Kind::consent, provider}; }
    static ChooserPage account(AccountProvider provider) { return {Kind::account, provider}; }
    static ChooserPage local() { return {Kind::local, AccountProvider::anthropic}; }

    bool operator==(const ChooserPage &other) const
    {
        const bool carries = kind == Kind::consent || kind == Kind::account;
        return kind == other.kind && (!carries || provider == other.provider);
    }
};

} // namespace velmora
