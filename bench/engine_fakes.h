#pragma once

// A theme model that answers at once, so that a benchmark measures the
// engine and not the model.
#include "core/language_models/theme_model.h"

namespace velmora::bench {

class InstantThemeModel : public ThemeModel {
public:
    ProviderKind kind() const override { return ProviderKind::thisMac; }
    QString modelName() const override { return QStringLiteral("instant"); }
    ModelReply answer(const ModelRequest &request) const override
    {
        if (std::holds_alternative<AnswerShape::NameAndSummary>(request.shape.value))
            return {ModelAnswer::nameAndSummary(QStringLiteral("A Theme"), QStringLiteral("A summary.")),
                    LadderStep::structured, std::nullopt, std::nullopt};
        return {ModelAnswer::citedAnswer(QStringLiteral("An answer [1]."), {1}), LadderStep::structured, std::nullopt,
                std::nullopt};
    }
};

} // namespace velmora::bench
