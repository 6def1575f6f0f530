#pragma once

#include <QString>

namespace velmora {

// Every parameter of the local diarizer, as its model folder's diarizer.json
// holds them. Frames are the voice-activity frames: 25 ms every 10 ms.
struct DiarizerParameters {
    // The engine revision these parameters are for; a folder of another
    // revision is refused.
    static constexpr int revision = 1;
    static constexpr const char *fileName = "diarizer.json";

    struct Features {
        double preEmphasis = 0.97;
        int fftSize = 512;
        int melBands = 40;
        double lowHz = 60;
        double highHz = 7600;
        int cepstra = 20; // c0 to c19
        bool operator==(const Features &) const = default;
    } features;

    struct VoiceActivity {
        double floorDb = 6;
        double share = 0.30;
        double closeGapSeconds = 0.30;
        double minBurstSeconds = 0.15;
        double padSeconds = 0.10;
        bool operator==(const VoiceActivity &) const = default;
    } voiceActivity;

    struct Embedding {
        double windowSeconds = 1.5;
        double hopSeconds = 0.75;
        double minSpeechSeconds = 0.4;
        bool operator==(const Embedding &) const = default;
    } embedding;

    struct Clustering {
        // Below this silhouette of the best split into two, there is one voice.
        double oneVoiceSilhouette = 0.28;
        // Clusters merge while their average cosine distance is at most this.
        double threshold = 1.0;
        int maxSpeakers = 8;
        // A voice with less speech folds into the nearest one.
        double minSpeakerSeconds = 6;
        bool operator==(const Clustering &) const = default;
    } clustering;

    struct Resegmentation {
        int components = 8;
        int iterations = 6;
        int smoothingFrames = 25; // on each side
        int passes = 2;
        int maxTrainingFrames = 20000;
        bool operator==(const Resegmentation &) const = default;
    } resegmentation;

    // Shorter runs of one voice join their neighbour.
    double minSpanSeconds = 0.4;

    bool operator==(const DiarizerParameters &) const = default;

    // Reads and checks `folder`/diarizer.json; throws a PlatformError saying
    // what is wrong.
    static DiarizerParameters read(const QString &folder);
};

} // namespace velmora
