#include "core/language_models/generated_chunk.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace velmora {

static QJsonObject described(const char *type, const char *description)
{
    return QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)},
                       {QStringLiteral("description"), QString::fromUtf8(description)}};
}

const GenerationSchema &GeneratedChunk::schema()
{
    static const GenerationSchema chunk = [] {
        const QJsonObject excerpt{
            {QStringLiteral("type"), QStringLiteral("object")},
            {QStringLiteral("title"), QStringLiteral("GeneratedExcerpt")},
            {QStringLiteral("properties"),
             QJsonObject{
                 {QStringLiteral("code"),
                  described("string", "A short code label of 2 to 5 words naming what the participant expresses, "
                                      "in the transcript's language")},
                 {QStringLiteral("quote"),
                  described("string", "The participant's exact words copied from the transcript, 5 to 40 words, no changes")},
                 {QStringLiteral("turn"),
                  described("integer", "The number in square brackets of the turn the quote comes from")},
             }},
            {QStringLiteral("required"), QJsonArray{QStringLiteral("code"), QStringLiteral("quote"), QStringLiteral("turn")}},
            {QStringLiteral("additionalProperties"), false},
        };
        QJsonObject excerpts = described("array", "Coded excerpts from the participant's turns in this part of the interview");
        excerpts.insert(QStringLiteral("items"), excerpt);
        excerpts.insert(QStringLiteral("maxItems"), maximumExcerpts);
        return GenerationSchema{
            QStringLiteral("GeneratedChunk"),
            QJsonObject{
                {QStringLiteral("type"), QStringLiteral("object")},
                {QStringLiteral("title"), QStringLiteral("GeneratedChunk")},
                {QStringLiteral("properties"), QJsonObject{{QStringLiteral("excerpts"), excerpts}}},
                {QStringLiteral("required"), QJsonArray{QStringLiteral("excerpts")}},
                {QStringLiteral("additionalProperties"), false},
            }};
    }();
    return chunk;
}

std::optional<GeneratedChunk> GeneratedChunk::fromJSON(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue excerpts = document.object().value(QStringLiteral("excerpts"));
    if (!excerpts.isArray() || excerpts.toArray().size() > maximumExcerpts)
        return std::nullopt;

    GeneratedChunk chunk;
    for (const QJsonValue &element : excerpts.toArray()) {
        const QJsonObject object = element.toObject();
        const QJsonValue code = object.value(QStringLiteral("code"));
        const QJsonValue quote = object.value(QStringLiteral("quote"));
        const QJsonValue turn = object.value(QStringLiteral("turn"));
        if (!element.isObject() || !code.isString() || !quote.isString() || !turn.isDouble())
            return std::nullopt;
        const double number = turn.toDouble();
        if (number != std::floor(number) || number < std::numeric_limits<int>::min()
            || number > std::numeric_limits<int>::max())
            return std::nullopt;
        chunk.excerpts.append(GeneratedExcerpt{code.toString(), quote.toString(), int(number)});
    }
    return chunk;
}

} // namespace velmora
