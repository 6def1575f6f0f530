#pragma once

#include "core/language_models/provider_error.h"
#include "core/language_models/theme_model.h"

#include <QList>

#include <variant>

namespace velmora::testing_support {

// A theme model for tests that records every request and answers each with
// the next scripted outcome: a reply, or a failure that it throws. Running
// out of outcomes fails the test.
class ScriptedThemeModel : public ThemeModel {
public:
    using Outcome = std::variant<ModelReply, ProviderError>;

    explicit ScriptedThemeModel(QList<Outcome> outcomes = {}) : outcomes(std::move(outcomes)) {}

    ProviderKind kind() const override { return ProviderKind::thisMac; }
    QString modelName() const override { return QStringLiteral("scripted"); }
    ModelReply answer(const ModelRequest &request) const override;

    mutable QList<Outcome> outcomes;
    mutable QList<ModelRequest> asked;
};

// Replies as a model gives them, with a cost where one is given.
ModelReply numberReply(int number, std::optional<double> costUSD = std::nullopt);
ModelReply choiceReply(const QString &word, std::optional<double> costUSD = std::nullopt);
// A structured reply carrying any answer.
ModelReply answerReply(const ModelAnswer &answer);
// A reply that carries no answer: the model declined.
ModelReply noAnswer(std::optional<double> costUSD = std::nullopt);

} // namespace velmora::testing_support
