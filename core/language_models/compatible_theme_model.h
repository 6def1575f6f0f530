#pragma once

#include "core/language_models/http_transport.h"
#include "core/language_models/theme_model.h"

#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace velmora {

// A theme model answered by the chat-completions endpoint of any server
// that speaks the OpenAI-compatible protocol: OpenAI itself, another
// provider at an address the researcher typed, or LM Studio on this
// computer, told apart by kind and base address.
class CompatibleThemeModel : public ThemeModel {
public:
    CompatibleThemeModel(ProviderKind kind, const QString &model, const QUrl &baseURL,
                         const std::optional<QString> &apiKey, std::shared_ptr<const HTTPTransport> transport);

    // OpenAI's public API, on the host the build names.
    static const QUrl &openAI();
    // Ollama's compatible endpoint and LM Studio's server on loopback.
    static const QUrl &ollama();
    static const QUrl &lmStudio();

    ProviderKind kind() const override { return m_kind; }
    QString modelName() const override { return m_model; }
    QUrl baseURL() const { return m_baseURL; }
    std::optional<QString> apiKey() const { return m_apiKey; }

    // A bearer header with a key (even an empty one); none without.
    HTTPTransport::Headers headers() const;
    QJsonObject body(const ModelRequest &request) const;
    // A failed connection becomes ProviderError::unreachable with the
    // system's description.
    ModelReply answer(const ModelRequest &request) const override;
    // The ids of the server's models; every failure passes through.
    QStringList listModels() const;

private:
    ProviderKind m_kind;
    QString m_model;
    QUrl m_baseURL;
    std::optional<QString> m_apiKey;
    std::shared_ptr<const HTTPTransport> m_transport;
};

} // namespace velmora
