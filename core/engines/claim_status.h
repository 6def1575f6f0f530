#pragma once

#include <QString>

namespace velmora {

// The outcome of checking one claim of a report against the passages it
// cites. Only the fields of the case carry anything; the others stay empty.
struct ClaimStatus {
    enum class Kind {
        // A quotation of the claim stands in none of the cited passages.
        quoteNotFound,
        // The model answered "no" for a cited passage.
        doesNotSupport,
        // Every quotation was found and every cited passage was answered
        // "yes" or "partly".
        holdsUp,
        // None of the citations names a passage that exists.
        uncited,
        // Some cited passage got no usable answer and none was answered "no".
        unchecked,
    };

    Kind kind = Kind::unchecked;
    // quoteNotFound: the first missing quotation, as written between its marks.
    QString quotation;
    // doesNotSupport: the passage's person code and its excerpt's code.
    QString participant;
    QString excerptCode;

    static ClaimStatus quoteNotFound(const QString &quotation) { return {Kind::quoteNotFound, quotation, {}, {}}; }
    static ClaimStatus doesNotSupport(const QString &participant, const QString &excerptCode)
    {
        return {Kind::doesNotSupport, {}, participant, excerptCode};
    }
    static ClaimStatus holdsUp() { return {Kind::holdsUp, {}, {}, {}}; }
    static ClaimStatus uncited() { return {Kind::uncited, {}, {}, {}}; }
    static ClaimStatus unchecked() { return {Kind::unchecked, {}, {}, {}}; }

    bool operator==(const ClaimStatus &) const = default;
};

size_t qHash(const ClaimStatus &status, size_t seed = 0);

} // namespace velmora
