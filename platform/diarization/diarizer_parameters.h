#pragma once

#include <QString>

namespace velmora {

// Every parameter of the local diarizer, as its model folder's diarizer.json
// holds them. Frames are the voice-activity frames: 25 ms every 10 ms.
struct DiarizerParameters {
    // The engine revision these parameters are for; a folder of another
    // revision is refused.
    static constexpr int revision = 9;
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
        double noiseWindowSeconds = 3;
        double closeGapSeconds = 0.30;
        double minBurstSeconds = 0.15;
        double padSeconds = 0.10;
        bool operator==(const VoiceActivity &) const = default;
    } voiceActivity;

    struct Embedding {
        double windowSeconds = 1.5;
        double hopSeconds = 0.75;
        double minSpeechSeconds = 0.4;
        // A window's voice vector is how it shifts the means of a mixture of
        // this many components trained on the whole recording's speech; the
        // shift of a component seen in few frames is pulled towards zero, as
        // if the mixture's own mean had been seen `relevance` more times.
        int components = 16;
        double relevance = 16;
        bool operator==(const Embedding &) const = default;
    } embedding;

    struct Clustering {
        // Without a number of voices, the windows are first cut into this
        // many clusters, more than there are voices, and the clusters then
        // merge while two of them are too alike to be two voices.
        int initialClusters = 10;
        // Given the number of voices, the windows are cut into this many
        // clusters more, and the re-segmented clusters then merge, the most
        // alike pair first, down to that number: a voice heard only in short
        // questions stands apart in the finer cut, where the coarsest cut
        // would split the long answers instead.
        int givenExtraClusters = 2;
        // Two voices stay apart when their models tell their frames apart by
        // at least this much: the mean log-likelihood each gives its own
        // frames over the other's, summed both ways, in nats per frame, on
        // frames the models were not trained on.
        double separation = 9;
        // They must also be told apart by the Bayesian information
        // criterion: the likelihood ratio of a full-covariance Gaussian for
        // each against one for both is at least this many times the
        // criterion's penalty for the second Gaussian (half its parameters
        // times the log of the frames).
        double penalty = 5;
        // Or, counting, by the criterion alone at this penalty, as long as
        // the likelihood ratio is also at least this many nats per frame of
        // the pair (the criterion alone grows with the length of the
        // recording, the ratio per frame does not).
        double alonePenalty = 6;
        double aloneFrameRatio = 0.48;
        // Or by the criterion at this lower penalty, as long as the ratio is
        // at least this many nats per frame of the smaller of the two: a
        // voice heard only in short questions.
        double smallPenalty = 3;
        double smallFrameRatio = 3.5;
        // Counting, the most alike pair is also two voices when the ratio is
        // at least this many nats per frame of the pair and the criterion
        // clears this penalty: three voices, each heard at length, where the
        // penalty above is more than a recording of a few minutes reaches.
        double pairFrameRatio = 0.61;
        double pairPenalty = 3.9;
        // Or when the smaller of the two, with at least a voice's minimum of
        // speech, stands out from the larger by at least this many nats per
        // frame of its own beyond the recording's spread within a voice. That
        // spread is the ratio between the alternate blocks of this many
        // seconds of each cluster, about what any split of one voice gains.
        double spreadFrameRatio = 2.25;
        double spreadBlockSeconds = 3;
        // Counted as one voice, the windows are cut again into this many
        // clusters, and one heard in whole stretches of speech (at least
        // this share of its speech in stretches between pauses of which it
        // holds the greater part) that the tests above tell apart from the
        // rest becomes a second voice: an interviewer heard only in a few
        // short questions. Fewer than two clusters turn this off.
        int splitClusters = 12;
        double wholeStretchShare = 0.5;
        int maxSpeakers = 8;
        // A voice has at least this much speech and this share of all of it;
        // a smaller one joins the voice nearest to it.
        double minSpeakerSeconds = 3;
        double minSpeakerShare = 0.02;
        // Only runs of a voice at least this long count towards its speech.
        double minTurnSeconds = 1.0;
        // A cluster whose share of frames loud enough to start speech is
        // under this part of the recording's share is mostly pauses and soft
        // edges, alike to every voice: it is set aside while the voices are
        // counted, then joins the voice nearest to it.
        double minVoicedShare = 0.85;
        // Before the clusters merge, the frames they are compared on are
        // whitened by how frames spread within the re-segmented clusters:
        // this share of that spread mixed with an even spread of the same
        // size (0 leaves the frames as they are).
        double whitening = 1;
        // Frames per voice the separation models are trained on, at most.
        int maxTrainingFrames = 4000;
        bool operator==(const Clustering &) const = default;
    } clustering;

    struct Resegmentation {
        int components = 8;
        int iterations = 6;
        int smoothingFrames = 25; // on each side
        int passes = 2;
        // Before the voices are counted, by voiced frames only.
        int countingPasses = 1;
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
