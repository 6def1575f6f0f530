#pragma once

#include <QLatin1String>
#include <QStringView>

#include <optional>

namespace velmora {

class JsonReader;
class JsonWriter;

// Who speaks a turn. Stored as its raw value, "I" or "P".
enum class SpeakerRole { interviewer, participant };

QLatin1String rawValue(SpeakerRole role);
// The case whose raw value is exactly `raw`; absent for any other text.
std::optional<SpeakerRole> speakerRoleFromRawValue(QStringView raw);

void encode(JsonWriter &w, SpeakerRole role);
void decode(JsonReader &r, SpeakerRole &role);

} // namespace velmora
