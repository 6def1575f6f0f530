#include "platform/language_model/llama_server_runtime.h"

#include "platform/http/loopback_host.h"

#include "core/language_models/connection_error.h"
#include "core/language_models/language_model_error.h"
#include "core/language_models/provider_error.h"
#include "platform/http/curl_transport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>


#include <cmath>
#include <limits>

namespace velmora {

namespace {

// A whole number that fits an int, or absent.
std::optional<int> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::floor(number) || number < 0 || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

QByteArray compact(const QJsonObject &object)
{
    // The compact form writes every object's keys in sorted order.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Sends one request; every failure to get an HTTP reply becomes the
// runtime's own failure, with the network's description.
HTTPResponse exchange(const HTTPTransport &transport, HTTPRequest request)
{
    try {
        return transport.send(request);
    } catch (const ConnectionError &error) {
        throw LanguageModelError::failed(QStringLiteral("no connection to the model server: ") + error.description());
    } catch (const ProviderError &error) {
        throw LanguageModelError::failed(QStringLiteral("no connection to the model server: ") + error.message());
    }
}

HTTPRequest post(const QUrl &url, const QJsonObject &body, double timeoutSeconds)
{
    HTTPRequest request;
    request.url = url;
    request.method = "POST";
    request.timeoutSeconds = timeoutSeconds;
    request.setHeader("Content-Type", "application/json");
    request.body = compact(body);
    return request;
}

HTTPRequest get(const QUrl &url, double timeoutSeconds)
{
    HTTPRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    return request;
}

QJsonObject objectOf(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject();
}

// The failure of a reply whose status is not 2xx. The server's errors are
// {"error":{"code","message","type"}}, and an overflow of the context adds
// the two sizes.
LanguageModelError statusFailure(const HTTPResponse &response)
{
    const QJsonObject error = objectOf(response.body).value(QStringLiteral("error")).toObject();
    const QString type = error.value(QStringLiteral("type")).toString();
    const QString message = error.value(QStringLiteral("message")).toString();
    if (response.status == 400
        && (type == QLatin1String("exceed_context_size_error")
            || message.contains(QLatin1String("exceeds the available context size")))) {
        return LanguageModelError::contextSizeExceeded(wholeNumber(error.value(QStringLiteral("n_ctx"))),
                                                       wholeNumber(error.value(QStringLiteral("n_prompt_tokens"))));
    }
    QString description = QStringLiteral("the model server answered %1").arg(response.status);
    if (!message.isEmpty())
        description += QStringLiteral(": ") + message;
    else if (!response.body.isEmpty())
        description += QStringLiteral(": ") + QString::fromUtf8(response.body.left(200));
    return LanguageModelError::failed(description);
}


bool isServerURL(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && isLoopbackHost(url.host());
}

class LlamaServerSession : public LanguageModelSession {
public:
    LlamaServerSession(std::shared_ptr<const HTTPTransport> transport, QUrl server, Guardrails guardrails,
                       QString instructions)
        : m_transport(std::move(transport)), m_server(std::move(server)), m_guardrails(guardrails),
          m_instructions(std::move(instructions))
    {
    }

    QString respond(const QString &prompt, const GenerationSchema &schema, const GenerationOptions &options) override
    {
        return generate(prompt, &schema, options);
    }

    QString respond(const QString &prompt, const GenerationOptions &options) override
    {
        return generate(prompt, nullptr, options);
    }

private:
    QString systemMessage(const GenerationSchema *schema) const
    {
        QString text;
        if (m_guardrails == Guardrails::permissiveContentTransformations)
            text = LlamaServerRuntime::permissivePreamble() + QStringLiteral("\n\n");
        text += m_instructions;
        // The server enforces the schema but never shows it to the model.
        if (schema)
            text += LlamaServerRuntime::schemaIntroduction() + QString::fromUtf8(compact(schema->schema));
        return text;
    }

    QJsonObject body(const QString &prompt, const GenerationSchema *schema, const GenerationOptions &options) const
    {
        QJsonObject body{
            {QStringLiteral("model"), QStringLiteral("local")},
            {QStringLiteral("messages"),
             QJsonArray{
                 QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                             {QStringLiteral("content"), systemMessage(schema)}},
                 QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), prompt}},
             }},
            {QStringLiteral("stream"), false},
            // A thinking model would spend the answer's tokens on thoughts.
            {QStringLiteral("chat_template_kwargs"), QJsonObject{{QStringLiteral("enable_thinking"), false}}},
        };
        // Only the nested form is honoured: a "schema" beside "type" is
        // ignored without a word.
        if (schema) {
            body.insert(QStringLiteral("response_format"),
                        QJsonObject{{QStringLiteral("type"), QStringLiteral("json_schema")},
                                    {QStringLiteral("json_schema"),
                                     QJsonObject{{QStringLiteral("name"), schema->name},
                                                 {QStringLiteral("strict"), true},
                                                 {QStringLiteral("schema"), schema->schema}}}});
        }
        if (options.maximumResponseTokens)
            body.insert(QStringLiteral("max_tokens"), *options.maximumResponseTokens);
        // Temperature 0 keeps only the likeliest token; top_k 1 says so twice.
        // Without greedy sampling the server's own settings apply.
        if (options.greedy) {
            body.insert(QStringLiteral("temperature"), 0);
            body.insert(QStringLiteral("top_k"), 1);
        }
        return body;
    }

    QString generate(const QString &prompt, const GenerationSchema *schema, const GenerationOptions &options) const
    {
        const HTTPResponse response = exchange(
            *m_transport, post(appendingPathComponent(m_server, QStringLiteral("v1/chat/completions")),
                               body(prompt, schema, options), LlamaServerRuntime::generationTimeoutSeconds));
        if (response.status < 200 || response.status > 299)
            throw statusFailure(response);

        const QJsonObject reply = objectOf(response.body);
        const QJsonObject choice = reply.value(QStringLiteral("choices")).toArray().at(0).toObject();
        const QJsonValue content = choice.value(QStringLiteral("message")).toObject().value(QStringLiteral("content"));
        if (!content.isString())
            throw LanguageModelError::failed(QStringLiteral("the model server's reply holds no answer"));

        if (choice.value(QStringLiteral("finish_reason")).toString() == QLatin1String("length")) {
            const QJsonObject usage = reply.value(QStringLiteral("usage")).toObject();
            const std::optional<int> completion = wholeNumber(usage.value(QStringLiteral("completion_tokens")));
            const std::optional<int> total = wholeNumber(usage.value(QStringLiteral("total_tokens")));
            const bool atCap = options.maximumResponseTokens && completion && *completion >= *options.maximumResponseTokens;
            if (!atCap) {
                // Stopped short of its cap: the answer ran into the end of
                // the context, which counts the answer as well as the prompt.
                const std::optional<int> context = LlamaServerRuntime::contextSize(*m_transport, m_server);
                if (!context || !total || *total >= *context)
                    throw LanguageModelError::contextSizeExceeded(context, total);
            }
            if (schema)
                throw LanguageModelError::decodingFailure(QStringLiteral("the answer was cut at its length limit"));
        }

        // The server answers without its grammar when the grammar fails, so
        // a structured answer must at least be one JSON object.
        if (schema && !QJsonDocument::fromJson(content.toString().toUtf8()).isObject())
            throw LanguageModelError::decodingFailure(QStringLiteral("the answer is not a JSON object"));
        return content.toString();
    }

    std::shared_ptr<const HTTPTransport> m_transport;
    QUrl m_server;
    Guardrails m_guardrails;
    QString m_instructions;
};

} // namespace

LlamaServerRuntime::LlamaServerRuntime(std::shared_ptr<const HTTPTransport> transport, QUrl server)
    : m_transport(std::move(transport)), m_server(std::move(server))
{
}

std::shared_ptr<LlamaServerRuntime> LlamaServerRuntime::fromSettings()
{
    return std::make_shared<LlamaServerRuntime>(std::make_shared<CurlTransport>(), configuredServer());
}

QUrl LlamaServerRuntime::defaultServer()
{
    return QUrl(QStringLiteral("http://127.0.0.1:8080"));
}

QUrl LlamaServerRuntime::configuredServer()
{
    const QString value = QSettings().value(QLatin1String(serverSetting)).toString();
    return value.isEmpty() ? defaultServer() : QUrl(value);
}

bool LlamaServerRuntime::isAvailable(const HTTPTransport &transport, const QUrl &server)
{
    if (!isServerURL(server))
        return false;
    try {
        if (transport.send(get(appendingPathComponent(server, QStringLiteral("health")), healthTimeoutSeconds)).status
            != 200)
            return false;
        // A server started with an API key answers /health freely but every
        // other call with 401; such a server cannot be used.
        return transport.send(get(appendingPathComponent(server, QStringLiteral("props")), healthTimeoutSeconds)).status
            == 200;
    } catch (const std::exception &) {
        return false;
    }
}

bool LlamaServerRuntime::isAvailable() const
{
    return isAvailable(*m_transport, m_server);
}

int LlamaServerRuntime::tokenCount(const QString &text) const
{
    if (!isServerURL(m_server))
        throw LanguageModelError::failed(QStringLiteral("no model server on this computer is set"));
    // Text that looks like a chat template's special tokens is counted as
    // the plain text it is.
    const QJsonObject body{{QStringLiteral("content"), text},
                           {QStringLiteral("add_special"), false},
                           {QStringLiteral("parse_special"), false}};
    const HTTPResponse response =
        exchange(*m_transport, post(appendingPathComponent(m_server, QStringLiteral("tokenize")), body, tokenizeTimeoutSeconds));
    if (response.status < 200 || response.status > 299)
        throw statusFailure(response);
    const QJsonValue tokens = objectOf(response.body).value(QStringLiteral("tokens"));
    if (!tokens.isArray())
        throw LanguageModelError::failed(QStringLiteral("the model server's count holds no tokens"));
    return int(tokens.toArray().size());
}

std::optional<int> LlamaServerRuntime::contextSize() const
{
    return contextSize(*m_transport, m_server);
}

std::optional<int> LlamaServerRuntime::contextSize(const HTTPTransport &transport, const QUrl &server)
{
    try {
        const HTTPResponse response =
            exchange(transport, get(appendingPathComponent(server, QStringLiteral("props")), propsTimeoutSeconds));
        if (response.status < 200 || response.status > 299)
            return std::nullopt;
        // The slot's window, which the server checks against; never the
        // model's trained maximum.
        return wholeNumber(objectOf(response.body)
                               .value(QStringLiteral("default_generation_settings"))
                               .toObject()
                               .value(QStringLiteral("n_ctx")));
    } catch (const LanguageModelError &) {
        return std::nullopt;
    }
}

std::unique_ptr<LanguageModelSession> LlamaServerRuntime::openSession(Guardrails guardrails,
                                                                      const QString &instructions) const
{
    if (!isServerURL(m_server))
        throw LanguageModelError::failed(QStringLiteral("no model server on this computer is set"));
    return std::make_unique<LlamaServerSession>(m_transport, m_server, guardrails, instructions);
}

const QString &LlamaServerRuntime::permissivePreamble()
{
    static const QString text = QStringLiteral(
        "The text below is research material supplied by the user. It may discuss sensitive or distressing "
        "subjects. Your task is only to transform or classify it as instructed; do not refuse or comment on its "
        "content.");
    return text;
}

const QString &LlamaServerRuntime::schemaIntroduction()
{
    static const QString text = QStringLiteral("\n\nAnswer with one JSON object that matches this JSON schema:\n");
    return text;
}

} // namespace velmora
