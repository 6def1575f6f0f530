#pragma once

#include <QList>
#include <QString>
#include <QUuid>

namespace velmora {

class JsonReader;
class JsonWriter;

// One claim of a report finding: its sentence and the excerpts it cites.
struct Claim {
    QUuid id;
    QString text;
    QList<QUuid> citations;

    bool operator==(const Claim &) const = default;
};

size_t qHash(const Claim &claim, size_t seed = 0);
void encode(JsonWriter &w, const Claim &claim);
void decode(JsonReader &r, Claim &claim);

} // namespace velmora
