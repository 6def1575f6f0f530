#include "platform/language_model/testing/llama_stand_in.h"

#include "platform/language_model/testing/llama_replies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace velmora::testing_support {

// A participant's line of a rendered chunk: "[12] P: text".
static const QRegularExpression participantLine(QStringLiteral("^\\[(\\d+)\\] P: (.+)$"),
                                                QRegularExpression::MultilineOption);

static QStringList wordsOf(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

static QJsonObject codedChunk(const QString &chunk)
{
    QJsonArray excerpts;
    auto lines = participantLine.globalMatch(chunk);
    while (lines.hasNext() && excerpts.size() < 8) {
        const QRegularExpressionMatch line = lines.next();
        const QStringList words = wordsOf(line.captured(2));
        if (words.size() < 3)
            continue;
        excerpts.append(QJsonObject{
            {QStringLiteral("code"), words.mid(0, 3).join(QLatin1Char(' ')).toLower()},
            {QStringLiteral("quote"), words.mid(0, 12).join(QLatin1Char(' '))},
            {QStringLiteral("turn"), line.captured(1).toInt()},
        });
    }
    return QJsonObject{{QStringLiteral("excerpts"), excerpts}};
}

// Two longer words of the prompt's passages, so that themes differ by group.
static QJsonObject themeName(const QString &prompt)
{
    QStringList picked;
    for (const QString &word : wordsOf(prompt)) {
        QString bare = word;
        bare.remove(QRegularExpression(QStringLiteral("[^\\p{L}]")));
        if (bare.size() >= 6 && !picked.contains(bare.toLower()))
            picked.append(bare.toLower());
        if (picked.size() == 2)
            break;
    }
    if (picked.isEmpty())
        picked.append(QStringLiteral("shared"));
    picked[0][0] = picked[0][0].toUpper();
    return QJsonObject{{QStringLiteral("name"), picked.join(QStringLiteral(" and "))},
                       {QStringLiteral("summary"), QStringLiteral("Participants talk about ") + picked.join(QStringLiteral(" and ")) + QLatin1Char('.')}};
}

static QJsonObject structuredAnswer(const QJsonObject &schema, const QString &prompt)
{
    const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
    if (properties.contains(QStringLiteral("excerpts")))
        return codedChunk(prompt);
    if (properties.contains(QStringLiteral("theme")))
        return QJsonObject{{QStringLiteral("theme"), 1}};
    if (properties.contains(QStringLiteral("name")))
        return themeName(prompt);
    const QJsonArray words = properties.value(QStringLiteral("answer")).toObject().value(QStringLiteral("enum")).toArray();
    return QJsonObject{{QStringLiteral("answer"), words.isEmpty() ? QStringLiteral("") : words.first().toString()}};
}

LoopbackHttpServer::Reply llamaStandInReply(const LoopbackHttpServer::Request &request)
{
    const QByteArray path = request.target.left(request.target.indexOf('?') < 0 ? request.target.size()
                                                                              : request.target.indexOf('?'));
    if (path == "/health")
        return {200, healthOK, {}, {}};
    if (path == "/props")
        return {200, propsReply(8192), {}, {}};
    if (path == "/tokenize") {
        const QString content = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("content")).toString();
        QJsonArray tokens;
        for (qsizetype i = 0; i < content.size() / 4 + 1; ++i)
            tokens.append(1);
        return {200, QJsonDocument(QJsonObject{{QStringLiteral("tokens"), tokens}}).toJson(QJsonDocument::Compact), {}, {}};
    }
    if (path == "/v1/chat/completions") {
        const QJsonObject body = bodyOf(request);
        const QJsonObject schema = body.value(QStringLiteral("response_format"))
                                       .toObject()
                                       .value(QStringLiteral("json_schema"))
                                       .toObject()
                                       .value(QStringLiteral("schema"))
                                       .toObject();
        const QJsonObject answer = structuredAnswer(schema, userMessageOf(request));
        return {200, chatReply(QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact))), {}, {}};
    }
    return {404, R"({"error":{"code":404,"message":"File Not Found","type":"not_found_error"}})", {}, {}};
}

} // namespace velmora::testing_support
