#pragma once

#include <QString>

namespace velmora {

class JsonReader;
class JsonWriter;

// One stretch of one voice found by speaker detection. Equal labels mean the
// same voice within one recording.
struct SpeakerSpan {
    double start = 0;
    double end = 0;
    QString speaker;

    bool operator==(const SpeakerSpan &) const = default;
};

size_t qHash(const SpeakerSpan &span, size_t seed = 0);

void encode(JsonWriter &w, const SpeakerSpan &span);
void decode(JsonReader &r, SpeakerSpan &span);

} // namespace velmora
