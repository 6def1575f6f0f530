#pragma once

#include "core/language_models/http_request.h"
#include "core/language_models/http_response.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUrl>

namespace velmora {

// Sends one HTTP request and returns what came back; the providers' JSON
// traffic goes through postJSON and getJSON on top of it, which map HTTP
// statuses to ProviderError. A transport holds no state, so one may carry
// several requests at once from different threads.
class HTTPTransport {
public:
    virtual ~HTTPTransport() = default;

    // Blocks until the reply has come. Throws ConnectionError when no HTTP
    // reply came, and ProviderError::unreachable("no HTTP response") for a
    // reply that is not HTTP.
    virtual HTTPResponse send(const HTTPRequest &request) const = 0;

    using Headers = QMap<QString, QString>;

    // POSTs `body` as JSON with sorted keys (a caller's header replaces the
    // Content-Type set here) and returns the reply's top-level object.
    // Throws EncodingError, before sending, for a number that is not finite.
    QJsonObject postJSON(const QUrl &url, const Headers &headers, const QJsonObject &body) const;
    // GETs with only the caller's headers and returns the reply's object.
    QJsonObject getJSON(const QUrl &url, const Headers &headers) const;

    // How long each kind of call may take.
    static constexpr double postTimeoutSeconds = 120;
    static constexpr double getTimeoutSeconds = 30;
    // How much of a reply's body stands in for a missing error message.
    static constexpr int messageBytes = 200;

private:
    static QJsonObject decode(const HTTPResponse &response);
};

// `base` with `component` appended to its path after one slash. The
// component is taken as already percent-encoded.
QUrl appendingPathComponent(const QUrl &base, const QString &component);

} // namespace velmora
