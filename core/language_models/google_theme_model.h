#pragma once

#include "core/language_models/http_transport.h"
#include "core/language_models/theme_model.h"

#include <QJsonObject>
#include <QUrl>

#include <memory>

namespace velmora {

// A theme model answered by one content-generation call to Google's
// Generative Language API with the researcher's key. It lists no models: a
// new key is tested with one small request instead.
class GoogleThemeModel : public ThemeModel {
public:
    GoogleThemeModel(const QString &model, const QString &apiKey, std::shared_ptr<const HTTPTransport> transport);

    // The public API's address, on the host the build names.
    static const QUrl &base();

    ProviderKind kind() const override { return m_kind; }
    QString modelName() const override { return m_model; }
    QString apiKey() const { return m_apiKey; }

    // The address of a call, with the model name as one encoded piece of
    // the path.
    QUrl address() const;
    QJsonObject body(const ModelRequest &request) const;
    ModelReply answer(const ModelRequest &request) const override;

private:
    ProviderKind m_kind = ProviderKind::google;
    QString m_model;
    QString m_apiKey;
    std::shared_ptr<const HTTPTransport> m_transport;
};

} // namespace velmora
