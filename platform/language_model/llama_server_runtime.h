#pragma once

#include "core/language_models/http_transport.h"
#include "core/language_models/language_model_runtime.h"

#include <QUrl>

#include <memory>
#include <optional>

namespace velmora {

// The on-device model as a llama.cpp server that the researcher runs on
// this computer: availability from GET /health, token counts from
// POST /tokenize, and answers from POST /v1/chat/completions, structured
// ones under the nested json_schema response format with the schema also
// written into the system message. Greedy sampling is temperature 0 with
// top_k 1; the answer's cap is max_tokens. A prompt over the context (HTTP
// 400 exceed_context_size_error), or an answer cut at a full context, is
// LanguageModelError::contextSizeExceeded. The server has no safety
// classifier, so the permissive guardrails are a fixed preamble before the
// instructions. The server must listen on a loopback address: what it is
// sent stays on this computer, unanonymised and unrecorded.
class LlamaServerRuntime : public LanguageModelRuntime {
public:
    LlamaServerRuntime(std::shared_ptr<const HTTPTransport> transport, QUrl server);

    // The runtime at the address of the settings, over libcurl.
    static std::shared_ptr<LlamaServerRuntime> fromSettings();

    // The settings key of the server's address, and its default.
    static constexpr const char *serverSetting = "onDeviceModel.server";
    static QUrl defaultServer();
    // The address in the settings, or the default when none is set.
    static QUrl configuredServer();

    // The one availability check: the server at `server` answers
    // GET /health and then GET /props with 200, each within a short time.
    // 503 (still loading the model), 401 from /props (a server started
    // with an API key), a refused connection, a timeout, and an address
    // that is not an http URL on a loopback address all mean no.
    static bool isAvailable(const HTTPTransport &transport, const QUrl &server);

    bool isAvailable() const override;
    int tokenCount(const QString &text) const override;
    std::unique_ptr<LanguageModelSession> openSession(Guardrails guardrails, const QString &instructions) const override;

    // The context window of the server's slot, from GET /props; absent
    // when the server does not say.
    std::optional<int> contextSize() const;
    static std::optional<int> contextSize(const HTTPTransport &transport, const QUrl &server);

    QUrl server() const { return m_server; }

    // What stands before the instructions under the permissive guardrails.
    static const QString &permissivePreamble();
    // What joins the schema to the instructions in the system message.
    static const QString &schemaIntroduction();

    static constexpr double healthTimeoutSeconds = 2;
    static constexpr double tokenizeTimeoutSeconds = 30;
    static constexpr double propsTimeoutSeconds = 10;
    // A generation waits its turn behind others on a single-slot server, on
    // the processor: the limit only stops a server that never answers.
    static constexpr double generationTimeoutSeconds = 1800;

private:
    std::shared_ptr<const HTTPTransport> m_transport;
    QUrl m_server;
};

} // namespace velmora
