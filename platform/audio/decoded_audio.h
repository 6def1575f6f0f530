#pragma once

#include <QtGlobal>

#include <vector>

namespace velmora {

// A recording as 16 kHz mono 16-bit samples: what speech recognition and
// speaker detection work on. An hour is 115 MB.
struct DecodedAudio {
    static constexpr int sampleRate = 16000;

    std::vector<qint16> samples;

    double seconds() const { return double(samples.size()) / sampleRate; }
};

} // namespace velmora
