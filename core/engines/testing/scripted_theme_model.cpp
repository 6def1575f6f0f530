#include "core/engines/testing/scripted_theme_model.h"

#include <gtest/gtest.h>

namespace velmora::testing_support {

ModelReply ScriptedThemeModel::answer(const ModelRequest &request) const
{
    asked.append(request);
    if (outcomes.isEmpty()) {
        ADD_FAILURE() << "an unscripted request: " << request.prompt.toStdString();
        return noAnswer();
    }
    Outcome next = outcomes.takeFirst();
    if (const auto *error = std::get_if<ProviderError>(&next))
        throw *error;
    return std::get<ModelReply>(next);
}

ModelReply numberReply(int number, std::optional<double> costUSD)
{
    return ModelReply{ModelAnswer::themeNumber(number), LadderStep::structured, costUSD, std::nullopt};
}

ModelReply choiceReply(const QString &word, std::optional<double> costUSD)
{
    return ModelReply{ModelAnswer::choice(word), LadderStep::structured, costUSD, std::nullopt};
}

ModelReply answerReply(const ModelAnswer &answer)
{
    return ModelReply{answer, LadderStep::structured, std::nullopt, std::nullopt};
}

ModelReply noAnswer(std::optional<double> costUSD)
{
    return ModelReply{std::nullopt, LadderStep::declined, costUSD, QStringLiteral("declined")};
}

} // namespace velmora::testing_support
