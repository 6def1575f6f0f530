#pragma once

#include <QHashFunctions>

#include <stdexcept>

namespace velmora {

// Why a coding model could not code a chunk. The one case, tooLong, is a
// chunk that with its instructions does not fit the model's context, so
// the caller halves it.
class CodingError : public std::exception {
public:
    enum class Kind { tooLong };

    explicit CodingError(Kind kind = Kind::tooLong) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    const char *what() const noexcept override { return "chunk too long for the model's context"; }

    bool operator==(const CodingError &other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

inline size_t qHash(const CodingError &error, size_t seed = 0)
{
    return ::qHash(static_cast<int>(error.kind()), seed);
}

} // namespace velmora
