#include "app/study/theme_models.h"

#include "app/study/study_model.h"
#include "app/study/study_tr.h"
#include "app/study/theme_model_services.h"
#include "core/language_models/anonymising_theme_model.h"
#include "core/language_models/anthropic_theme_model.h"
#include "core/language_models/compatible_theme_model.h"
#include "core/language_models/google_theme_model.h"
#include "core/language_models/key_store.h"
#include "core/language_models/ollama_theme_model.h"
#include "core/language_models/on_device_theme_model.h"
#include "core/language_models/recording_theme_model.h"

#include <QCoreApplication>
#include <QSettings>
#include <QUrl>

namespace velmora {

static QString setting(const char *key)
{
    return QSettings().value(QLatin1String(key)).toString();
}

ThemeChoice ThemeModels::choice()
{
    return themeChoiceFromRawValue(setting(choiceKey)).value_or(ThemeChoice::thisMac);
}

AccountProvider ThemeModels::provider()
{
    return accountProviderFromRawValue(setting(providerKey)).value_or(AccountProvider::anthropic);
}

std::shared_ptr<const ThemeModel> ThemeModels::onDevice()
{
    return std::make_shared<OnDeviceThemeModel>(false, ThemeModelServices::current().onDevice());
}

// Only an address with a scheme and a host can be sent anything; a lenient
// parse would take any text for a relative path.
static std::optional<QUrl> serverAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

static std::shared_ptr<const ThemeModel> accountModel()
{
    const ThemeModelServices &services = ThemeModelServices::current();
    const AccountProvider provider = ThemeModels::provider();
    const std::optional<QString> key = services.keys->key(providerKind(provider));
    if (!key)
        return nullptr;
    if (!QSettings().value(QLatin1String(ThemeModels::consentedKeyPrefix) + rawValue(provider)).toBool())
        return nullptr;
    QString name = setting(ThemeModels::accountModelKey);
    if (name.isEmpty()) {
        if (provider != AccountProvider::anthropic)
            return nullptr;
        name = QLatin1String(ThemeModels::defaultAnthropicModel);
    }
    switch (provider) {
    case AccountProvider::anthropic:
        return std::make_shared<AnthropicThemeModel>(name, AnthropicThemeModel::Credential::apiKey(*key),
                                                     services.transport);
    case AccountProvider::openAI:
        return std::make_shared<CompatibleThemeModel>(ProviderKind::openAI, name, CompatibleThemeModel::openAI(), key,
                                                      services.transport);
    case AccountProvider::google:
        return std::make_shared<GoogleThemeModel>(name, *key, services.transport);
    case AccountProvider::other: {
        const std::optional<QUrl> base = serverAddress(setting(ThemeModels::otherURLKey));
        if (!base)
            return nullptr;
        return std::make_shared<CompatibleThemeModel>(ProviderKind::otherCompatible, name, *base, key,
                                                      services.transport);
    }
    }
    Q_UNREACHABLE();
}

std::shared_ptr<const ThemeModel> ThemeModels::model(ThemeChoice choice)
{
    switch (choice) {
    case ThemeChoice::thisMac:
        return onDevice();
    case ThemeChoice::appleCloud:
        return nullptr;
    case ThemeChoice::localModel: {
        const QString name = setting(localModelKey);
        if (name.isEmpty())
            return nullptr;
        const auto &transport = ThemeModelServices::current().transport;
        if (setting(localServerKey) == QLatin1String("lmstudio"))
            return std::make_shared<CompatibleThemeModel>(ProviderKind::localServer, name, CompatibleThemeModel::lmStudio(),
                                                          std::nullopt, transport);
        return std::make_shared<OllamaThemeModel>(name, OllamaThemeModel::local(), transport);
    }
    case ThemeChoice::ownAccount:
        return accountModel();
    }
    Q_UNREACHABLE();
}

std::shared_ptr<const ThemeModel> ThemeModels::wrapped(std::shared_ptr<const ThemeModel> model, const StudyFile &study)
{
    // The wrapper may report from any thread; the study is only touched on
    // the main thread, and only while its controller lives.
    const QUuid studyID = study.id;
    auto record = [studyID](const StudyEvent &event) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [studyID, event] {
                if (StudyModel *live = StudyModel::live(studyID))
                    live->record(event);
            },
            Qt::QueuedConnection);
    };
    auto recording = std::make_shared<RecordingThemeModel>(std::move(model), std::move(record));
    return std::make_shared<AnonymisingThemeModel>(std::move(recording), study.anonymiseKey);
}

std::shared_ptr<const ThemeModel> ThemeModels::current(const StudyFile &study)
{
    if (study.isSample)
        return onDevice();
    std::shared_ptr<const ThemeModel> chosen = model(choice());
    if (!chosen)
        chosen = onDevice();
    if (!sendsExcerptsAway(chosen->kind()))
        return chosen;
    return wrapped(std::move(chosen), study);
}

QString ThemeModels::footer()
{
    switch (choice()) {
    case ThemeChoice::thisMac:
    case ThemeChoice::localModel:
        return StudyTr::tr("Everything stays on this computer");
    case ThemeChoice::appleCloud:
        return StudyTr::tr("Passages go to Apple's cloud only to be sorted into themes");
    case ThemeChoice::ownAccount:
        return StudyTr::tr("Passages go to %1 only to be sorted into themes").arg(displayName(provider()));
    }
    Q_UNREACHABLE();
}

} // namespace velmora
