#pragma once

namespace velmora {

// A recording opened for recognition: its length and the utterances the
// engine cut it into. Read from several recognisers at once, so it does not
// change once opened.
class SpeechInput {
public:
    virtual ~SpeechInput() = default;

    // The recording's length: its number of audio frames over its sample rate.
    virtual double audioSeconds() const = 0;
    // Utterances are recognised one at a time, each on its own.
    virtual int utteranceCount() const = 0;
};

} // namespace velmora
