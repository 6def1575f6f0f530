#include "app/study/theme_models.h"

#include "app/study/study_model.h"
#include "app/study/study_tr.h"
#include "app/study/theme_model_services.h"
#include "app/study/theme_settings.h"
#include "core/language_models/anonymising_theme_model.h"
#include "core/language_models/anthropic_theme_model.h"
#include "core/language_models/compatible_theme_model.h"
#include "core/language_models/google_theme_model.h"
#include "core/language_models/key_store.h"
#include "core/language_models/ollama_theme_model.h"
#include "core/language_models/on_device_theme_model.h"
#include "core/language_models/recording_theme_model.h"
#include "platform/http/loopback_host.h"

#include <QCoreApplication>
#include <QSettings>
#include <QUrl>

namespace velmora {

ThemeChoice ThemeModels::choice()
{
    return themeChoiceFromRawValue(ThemeSettings::read().choice).value_or(ThemeChoice::thisMac);
}

AccountProvider ThemeModels::provider()
{
    return accountProviderFromRawValue(ThemeSettings::read().provider).value_or(AccountProvider::anthropic);
}

std::shared_ptr<const ThemeModel> ThemeModels::onDevice()
{
    return std::make_shared<OnDeviceThemeModel>(false, ThemeModelServices::current().onDevice());
}

std::optional<QUrl> ThemeModels::otherAddress(const QString &text)
{
    // Only an address with a scheme and a host can be sent anything; a
    // lenient parse would take any text for a relative path.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https" || (scheme == u"http" && isLoopbackHost(url.host())))
        return url;
    return std::nullopt;
}

static std::shared_ptr<const ThemeModel> accountModel(const ThemeSettings &settings)
{
    const ThemeModelServices &services = ThemeModelServices::current();
    const AccountProvider provider = accountProviderFromRawValue(settings.provider).value_or(AccountProvider::anthropic);
    const std::optional<QString> key = services.keys->key(providerKind(provider));
    if (!key)
        return nullptr;
    if (!settings.consented.contains(rawValue(provider)))
        return nullptr;
    QString name = settings.accountModel;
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
        const std::optional<QUrl> base = ThemeModels::otherAddress(settings.otherURL);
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
    return model(choice, ThemeSettings::read());
}

std::shared_ptr<const ThemeModel> ThemeModels::model(ThemeChoice choice, const ThemeSettings &settings)
{
    switch (choice) {
    case ThemeChoice::thisMac:
        return onDevice();
    case ThemeChoice::appleCloud:
        return nullptr;
    case ThemeChoice::localModel: {
        if (settings.localModel.isEmpty())
            return nullptr;
        const ThemeModelServices &services = ThemeModelServices::current();
        if (settings.localServer == QLatin1String("lmstudio"))
            return std::make_shared<CompatibleThemeModel>(ProviderKind::localServer, settings.localModel,
                                                          services.lmStudio, std::nullopt, services.transport);
        return std::make_shared<OllamaThemeModel>(settings.localModel, services.ollama, services.transport);
    }
    case ThemeChoice::ownAccount:
        return accountModel(settings);
    }
    Q_UNREACHABLE();
}

std::shared_ptr<const ThemeModel> ThemeModels::wrapped(std::shared_ptr<const ThemeModel> model, const StudyFile &study)
{
    if (!sendsExcerptsAway(model->kind()))
        return model;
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
    return wrapped(std::move(chosen), study);
}

QString ThemeModels::footer()
{
    switch (choice()) {
    // The cloud model is not offered here: a stored choice of it runs on
    // this computer, and says so.
    case ThemeChoice::thisMac:
    case ThemeChoice::appleCloud:
    case ThemeChoice::localModel:
        return StudyTr::tr("Everything stays on this computer");
    case ThemeChoice::ownAccount:
        return StudyTr::tr("Passages go to %1 only to be sorted into themes").arg(displayName(provider()));
    }
    Q_UNREACHABLE();
}

} // namespace velmora
