#pragma once

// Reply bodies in llama-server's documented forms (its server README, unit
// tests and error sources). None was captured from a running server.

#include "core/test_support/loopback_http_server.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace velmora::testing_support {

inline constexpr const char *healthOK = R"({"status":"ok"})";
inline constexpr const char *healthLoading = R"({"error":{"code":503,"message":"Loading model","type":"unavailable_error"}})";
inline constexpr const char *overflowWithSizes =
    R"({"error":{"code":400,"message":"request (5210 tokens) exceeds the available context size (4096 tokens), try increasing it","type":"exceed_context_size_error","n_prompt_tokens":5210,"n_ctx":4096}})";
inline constexpr const char *overflowOldWording =
    R"({"error":{"code":400,"message":"the request exceeds the available context size, try increasing it","type":"invalid_request_error"}})";
inline constexpr const char *grammarFailure =
    R"({"error":{"code":400,"message":"Failed to parse grammar","type":"invalid_request_error"}})";
inline constexpr const char *serverFailure = R"({"error":{"code":500,"message":"Internal error","type":"server_error"}})";

// A chat completion whose answer is `content`.
QByteArray chatReply(const QString &content, const QString &finishReason = QStringLiteral("stop"),
                     std::optional<int> promptTokens = 212, std::optional<int> completionTokens = 6);
// GET /props of a server whose slot has a window of `contextSize`.
QByteArray propsReply(int contextSize);

// The body of a request as a JSON object.
QJsonObject bodyOf(const LoopbackHttpServer::Request &request);
// The system message of a chat request.
QString systemMessageOf(const LoopbackHttpServer::Request &request);
QString userMessageOf(const LoopbackHttpServer::Request &request);

// A JSON object written in a test.
QJsonObject json(const char *text);

// The server scripted with the availability check (health, then props)
// that starts every theme answer.
void enqueueHealthy(LoopbackHttpServer &server);

} // namespace velmora::testing_support
