#pragma once

#include "core/language_models/http_transport.h"
#include "core/language_models/theme_model.h"

#include <QJsonObject>
#include <QList>
#include <QUrl>

#include <memory>

namespace velmora {

// A theme model answered through the native chat endpoint of an Ollama
// server on this computer; it also lists the server's models with their
// sizes, which tells whether a server is running at all.
class OllamaThemeModel : public ThemeModel {
public:
    struct ListedModel {
        QString name;
        qint64 bytes = 0;

        bool operator==(const ListedModel &) const = default;
    };

    OllamaThemeModel(const QString &model, const QUrl &baseURL, std::shared_ptr<const HTTPTransport> transport);

    // Ollama's own API at the root of its loopback port.
    static const QUrl &local();

    ProviderKind kind() const override { return m_kind; }
    QString modelName() const override { return m_model; }
    QUrl baseURL() const { return m_baseURL; }

    QJsonObject body(const ModelRequest &request) const;
    // A failed connection becomes ProviderError::unreachable with the
    // system's description.
    ModelReply answer(const ModelRequest &request) const override;
    // Every failure passes through; a size that is missing, not a number
    // or too large for an integer counts as 0.
    QList<ListedModel> listModels() const;

private:
    ProviderKind m_kind = ProviderKind::localServer;
    QString m_model;
    QUrl m_baseURL;
    std::shared_ptr<const HTTPTransport> m_transport;
};

} // namespace velmora
