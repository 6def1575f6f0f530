#include "core/language_models/ollama_theme_model.h"

#include "core/language_models/connection_error.h"
#include "core/language_models/lenient_json.h"
#include "core/language_models/provider_error.h"

#include <QJsonArray>

namespace velmora {

OllamaThemeModel::OllamaThemeModel(const QString &model, const QUrl &baseURL,
                                   std::shared_ptr<const HTTPTransport> transport)
    : m_model(model), m_baseURL(baseURL), m_transport(std::move(transport))
{
}

const QUrl &OllamaThemeModel::local()
{
    static const QUrl url(QStringLiteral("http://127.0.0.1:11434"));
    return url;
}

QJsonObject OllamaThemeModel::body(const ModelRequest &request) const
{
    QJsonObject options;
    if (request.fixedSampling)
        options = QJsonObject{{QStringLiteral("seed"), 1}, {QStringLiteral("temperature"), 0}};
    return QJsonObject{
        {QStringLiteral("format"), request.shape.jsonSchema()},
        {QStringLiteral("messages"),
         QJsonArray{
             QJsonObject{{QStringLiteral("content"), request.instructions}, {QStringLiteral("role"), QStringLiteral("system")}},
             QJsonObject{{QStringLiteral("content"), request.prompt}, {QStringLiteral("role"), QStringLiteral("user")}},
         }},
        {QStringLiteral("model"), m_model},
        {QStringLiteral("options"), options},
        {QStringLiteral("stream"), false},
        {QStringLiteral("think"), false},
    };
}

ModelReply OllamaThemeModel::answer(const ModelRequest &request) const
{
    QJsonObject reply;
    try {
        reply = m_transport->postJSON(appendingPathComponent(m_baseURL, QStringLiteral("api/chat")), {}, body(request));
    } catch (const ConnectionError &error) {
        throw ProviderError::unreachable(error.description(), error.requestSent());
    }
    const QJsonObject message = lenient::object(reply, QStringLiteral("message")).value_or(QJsonObject());
    const QString text = lenient::text(message, QStringLiteral("content")).value_or(QString());
    return ModelReply{.answer = request.shape.parseJSON(text), .step = LadderStep::structured};
}

QList<OllamaThemeModel::ListedModel> OllamaThemeModel::listModels() const
{
    const QJsonObject reply = m_transport->getJSON(appendingPathComponent(m_baseURL, QStringLiteral("api/tags")), {});
    QList<ListedModel> models;
    for (const QJsonObject &element : lenient::arrayOfObjects(reply, QStringLiteral("models"))) {
        const std::optional<QString> name = lenient::text(element, QStringLiteral("name"));
        if (!name)
            continue;
        models.append({*name, lenient::integerPart(element.value(QStringLiteral("size"))).value_or(0)});
    }
    return models;
}

} // namespace velmora
