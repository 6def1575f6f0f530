#include "core/transcripts/edit_script.h"

#include <cstddef>

namespace velmora {

namespace {

// The divide-and-conquer form of Myers' algorithm: find a point on a
// shortest path by running the greedy search from both ends until they
// meet, then solve the two halves. The diagonal arrays are shared by every
// step, so memory stays linear.
class Differ {
public:
    Differ(std::span<const int> a, std::span<const int> b, EditScript &out)
        : m_a(a), m_b(b), m_out(out)
    {
        const std::ptrdiff_t size = 2 * ((std::ptrdiff_t(a.size()) + std::ptrdiff_t(b.size()) + 1) / 2) + 2;
        m_forward.resize(size);
        m_backward.resize(size);
    }

    void compare(std::ptrdiff_t aLo, std::ptrdiff_t aHi, std::ptrdiff_t bLo, std::ptrdiff_t bHi)
    {
        while (aLo < aHi && bLo < bHi && m_a[aLo] == m_b[bLo]) {
            ++aLo;
            ++bLo;
        }
        while (aLo < aHi && bLo < bHi && m_a[aHi - 1] == m_b[bHi - 1]) {
            --aHi;
            --bHi;
        }
        if (aLo == aHi) {
            for (std::ptrdiff_t j = bLo; j < bHi; ++j)
                m_out.inserted[j] = true;
            return;
        }
        if (bLo == bHi) {
            for (std::ptrdiff_t i = aLo; i < aHi; ++i)
                m_out.removed[i] = true;
            return;
        }
        std::ptrdiff_t x = 0, y = 0;
        if (!split(aLo, aHi, bLo, bHi, x, y)) {
            for (std::ptrdiff_t i = aLo; i < aHi; ++i)
                m_out.removed[i] = true;
            for (std::ptrdiff_t j = bLo; j < bHi; ++j)
                m_out.inserted[j] = true;
            return;
        }
        compare(aLo, aLo + x, bLo, bLo + y);
        compare(aLo + x, aHi, bLo + y, bHi);
    }

private:
    // A point (x, y), relative to the stretch, through which a shortest
    // path passes; false when the stretches share nothing.
    bool split(std::ptrdiff_t aLo, std::ptrdiff_t aHi, std::ptrdiff_t bLo, std::ptrdiff_t bHi, std::ptrdiff_t &outX,
               std::ptrdiff_t &outY)
    {
        const std::ptrdiff_t n = aHi - aLo;
        const std::ptrdiff_t m = bHi - bLo;
        const std::ptrdiff_t maxD = (n + m + 1) / 2;
        const std::ptrdiff_t offset = maxD;
        const std::ptrdiff_t length = 2 * maxD + 2;
        std::ptrdiff_t *v1 = m_forward.data();
        std::ptrdiff_t *v2 = m_backward.data();
        for (std::ptrdiff_t i = 0; i < length; ++i) {
            v1[i] = -1;
            v2[i] = -1;
        }
        v1[offset + 1] = 0;
        v2[offset + 1] = 0;
        const std::ptrdiff_t delta = n - m;
        const bool front = delta % 2 != 0;
        const int *a = m_a.data() + aLo;
        const int *b = m_b.data() + bLo;
        std::ptrdiff_t k1start = 0, k1end = 0, k2start = 0, k2end = 0;
        for (std::ptrdiff_t d = 0; d < maxD; ++d) {
            for (std::ptrdiff_t k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
                const std::ptrdiff_t k1Offset = offset + k1;
                std::ptrdiff_t x1 = (k1 == -d || (k1 != d && v1[k1Offset - 1] < v1[k1Offset + 1]))
                    ? v1[k1Offset + 1]
                    : v1[k1Offset - 1] + 1;
                std::ptrdiff_t y1 = x1 - k1;
                while (x1 < n && y1 < m && a[x1] == b[y1]) {
                    ++x1;
                    ++y1;
                }
                v1[k1Offset] = x1;
                if (x1 > n) {
                    k1end += 2;
                } else if (y1 > m) {
                    k1start += 2;
                } else if (front) {
                    const std::ptrdiff_t k2Offset = offset + delta - k1;
                    if (k2Offset >= 0 && k2Offset < length && v2[k2Offset] != -1 && x1 >= n - v2[k2Offset]) {
                        outX = x1;
                        outY = y1;
                        return true;
                    }
                }
            }
            for (std::ptrdiff_t k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
                const std::ptrdiff_t k2Offset = offset + k2;
                std::ptrdiff_t x2 = (k2 == -d || (k2 != d && v2[k2Offset - 1] < v2[k2Offset + 1]))
                    ? v2[k2Offset + 1]
                    : v2[k2Offset - 1] + 1;
                std::ptrdiff_t y2 = x2 - k2;
                while (x2 < n && y2 < m && a[n - x2 - 1] == b[m - y2 - 1]) {
                    ++x2;
                    ++y2;
                }
                v2[k2Offset] = x2;
                if (x2 > n) {
                    k2end += 2;
                } else if (y2 > m) {
                    k2start += 2;
                } else if (!front) {
                    const std::ptrdiff_t k1Offset = offset + delta - k2;
                    if (k1Offset >= 0 && k1Offset < length && v1[k1Offset] != -1) {
                        const std::ptrdiff_t x1 = v1[k1Offset];
                        const std::ptrdiff_t y1 = offset + x1 - k1Offset;
                        if (x1 >= n - x2) {
                            outX = x1;
                            outY = y1;
                            return true;
                        }
                    }
                }
            }
        }
        return false;
    }

    std::span<const int> m_a;
    std::span<const int> m_b;
    EditScript &m_out;
    std::vector<std::ptrdiff_t> m_forward;
    std::vector<std::ptrdiff_t> m_backward;
};

} // namespace

EditScript EditScript::between(std::span<const int> before, std::span<const int> after)
{
    EditScript out;
    out.removed.assign(before.size(), false);
    out.inserted.assign(after.size(), false);
    Differ(before, after, out).compare(0, std::ptrdiff_t(before.size()), 0, std::ptrdiff_t(after.size()));
    return out;
}

} // namespace velmora
