#pragma once

#include "core/engines/claim.h"

namespace velmora {

// One finding of the report draft: a heading and its claims.
struct Finding {
    QUuid id;
    QString heading;
    QList<Claim> claims;

    bool operator==(const Finding &) const = default;
};

size_t qHash(const Finding &finding, size_t seed = 0);
void encode(JsonWriter &w, const Finding &finding);
void decode(JsonReader &r, Finding &finding);

} // namespace velmora
