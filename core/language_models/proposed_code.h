#pragma once

#include <QString>
#include <QtGlobal>

namespace velmora {

class JsonReader;
class JsonWriter;

// One excerpt a coding model proposes for a chunk: the code label, the
// participant's words as the model copied them, and the turn it names.
struct ProposedCode {
    QString code;
    QString quote;
    qint64 turn = 0;

    bool operator==(const ProposedCode &) const = default;
};

size_t qHash(const ProposedCode &code, size_t seed = 0);

void encode(JsonWriter &w, const ProposedCode &code);
// All three keys are required; others are ignored.
void decode(JsonReader &r, ProposedCode &code);

} // namespace velmora
