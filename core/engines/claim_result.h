#pragma once

#include "core/engines/claim.h"
#include "core/engines/claim_status.h"

namespace velmora {

// One claim as it was checked, with the status the check gave it. The copy
// of the claim lets a caller tell the results of an older report apart.
struct ClaimResult {
    Claim claim;
    ClaimStatus status;

    bool operator==(const ClaimResult &) const = default;
};

size_t qHash(const ClaimResult &result, size_t seed = 0);

} // namespace velmora
