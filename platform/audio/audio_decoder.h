#pragma once

#include "platform/audio/decoded_audio.h"

#include <QString>

#include <functional>

namespace velmora {

// Reads the first audio stream of any audio or video file FFmpeg can open
// (wav, mp3, m4a, flac, ogg, mp4, mov, ...) and converts it to 16 kHz mono.
class AudioDecoder {
public:
    // Fails with a PlatformError carrying FFmpeg's description (such as
    // "Invalid data found when processing input" or "No such file or
    // directory"), or "no audio stream" for a file without sound. Damaged
    // packets are skipped; a recording of which nothing decodes fails, and
    // so does one that decodes to more than four hours ("the recording is
    // too long or damaged"). No other exception leaves it.
    static DecodedAudio decode(const QString &path, const std::function<void(double)> &progress = {});
};

} // namespace velmora
