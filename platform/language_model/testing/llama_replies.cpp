#include "platform/language_model/testing/llama_replies.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace velmora::testing_support {

QByteArray chatReply(const QString &content, const QString &finishReason, std::optional<int> promptTokens,
                     std::optional<int> completionTokens)
{
    QJsonObject usage;
    if (promptTokens)
        usage.insert(QStringLiteral("prompt_tokens"), *promptTokens);
    if (completionTokens)
        usage.insert(QStringLiteral("completion_tokens"), *completionTokens);
    if (promptTokens && completionTokens)
        usage.insert(QStringLiteral("total_tokens"), *promptTokens + *completionTokens);
    const QJsonObject reply{
        {QStringLiteral("id"), QStringLiteral("chatcmpl-1")},
        {QStringLiteral("object"), QStringLiteral("chat.completion")},
        {QStringLiteral("created"), 1767225600},
        {QStringLiteral("model"), QStringLiteral("local")},
        {QStringLiteral("choices"),
         QJsonArray{QJsonObject{
             {QStringLiteral("index"), 0},
             {QStringLiteral("finish_reason"), finishReason},
             {QStringLiteral("message"),
              QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")}, {QStringLiteral("content"), content}}},
         }}},
        {QStringLiteral("usage"), usage},
    };
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

QByteArray propsReply(int contextSize)
{
    return QByteArray(R"({"default_generation_settings":{"id":0,"n_ctx":)") + QByteArray::number(contextSize)
        + R"(,"params":{"n_predict":-1,"temperature":0.8,"top_k":40}},"total_slots":1,"model_path":"models/x.gguf","is_sleeping":false})";
}

QJsonObject bodyOf(const LoopbackHttpServer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

static QString messageOf(const LoopbackHttpServer::Request &request, int index)
{
    return bodyOf(request)
        .value(QStringLiteral("messages"))
        .toArray()
        .at(index)
        .toObject()
        .value(QStringLiteral("content"))
        .toString();
}

QString systemMessageOf(const LoopbackHttpServer::Request &request)
{
    return messageOf(request, 0);
}

QString userMessageOf(const LoopbackHttpServer::Request &request)
{
    return messageOf(request, 1);
}

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

void enqueueHealthy(LoopbackHttpServer &server)
{
    server.enqueue(200, healthOK);
    server.enqueue(200, propsReply(4096));
}

} // namespace velmora::testing_support
