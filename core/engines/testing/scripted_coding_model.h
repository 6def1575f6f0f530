#pragma once

#include "core/language_models/coding_model.h"

#include <QList>
#include <QString>

#include <functional>

namespace velmora::testing_support {

// A coding model for tests that records every request. Token counts and
// replies come from the test's functions; a reply function may throw, as a
// model fails.
class ScriptedCodingModel : public CodingModel {
public:
    struct CodeRequest {
        QString chunk;
        QString instructions;
    };

    // Defaults: one token per UTF-16 code unit, and no proposals.
    std::function<int(const QString &text)> counts = [](const QString &text) { return int(text.size()); };
    std::function<ChunkReply(const QString &chunk)> replies = [](const QString &) {
        return ChunkReply{{}, LadderStep::structured, std::nullopt};
    };

    int tokenCount(const QString &text) const override;
    ChunkReply code(const QString &chunk, const QString &instructions) const override;

    mutable QStringList counted;
    mutable QList<CodeRequest> coded;
    // The chunks coded, without their instructions.
    QStringList chunks() const;
};

} // namespace velmora::testing_support
