#pragma once

#include "core/language_models/http_transport.h"
#include "core/language_models/theme_model.h"

#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace velmora {

// A theme model answered by one call to Anthropic's Messages API with the
// researcher's credential; it also lists the models the credential may use,
// which doubles as the test of a newly entered key.
class AnthropicThemeModel : public ThemeModel {
public:
    // How the caller authenticates: an API key ("x-api-key") or a bearer
    // token ("Authorization").
    struct Credential {
        enum class Kind { apiKey, bearer };
        Kind kind;
        QString value;

        static Credential apiKey(const QString &key) { return {Kind::apiKey, key}; }
        static Credential bearer(const QString &token) { return {Kind::bearer, token}; }

        bool operator==(const Credential &) const = default;
    };

    AnthropicThemeModel(const QString &model, const Credential &credential,
                        std::shared_ptr<const HTTPTransport> transport);

    // The public API's address, on the host the build names.
    static const QUrl &base();

    ProviderKind kind() const override { return m_kind; }
    QString modelName() const override { return m_model; }
    QString model() const { return m_model; }
    const Credential &credential() const { return m_credential; }

    // The version and credential headers of every request.
    HTTPTransport::Headers headers() const;
    QJsonObject body(const ModelRequest &request) const;
    ModelReply answer(const ModelRequest &request) const override;
    // The ids of the models the credential may use, from one request.
    QStringList listModels() const;

private:
    // Haiku models take neither the fallback header nor the body key.
    bool takesFallbacks() const;

    ProviderKind m_kind = ProviderKind::anthropic;
    QString m_model;
    Credential m_credential;
    std::shared_ptr<const HTTPTransport> m_transport;
};

} // namespace velmora
