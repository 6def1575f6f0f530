#pragma once

#include <QtGlobal>

#include <algorithm>
#include <thread>
#include <vector>

namespace velmora {

// Runs `work(begin, end)` over the indices 0 to `count` in a few slices side
// by side, the calling thread taking the last one; in one piece when there
// are fewer than `fewest` items a slice, as a thread costs more than they
// take. For work whose items stand on their own and only read what is
// shared, so that the result is the same however it is cut.
template <typename Work>
void inSlices(qsizetype count, qsizetype fewest, Work work)
{
    // A few threads are as many as the machine's other work leaves room for.
    constexpr unsigned most = 4;
    const qsizetype slices =
        std::clamp<qsizetype>(count / fewest, 1, qsizetype(std::clamp(std::thread::hardware_concurrency(), 1u, most)));
    std::vector<std::thread> threads;
    threads.reserve(size_t(slices - 1));
    for (qsizetype s = 0; s + 1 < slices; ++s)
        threads.emplace_back([&work, count, slices, s] { work(count * s / slices, count * (s + 1) / slices); });
    work(count * (slices - 1) / slices, count);
    for (std::thread &thread : threads)
        thread.join();
}

} // namespace velmora
