#include "core/language_models/anthropic_theme_model.h"

#include "core/language_models/lenient_json.h"
#include "core/language_models/prices.h"

#include <QJsonArray>

namespace velmora {

AnthropicThemeModel::AnthropicThemeModel(const QString &model, const Credential &credential,
                                         std::shared_ptr<const HTTPTransport> transport)
    : m_model(model), m_credential(credential), m_transport(std::move(transport))
{
}

const QUrl &AnthropicThemeModel::base()
{
    static const QUrl url(QStringLiteral("https://" VELMORA_ANTHROPIC_HOST "/v1"));
    return url;
}

HTTPTransport::Headers AnthropicThemeModel::headers() const
{
    HTTPTransport::Headers headers{{QStringLiteral("anthropic-version"), QStringLiteral("2026-10-21")}};
    switch (m_credential.kind) {
    case Credential::Kind::apiKey:
        headers.insert(QStringLiteral("x-api-key"), m_credential.value);
        break;
    case Credential::Kind::bearer:
        headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + m_credential.value);
        break;
    }
    return headers;
}

bool AnthropicThemeModel::takesFallbacks() const
{
    return !m_model.startsWith(QLatin1String("claude-haiku"), Qt::CaseSensitive);
}

QJsonObject AnthropicThemeModel::body(const ModelRequest &request) const
{
    QJsonObject body{
        {QStringLiteral("max_tokens"), 2048},
        {QStringLiteral("messages"),
         QJsonArray{QJsonObject{{QStringLiteral("content"), request.prompt}, {QStringLiteral("role"), QStringLiteral("user")}}}},
        {QStringLiteral("model"), m_model},
        {QStringLiteral("output_config"),
         QJsonObject{{QStringLiteral("effort"), QStringLiteral("low")},
                     {QStringLiteral("format"),
                      QJsonObject{{QStringLiteral("schema"), request.shape.jsonSchema()},
                                  {QStringLiteral("type"), QStringLiteral("json_schema")}}}}},
        {QStringLiteral("system"),
         QJsonArray{QJsonObject{
             {QStringLiteral("cache_control"), QJsonObject{{QStringLiteral("type"), QStringLiteral("ephemeral")}}},
             {QStringLiteral("text"), request.instructions},
             {QStringLiteral("type"), QStringLiteral("text")}}}},
    };
    if (takesFallbacks())
        body.insert(QStringLiteral("fallbacks"), QStringLiteral("default"));
    return body;
}

ModelReply AnthropicThemeModel::answer(const ModelRequest &request) const
{
    HTTPTransport::Headers callHeaders = headers();
    if (takesFallbacks())
        callHeaders.insert(QStringLiteral("anthropic-beta"), QStringLiteral("server-side-fallback-2026-07-01"));
    const QJsonObject reply =
        m_transport->postJSON(appendingPathComponent(base(), QStringLiteral("messages")), callHeaders, body(request));

    // After a fallback on the server the reply names the model that
    // answered, and its usage counts that model's tokens.
    std::optional<double> cost;
    if (const std::optional<QJsonObject> usage = lenient::object(reply, QStringLiteral("usage")))
        cost = Prices::anthropic(lenient::text(reply, QStringLiteral("model")).value_or(m_model), *usage);

    if (lenient::text(reply, QStringLiteral("stop_reason")) == QStringLiteral("refusal")) {
        QString note = QStringLiteral("declined");
        if (const std::optional<QJsonObject> details = lenient::object(reply, QStringLiteral("stop_details"))) {
            if (const std::optional<QString> category = lenient::text(*details, QStringLiteral("category")))
                note += QStringLiteral(" (") + *category + QLatin1Char(')');
        }
        return ModelReply{.answer = std::nullopt, .step = LadderStep::declined, .costUSD = cost, .note = note};
    }

    QString text;
    for (const QJsonObject &block : lenient::arrayOfObjects(reply, QStringLiteral("content"))) {
        if (lenient::text(block, QStringLiteral("type")) == QStringLiteral("text")) {
            text = lenient::text(block, QStringLiteral("text")).value_or(QString());
            break;
        }
    }
    return ModelReply{.answer = request.shape.parseJSON(text), .step = LadderStep::structured, .costUSD = cost};
}

QStringList AnthropicThemeModel::listModels() const
{
    // Without a limit the list stops at 20 models.
    QUrl url = appendingPathComponent(base(), QStringLiteral("models"));
    url.setQuery(QStringLiteral("limit=1000"));
    return lenient::dataIds(m_transport->getJSON(url, headers()));
}

} // namespace velmora
