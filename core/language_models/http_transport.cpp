#include "core/language_models/http_transport.h"

#include "core/language_models/provider_error.h"
#include "core/study/encoding_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <cmath>

namespace velmora {

static bool allFinite(const QJsonValue &value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray()) {
            if (!allFinite(element))
                return false;
        }
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!allFinite(it.value()))
                return false;
        }
    }
    return true;
}

static void setHeaders(HTTPRequest &request, const HTTPTransport::Headers &headers)
{
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setHeader(it.key().toUtf8(), it.value().toUtf8());
}

QJsonObject HTTPTransport::postJSON(const QUrl &url, const Headers &headers, const QJsonObject &body) const
{
    // QJsonDocument would write NaN and infinity as null without a word.
    if (!allFinite(body))
        throw EncodingError(QStringLiteral("A request body holds a number that is not finite."));
    HTTPRequest request;
    request.url = url;
    request.timeoutSeconds = postTimeoutSeconds;
    request.method = "POST";
    request.setHeader("Content-Type", "application/json");
    setHeaders(request, headers);
    // The compact form writes every object's keys in sorted order.
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return decode(send(request));
}

QJsonObject HTTPTransport::getJSON(const QUrl &url, const Headers &headers) const
{
    HTTPRequest request;
    request.url = url;
    request.timeoutSeconds = getTimeoutSeconds;
    setHeaders(request, headers);
    return decode(send(request));
}

QJsonObject HTTPTransport::decode(const HTTPResponse &response)
{
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    const QJsonObject reply = document.isObject() ? document.object() : QJsonObject();
    if (response.status >= 200 && response.status <= 299)
        return reply;
    if (response.status == 401 || response.status == 403)
        throw ProviderError::notAuthorised();

    const QJsonValue error = reply.value(QStringLiteral("error"));
    // Google answers a key it does not know with 400 and this reason.
    if (response.status == 400 && error.isObject()) {
        for (const QJsonValue &detail : error.toObject().value(QStringLiteral("details")).toArray()) {
            if (detail.toObject().value(QStringLiteral("reason")) == QLatin1String("API_KEY_INVALID"))
                throw ProviderError::notAuthorised();
        }
    }
    if (error.isObject()) {
        const QJsonValue message = error.toObject().value(QStringLiteral("message"));
        if (message.isString())
            throw ProviderError::http(response.status, message.toString());
    }
    // The start of the body; a character cut at the limit makes it invalid
    // UTF-8, and then there is no message at all.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString start = utf8.decode(response.body.left(messageBytes));
    if (utf8.hasError())
        start.clear();
    throw ProviderError::http(response.status, start);
}

QUrl appendingPathComponent(const QUrl &base, const QString &component)
{
    QString path = base.path(QUrl::FullyEncoded);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += component;
    QUrl url = base;
    url.setPath(path, QUrl::TolerantMode);
    return url;
}

} // namespace velmora
