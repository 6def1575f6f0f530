#include "core/language_models/ladder_step.h"

#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

#include <QHashFunctions>

namespace velmora {

QString rawValue(LadderStep step)
{
    switch (step) {
    case LadderStep::structured: return QStringLiteral("structured");
    case LadderStep::permissiveStructured: return QStringLiteral("permissiveStructured");
    case LadderStep::permissivePlainText: return QStringLiteral("permissivePlainText");
    case LadderStep::declined: return QStringLiteral("declined");
    }
    Q_UNREACHABLE();
}

std::optional<LadderStep> ladderStepFromRawValue(const QString &raw)
{
    for (LadderStep step : {LadderStep::structured, LadderStep::permissiveStructured,
                            LadderStep::permissivePlainText, LadderStep::declined}) {
        if (rawValue(step) == raw)
            return step;
    }
    return std::nullopt;
}

size_t qHash(LadderStep step, size_t seed)
{
    return ::qHash(static_cast<int>(step), seed);
}

void encode(JsonWriter &w, LadderStep step)
{
    w.value(rawValue(step));
}

void decode(JsonReader &r, LadderStep &step)
{
    const QString raw = r.readString();
    const std::optional<LadderStep> found = ladderStepFromRawValue(raw);
    if (!found)
        r.fail(DecodingError::Kind::dataCorrupted, QStringLiteral("unknown ladder step \"%1\"").arg(raw));
    step = *found;
}

} // namespace velmora
