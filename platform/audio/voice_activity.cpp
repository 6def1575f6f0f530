#include "platform/audio/voice_activity.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace velmora {

int VoiceActivity::frameCount(size_t samples)
{
    return samples == 0 ? 0 : int((samples + frameHop - 1) / frameHop);
}

std::vector<float> VoiceActivity::frameEnergies(std::span<const qint16> samples)
{
    const int frames = frameCount(samples.size());
    std::vector<float> energies(frames);
    for (int f = 0; f < frames; ++f) {
        const size_t from = size_t(f) * frameHop;
        const size_t to = std::min(samples.size(), from + frameLength);
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += double(samples[i]) * samples[i];
        energies[f] = float(10 * std::log10(sum / double(to - from) + 1.0));
    }
    return energies;
}

static float percentile(std::vector<float> values, double p)
{
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    std::nth_element(values.begin(), values.begin() + at, values.end());
    return values[at];
}

std::vector<float> VoiceActivity::noiseFloor(const std::vector<float> &energies, double noiseWindow)
{
    const int frames = int(energies.size());
    // Three frames averaged, so that one quiet frame inside a word (a stop's
    // closure) does not pass for the room's silence.
    std::vector<float> smooth(frames);
    for (int f = 0; f < frames; ++f) {
        const int a = std::max(0, f - 1), b = std::min(frames, f + 2);
        float sum = 0;
        for (int i = a; i < b; ++i)
            sum += energies[i];
        smooth[f] = sum / float(b - a);
    }
    // Sliding minimum over [f - w, f + w], in linear time with a deque of
    // candidate frames.
    const int w = std::max(1, int(std::lround(noiseWindow * framesPerSecond)));
    std::vector<float> floor(frames);
    std::deque<int> candidates;
    int next = 0;
    for (int f = 0; f < frames; ++f) {
        for (; next < frames && next <= f + w; ++next) {
            while (!candidates.empty() && smooth[candidates.back()] >= smooth[next])
                candidates.pop_back();
            candidates.push_back(next);
        }
        while (candidates.front() < f - w)
            candidates.pop_front();
        floor[f] = smooth[candidates.front()];
    }
    return floor;
}

std::vector<float> VoiceActivity::startLevels(const std::vector<float> &energies, const Settings &settings)
{
    std::vector<float> levels = noiseFloor(energies, settings.noiseWindow);
    if (energies.empty())
        return levels;
    const float loud = percentile(energies, 0.98);
    for (float &level : levels)
        level += float(std::max(settings.floorDb, settings.share * (loud - level)));
    return levels;
}

std::vector<VoiceActivity::Region> VoiceActivity::regions(const std::vector<float> &energies, const Settings &settings)
{
    std::vector<Region> found;
    if (energies.empty())
        return found;
    const std::vector<float> floor = noiseFloor(energies, settings.noiseWindow);
    const std::vector<float> start = startLevels(energies, settings);
    const int frames = int(energies.size());
    auto above = [&](int f, bool starting) {
        return energies[f] > (starting ? start[f] : floor[f] + settings.floorDb);
    };

    for (int f = 0; f < frames;) {
        if (!above(f, true)) {
            ++f;
            continue;
        }
        int first = f;
        while (first > 0 && (found.empty() || first > found.back().end) && above(first - 1, false))
            --first;
        int end = f;
        while (end < frames && above(end, false))
            ++end;
        found.push_back({first, end});
        f = end;
    }

    const int gap = int(std::lround(settings.closeGap * framesPerSecond));
    std::vector<Region> joined;
    for (const Region &r : found) {
        if (!joined.empty() && r.first - joined.back().end <= gap)
            joined.back().end = r.end;
        else
            joined.push_back(r);
    }

    const int minBurst = int(std::lround(settings.minBurst * framesPerSecond));
    const int pad = int(std::lround(settings.pad * framesPerSecond));
    std::vector<Region> padded;
    for (const Region &r : joined) {
        if (r.end - r.first < minBurst)
            continue;
        Region p{std::max(0, r.first - pad), std::min(frames, r.end + pad)};
        if (!padded.empty() && p.first <= padded.back().end)
            padded.back().end = p.end;
        else
            padded.push_back(p);
    }
    return padded;
}

std::vector<VoiceActivity::Region> VoiceActivity::limitLength(const std::vector<Region> &regions,
                                                              const std::vector<float> &energies, int maxFrames)
{
    std::vector<Region> out;
    std::vector<Region> work(regions.rbegin(), regions.rend());
    while (!work.empty()) {
        const Region r = work.back();
        work.pop_back();
        if (r.end - r.first <= maxFrames) {
            out.push_back(r);
            continue;
        }
        // Cut in the middle half, so both parts keep some length.
        const int from = r.first + (r.end - r.first) / 4;
        const int to = r.end - (r.end - r.first) / 4;
        int cut = from;
        for (int f = from; f < to; ++f) {
            if (energies[f] < energies[cut])
                cut = f;
        }
        work.push_back({cut, r.end});
        work.push_back({r.first, cut});
    }
    return out;
}

} // namespace velmora
