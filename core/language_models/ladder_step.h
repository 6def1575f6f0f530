#pragma once

#include <QString>

#include <optional>

namespace velmora {

class JsonReader;
class JsonWriter;

// How far down the fallback ladder a reply went, in the ladder's order: a
// structured answer, the same under permissive guardrails, a parsed
// plain-text answer, or nothing at all.
enum class LadderStep { structured, permissiveStructured, permissivePlainText, declined };

QString rawValue(LadderStep step);
// Exact and case-sensitive; any other text is absent.
std::optional<LadderStep> ladderStepFromRawValue(const QString &raw);

size_t qHash(LadderStep step, size_t seed = 0);

void encode(JsonWriter &w, LadderStep step);
void decode(JsonReader &r, LadderStep &step);

} // namespace velmora
