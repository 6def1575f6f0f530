#include "core/language_models/on_device_theme_model.h"

#include "core/language_models/language_model_error.h"
#include "core/language_models/provider_error.h"

#include <QJsonArray>

#include <algorithm>

namespace velmora {

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

OnDeviceThemeModel::OnDeviceThemeModel(bool cloud, std::shared_ptr<const LanguageModelRuntime> runtime)
    : m_kind(cloud ? ProviderKind::appleCloud : ProviderKind::thisMac), m_runtime(std::move(runtime))
{
}

QString OnDeviceThemeModel::modelName() const
{
    return m_kind == ProviderKind::appleCloud ? QStringLiteral("Apple\u2019s cloud") : QStringLiteral("the on-device model");
}

static QJsonObject described(QJsonObject schema, const char *description)
{
    schema.insert(QStringLiteral("description"), QString::fromUtf8(description));
    return schema;
}

static QJsonObject typed(const char *type)
{
    return QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)}};
}

static QJsonObject integerInRange(int minimum, int maximum)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("integer")},
                       {QStringLiteral("minimum"), minimum},
                       {QStringLiteral("maximum"), maximum}};
}

// A root object: every property required, nothing else allowed.
static GenerationSchema root(const QString &name, const QJsonObject &properties)
{
    return GenerationSchema{name,
                            QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                                        {QStringLiteral("title"), name},
                                        {QStringLiteral("properties"), properties},
                                        {QStringLiteral("required"), QJsonArray::fromStringList(properties.keys())},
                                        {QStringLiteral("additionalProperties"), false}}};
}

GenerationSchema OnDeviceThemeModel::schema(const AnswerShape &shape)
{
    return std::visit(
        Overloaded{
            [](const AnswerShape::ThemeNumber &s) {
                if (s.max < 0)
                    throw LanguageModelError::invalidSchema(QStringLiteral("a theme number up to %1").arg(s.max));
                return root(QStringLiteral("Pick"),
                            {{QStringLiteral("theme"),
                              described(integerInRange(0, s.max),
                                        "The number of the theme this excerpt belongs to, or 0 if none fits")}});
            },
            [](const AnswerShape::Choice &s) {
                const QJsonObject answer{{QStringLiteral("type"), QStringLiteral("string")},
                                         {QStringLiteral("title"), QStringLiteral("Answer")},
                                         {QStringLiteral("enum"), QJsonArray::fromStringList(s.words)}};
                return root(QStringLiteral("Choice"), {{QStringLiteral("answer"), answer}});
            },
            [](const AnswerShape::CitedAnswer &s) {
                const QJsonObject cites{{QStringLiteral("type"), QStringLiteral("array")},
                                        {QStringLiteral("items"), integerInRange(1, std::max(s.passages, 1))}};
                return root(QStringLiteral("CitedAnswer"),
                            {{QStringLiteral("answer"),
                              described(typed("string"), "Two or three sentences answering the question from the passages only")},
                             {QStringLiteral("cites"), described(cites, "The numbers of the passages the answer uses")}});
            },
            [](const AnswerShape::NameAndSummary &) {
                return root(QStringLiteral("ThemeName"),
                            {{QStringLiteral("name"),
                              described(typed("string"), "A theme name of 2 to 6 words, in the requested language")},
                             {QStringLiteral("summary"),
                              described(typed("string"), "One sentence describing the theme from the participant's point of view")}});
            },
        },
        shape.value);
}

int OnDeviceThemeModel::maximumResponseTokens(const AnswerShape &shape)
{
    return std::visit(Overloaded{
                          [](const AnswerShape::ThemeNumber &) { return 24; },
                          [](const AnswerShape::Choice &) { return 16; },
                          [](const AnswerShape::CitedAnswer &) { return 450; },
                          [](const AnswerShape::NameAndSummary &) { return 160; },
                      },
                      shape.value);
}

ModelReply OnDeviceThemeModel::answer(const ModelRequest &request) const
{
    const GenerationOptions options{request.fixedSampling, maximumResponseTokens(request.shape)};
    const GenerationSchema generationSchema = schema(request.shape);

    if (m_kind == ProviderKind::appleCloud || !m_runtime || !m_runtime->isAvailable())
        throw ProviderError::unavailable();

    std::optional<QString> note;
    struct Rung {
        Guardrails guardrails;
        LadderStep step;
    };
    for (const Rung rung : {Rung{Guardrails::standard, LadderStep::structured},
                            Rung{Guardrails::permissiveContentTransformations, LadderStep::permissiveStructured}}) {
        try {
            const QString json = m_runtime->openSession(rung.guardrails, request.instructions)
                                     ->respond(request.prompt, generationSchema, options);
            // The runtime may have answered without its grammar, so the
            // shape reads the answer again.
            if (std::optional<ModelAnswer> answer = request.shape.parseJSON(json))
                return ModelReply{std::move(answer), rung.step, std::nullopt, note};
        } catch (const LanguageModelError &error) {
            if (!note)
                note = error.description();
        }
    }

    try {
        const QString text = m_runtime->openSession(Guardrails::permissiveContentTransformations, request.instructions)
                                 ->respond(request.prompt + QLatin1Char('\n') + request.shape.plainTextHint(), options);
        return ModelReply{request.shape.parsePlainText(text), LadderStep::permissivePlainText, std::nullopt, note};
    } catch (const LanguageModelError &error) {
        return ModelReply{std::nullopt, LadderStep::declined, std::nullopt, note ? note : error.description()};
    }
}

} // namespace velmora
