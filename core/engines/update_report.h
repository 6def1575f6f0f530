#pragma once

namespace velmora {

// What carrying excerpts over to a changed codebook did: excerpts given a
// merged theme's new id, checked against their theme, found not to fit and
// sorted again (always as many as flagged), moved to an added theme, and
// what the model's answers cost in US dollars.
struct UpdateReport {
    int relabelled = 0;
    int checked = 0;
    int flagged = 0;
    int reSorted = 0;
    int movedToAdded = 0;
    double costUSD = 0;

    bool operator==(const UpdateReport &) const = default;
};

} // namespace velmora
