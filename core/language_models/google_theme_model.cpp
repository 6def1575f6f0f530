#include "core/language_models/google_theme_model.h"

#include "core/language_models/lenient_json.h"

#include <QJsonArray>

namespace velmora {

GoogleThemeModel::GoogleThemeModel(const QString &model, const QString &apiKey,
                                   std::shared_ptr<const HTTPTransport> transport)
    : m_model(model), m_apiKey(apiKey), m_transport(std::move(transport))
{
}

const QUrl &GoogleThemeModel::base()
{
    static const QUrl url(QStringLiteral("https://" VELMORA_GOOGLE_HOST "/v1beta"));
    return url;
}

QUrl GoogleThemeModel::address() const
{
    // Every character but the unreserved ones is encoded, so that a typed
    // name with "/", "?" or "#" cannot reach another path or the query.
    const QString model = QString::fromLatin1(QUrl::toPercentEncoding(m_model));
    return appendingPathComponent(base(), QStringLiteral("models/") + model + QStringLiteral(":generateContent"));
}

QJsonObject GoogleThemeModel::body(const ModelRequest &request) const
{
    QJsonObject config{
        {QStringLiteral("responseJsonSchema"), request.shape.jsonSchema()},
        {QStringLiteral("responseMimeType"), QStringLiteral("application/json")},
    };
    if (request.fixedSampling)
        config.insert(QStringLiteral("temperature"), 0);
    return QJsonObject{
        {QStringLiteral("contents"),
         QJsonArray{QJsonObject{{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), request.prompt}}}},
                                {QStringLiteral("role"), QStringLiteral("user")}}}},
        {QStringLiteral("generationConfig"), config},
        {QStringLiteral("systemInstruction"),
         QJsonObject{{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), request.instructions}}}}}},
    };
}

ModelReply GoogleThemeModel::answer(const ModelRequest &request) const
{
    const QJsonObject reply =
        m_transport->postJSON(address(), {{QStringLiteral("x-goog-api-key"), m_apiKey}}, body(request));

    if (const std::optional<QJsonObject> feedback = lenient::object(reply, QStringLiteral("promptFeedback"))) {
        if (const std::optional<QString> reason = lenient::text(*feedback, QStringLiteral("blockReason")))
            return ModelReply{.step = LadderStep::declined, .note = QStringLiteral("declined (") + *reason + QLatin1Char(')')};
    }

    const QList<QJsonObject> candidates = lenient::arrayOfObjects(reply, QStringLiteral("candidates"));
    const QJsonObject candidate = candidates.isEmpty() ? QJsonObject() : candidates.first();
    if (!candidate.isEmpty()) {
        const QString finish = lenient::text(candidate, QStringLiteral("finishReason")).value_or(QStringLiteral("STOP"));
        if (finish != QLatin1String("STOP"))
            return ModelReply{.step = LadderStep::declined, .note = QStringLiteral("stopped (") + finish + QLatin1Char(')')};
    }

    QString text;
    const QJsonObject content = lenient::object(candidate, QStringLiteral("content")).value_or(QJsonObject());
    for (const QJsonObject &part : lenient::arrayOfObjects(content, QStringLiteral("parts"))) {
        if (const std::optional<QString> piece = lenient::text(part, QStringLiteral("text")))
            text += *piece;
    }
    return ModelReply{.answer = request.shape.parseJSON(text), .step = LadderStep::structured};
}

} // namespace velmora
