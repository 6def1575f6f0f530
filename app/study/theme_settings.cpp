#include "app/study/theme_settings.h"

#include "app/study/theme_models.h"

#include <QSettings>

namespace velmora {

ThemeSettings ThemeSettings::read()
{
    const QSettings store;
    const auto text = [&store](const char *key) { return store.value(QLatin1String(key)).toString(); };
    ThemeSettings settings;
    settings.choice = store.value(QLatin1String(ThemeModels::choiceKey), QStringLiteral("thisMac")).toString();
    settings.provider = store.value(QLatin1String(ThemeModels::providerKey), QStringLiteral("anthropic")).toString();
    settings.accountModel = text(ThemeModels::accountModelKey);
    settings.otherURL = text(ThemeModels::otherURLKey);
    settings.localModel = text(ThemeModels::localModelKey);
    settings.localServer = text(ThemeModels::localServerKey);
    for (const QString &provider : {QStringLiteral("anthropic"), QStringLiteral("openAI"), QStringLiteral("google"),
                                    QStringLiteral("other"), QStringLiteral("appleCloud")}) {
        if (store.value(QLatin1String(ThemeModels::consentedKeyPrefix) + provider).toBool())
            settings.consented.insert(provider);
    }
    return settings;
}

} // namespace velmora
