#pragma once

#include <QtGlobal>

#include <span>
#include <vector>

namespace velmora {

// Energy-based voice activity over 10 ms frames of 16 kHz audio that needs
// no calibration. The silence level is a noise floor that follows the
// recording: the quietest stretch within `noiseWindow` seconds of each frame,
// so that talk with only short pauses cannot lift it into the speech.
// Speech starts where a frame rises above floor + max(floorDb, share *
// (loud - floor)), loud being the recording's 98th percentile, and reaches
// out on both sides for as long as it stays floorDb above the floor, so that
// soft word edges stay inside.
class VoiceActivity {
public:
    static constexpr int frameHop = 160;    // samples, 10 ms
    static constexpr int frameLength = 400; // samples, 25 ms
    static constexpr double framesPerSecond = 100;

    struct Settings {
        double floorDb = 6;
        double share = 0.30;
        double noiseWindow = 3; // seconds on each side of a frame
        double closeGap = 0.30;  // seconds: shorter pauses join their neighbours
        double minBurst = 0.15;  // seconds: shorter sounds are dropped
        double pad = 0.10;       // seconds added on both sides
    };

    // A stretch of speech in frames, [first, end).
    struct Region {
        int first = 0;
        int end = 0;
        bool operator==(const Region &) const = default;
    };

    // Each frame's energy in dB (mean square in sample units, plus one so
    // that digital silence is 0 dB).
    static std::vector<float> frameEnergies(std::span<const qint16> samples);

    // The noise floor of every frame, in dB.
    static std::vector<float> noiseFloor(const std::vector<float> &energies, double noiseWindow);

    // The level each frame must pass for speech to start there, in dB.
    static std::vector<float> startLevels(const std::vector<float> &energies, const Settings &settings);

    // Regions in order, never overlapping.
    static std::vector<Region> regions(const std::vector<float> &energies, const Settings &settings);

    // Splits regions longer than `maxFrames` at their quietest frame, well
    // inside them, until none is.
    static std::vector<Region> limitLength(const std::vector<Region> &regions, const std::vector<float> &energies,
                                           int maxFrames);

    static int frameCount(size_t samples);
};

} // namespace velmora
