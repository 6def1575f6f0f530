#include "core/language_models/compatible_theme_model.h"

#include "core/language_models/connection_error.h"
#include "core/language_models/lenient_json.h"
#include "core/language_models/provider_error.h"

#include <QJsonArray>

namespace velmora {

CompatibleThemeModel::CompatibleThemeModel(ProviderKind kind, const QString &model, const QUrl &baseURL,
                                           const std::optional<QString> &apiKey,
                                           std::shared_ptr<const HTTPTransport> transport)
    : m_kind(kind), m_model(model), m_baseURL(baseURL), m_apiKey(apiKey), m_transport(std::move(transport))
{
}

const QUrl &CompatibleThemeModel::openAI()
{
    static const QUrl url(QStringLiteral("https://" VELMORA_OPENAI_HOST "/v1"));
    return url;
}

const QUrl &CompatibleThemeModel::ollama()
{
    static const QUrl url(QStringLiteral("http://127.0.0.1:11434/v1"));
    return url;
}

const QUrl &CompatibleThemeModel::lmStudio()
{
    static const QUrl url(QStringLiteral("http://127.0.0.1:1234/v1"));
    return url;
}

HTTPTransport::Headers CompatibleThemeModel::headers() const
{
    if (!m_apiKey)
        return {};
    return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *m_apiKey}};
}

QJsonObject CompatibleThemeModel::body(const ModelRequest &request) const
{
    QJsonObject body{
        {QStringLiteral("messages"),
         QJsonArray{
             QJsonObject{{QStringLiteral("content"), request.instructions}, {QStringLiteral("role"), QStringLiteral("system")}},
             QJsonObject{{QStringLiteral("content"), request.prompt}, {QStringLiteral("role"), QStringLiteral("user")}},
         }},
        {QStringLiteral("model"), m_model},
        {QStringLiteral("response_format"),
         QJsonObject{{QStringLiteral("json_schema"),
                      QJsonObject{{QStringLiteral("name"), QStringLiteral("answer")},
                                  {QStringLiteral("schema"), request.shape.jsonSchema()},
                                  {QStringLiteral("strict"), true}}},
                     {QStringLiteral("type"), QStringLiteral("json_schema")}}},
    };
    // OpenAI's own service is left at its default sampling.
    if (request.fixedSampling && m_kind != ProviderKind::openAI)
        body.insert(QStringLiteral("temperature"), 0);
    return body;
}

ModelReply CompatibleThemeModel::answer(const ModelRequest &request) const
{
    QJsonObject reply;
    try {
        reply = m_transport->postJSON(appendingPathComponent(m_baseURL, QStringLiteral("chat/completions")), headers(),
                                      body(request));
    } catch (const ConnectionError &error) {
        throw ProviderError::unreachable(error.description(), error.requestSent());
    }

    QJsonObject message;
    const QList<QJsonObject> choices = lenient::arrayOfObjects(reply, QStringLiteral("choices"));
    if (!choices.isEmpty())
        message = lenient::object(choices.first(), QStringLiteral("message")).value_or(QJsonObject());

    const QString refusal = lenient::text(message, QStringLiteral("refusal")).value_or(QString());
    if (!refusal.isEmpty())
        return ModelReply{.answer = std::nullopt, .step = LadderStep::declined, .costUSD = std::nullopt, .note = refusal};

    const QString text = lenient::text(message, QStringLiteral("content")).value_or(QString());
    return ModelReply{.answer = request.shape.parseJSON(text), .step = LadderStep::structured};
}

QStringList CompatibleThemeModel::listModels() const
{
    return lenient::dataIds(m_transport->getJSON(appendingPathComponent(m_baseURL, QStringLiteral("models")), headers()));
}

} // namespace velmora
