#include "platform/http/curl_transport.h"

#include "platform/http/loopback_host.h"

#include "core/language_models/connection_error.h"
#include "core/language_models/provider_error.h"

#include <curl/curl.h>


#include <cstring>
#include <memory>
#include <mutex>

namespace velmora {

namespace {

struct Exchange {
    long status = 0;
    QByteArray body;
    QByteArray location;
};

struct Sink {
    QByteArray body;
    bool tooLarge = false;
};

size_t collect(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const size_t bytes = size * count;
    if (sink->body.size() + qsizetype(bytes) > CurlTransport::maxBodyBytes) {
        sink->tooLarge = true;
        return 0; // makes libcurl stop with a write error
    }
    sink->body.append(data, qsizetype(bytes));
    return bytes;
}


bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto defaultPort = [](const QUrl &url) { return url.scheme() == QLatin1String("https") ? 443 : 80; };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

bool isRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct EasyDeleter {
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

Exchange perform(const HTTPRequest &request)
{
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl)
        throw ConnectionError(QStringLiteral("The network library could not be started."));
    CURL *h = curl.get();
    char errorText[CURL_ERROR_SIZE] = {};
    Sink sink;

    const QByteArray url = request.url.toEncoded();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(request.timeoutSeconds * 1000));
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(CurlTransport::maxBodyBytes));
    // A proxy named in the environment would see traffic meant for this
    // computer alone; the empty text turns every proxy off.
    if (isLoopbackHost(request.url.host()))
        curl_easy_setopt(h, CURLOPT_PROXY, "");

    if (request.method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        if (request.method == "POST")
            curl_easy_setopt(h, CURLOPT_POST, 1L);
        else
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
    }

    curl_slist *raw = nullptr;
    bool hasExpect = false;
    for (const auto &[name, value] : request.headers) {
        // "Name;" is libcurl's way of sending a header with an empty value.
        const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        raw = curl_slist_append(raw, line.constData());
        hasExpect = hasExpect || name.compare("Expect", Qt::CaseInsensitive) == 0;
    }
    // Waiting for "100 Continue" only delays a large body.
    if (!hasExpect)
        raw = curl_slist_append(raw, "Expect:");
    std::unique_ptr<curl_slist, ListDeleter> headers(raw);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode code = curl_easy_perform(h);
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        throw ConnectionError(QStringLiteral("The reply is larger than %1 MiB.").arg(CurlTransport::maxBodyBytes >> 20),
                              true);
    if (code != CURLE_OK) {
        // The transfer's pre-transfer mark is set once the connection (and any
        // secure channel) is up and the request is about to be written; a
        // failure before it never carried the request off the machine.
        curl_off_t pretransfer = 0;
        curl_easy_getinfo(h, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
        const char *description = errorText[0] ? errorText : curl_easy_strerror(code);
        throw ConnectionError(QString::fromUtf8(description), pretransfer > 0);
    }

    Exchange exchange;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &exchange.status);
    exchange.body = std::move(sink.body);
    char *location = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        exchange.location = location;
    return exchange;
}

} // namespace

CurlTransport::CurlTransport()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HTTPResponse CurlTransport::send(const HTTPRequest &request) const
{
    // A line break in a value would end the header early and let the rest
    // (a key pasted with its line break, or worse) read as headers of its
    // own; libcurl sends what it is given. The value may be a secret, so
    // only the header's name is told.
    for (const auto &[name, value] : request.headers) {
        if (value.contains('\r') || value.contains('\n') || value.contains('\0'))
            throw ConnectionError(QStringLiteral("The value of the header \u201c%1\u201d holds a line break or a NUL "
                                                 "character; the request was not sent.")
                                      .arg(QString::fromLatin1(name)));
    }
    HTTPRequest current = request;
    for (int hop = 0;; ++hop) {
        Exchange exchange = perform(current);
        if (exchange.status == 0)
            throw ProviderError::unreachable(QStringLiteral("no HTTP response"), true);
        if (isRedirect(exchange.status) && !exchange.location.isEmpty() && hop < maxRedirects) {
            const QUrl next = QUrl::fromEncoded(exchange.location);
            // Elsewhere the reply stands as it is, and the caller sees its
            // status.
            if (next.isValid() && sameOrigin(current.url, next)) {
                current.url = next;
                // As browsers do: 303, and 301 or 302 after a POST, go on as
                // a GET without the body.
                const bool toGet = exchange.status == 303
                    || ((exchange.status == 301 || exchange.status == 302) && current.method == "POST");
                if (toGet && current.method != "GET" && current.method != "HEAD") {
                    current.method = "GET";
                    current.body.clear();
                    current.headers.removeIf([](const auto &header) {
                        return header.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
                    });
                }
                continue;
            }
        }
        return HTTPResponse{int(exchange.status), std::move(exchange.body)};
    }
}

} // namespace velmora
