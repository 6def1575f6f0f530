#include "platform/diarization/local_diarizer.h"

#include "core/study/platform_error.h"
#include "platform/audio/audio_decoder.h"
#include "platform/audio/voice_activity.h"
#include "platform/diarization/average_linkage.h"
#include "platform/diarization/diagonal_gmm.h"
#include "platform/diarization/gaussian_statistics.h"
#include "platform/diarization/mfcc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

constexpr double framesPerSecond = VoiceActivity::framesPerSecond;

int framesOf(double seconds)
{
    return std::max(1, int(std::lround(seconds * framesPerSecond)));
}

// The speech frames of a recording and their features: c1 onwards, their
// mean over the speech removed (c0 is loudness, not voice).
struct Speech {
    std::vector<VoiceActivity::Region> regions;
    std::vector<int> frames;      // speech frame numbers, ascending
    std::vector<int> regionStart; // per region: the index of its first speech frame
    std::vector<float> features;  // frames.size() x dims
    std::vector<bool> voiced;     // per speech frame: loud enough to start speech
    int dims = 0;

    int count() const { return int(frames.size()); }
    const float *row(int i) const { return &features[size_t(i) * dims]; }
    // Past the last speech frame of region r.
    int regionEnd(size_t r) const { return r + 1 < regions.size() ? regionStart[r + 1] : count(); }
};

struct Window {
    int center = 0;     // frame number
    int first = 0;      // speech index range [first, end)
    int end = 0;
};

Speech findSpeech(const DecodedAudio &audio, const DiarizerParameters &p)
{
    Speech s;
    const std::vector<float> energies = VoiceActivity::frameEnergies(audio.samples);
    const VoiceActivity::Settings settings{p.voiceActivity.floorDb, p.voiceActivity.share,
                                           p.voiceActivity.noiseWindowSeconds, p.voiceActivity.closeGapSeconds, p.voiceActivity.minBurstSeconds,
                                           p.voiceActivity.padSeconds};
    s.regions = VoiceActivity::regions(energies, settings);
    const std::vector<float> start = VoiceActivity::startLevels(energies, settings);
    for (const VoiceActivity::Region &r : s.regions) {
        s.regionStart.push_back(s.count());
        for (int f = r.first; f < r.end; ++f) {
            s.frames.push_back(f);
            s.voiced.push_back(energies[f] > start[f]);
        }
    }
    Mfcc mfcc(p.features);
    const int all = mfcc.cepstra();
    s.dims = all - 1;
    s.features.resize(size_t(s.count()) * s.dims);
    std::vector<float> cepstra(all);
    std::vector<double> mean(s.dims, 0);
    for (int i = 0; i < s.count(); ++i) {
        mfcc.compute(audio.samples, s.frames[i], cepstra.data());
        float *out = &s.features[size_t(i) * s.dims];
        for (int d = 0; d < s.dims; ++d) {
            out[d] = cepstra[d + 1];
            mean[d] += out[d];
        }
    }
    for (int d = 0; d < s.dims; ++d)
        mean[d] /= std::max(1, s.count());
    for (int i = 0; i < s.count(); ++i) {
        for (int d = 0; d < s.dims; ++d)
            s.features[size_t(i) * s.dims + d] -= float(mean[d]);
    }
    return s;
}

// Sliding windows with enough speech.
std::vector<Window> findWindows(const Speech &s, int totalFrames, const DiarizerParameters::Embedding &p)
{
    const int length = framesOf(p.windowSeconds);
    const int hop = framesOf(p.hopSeconds);
    const int minSpeech = framesOf(p.minSpeechSeconds);
    std::vector<Window> windows;
    for (int start = 0; start < totalFrames; start += hop) {
        const int end = std::min(totalFrames, start + length);
        const int first = int(std::lower_bound(s.frames.begin(), s.frames.end(), start) - s.frames.begin());
        const int last = int(std::lower_bound(s.frames.begin(), s.frames.end(), end) - s.frames.begin());
        if (last - first >= minSpeech)
            windows.push_back({(start + end) / 2, first, last});
        if (end == totalFrames)
            break;
    }
    return windows;
}

// A unit voice vector for each window: how its voiced frames move the means
// of a mixture trained on the whole recording's speech, each component's
// shift scaled by its spread and the root of its weight, then centred on the
// recording. The mixture's components stand for the sounds of speech, so
// what is left in their shifts is more the voice than what was said, which
// the mean and spread of a window's features mix up.
std::vector<float> voiceVectors(const Speech &s, const std::vector<Window> &windows, const DiarizerParameters &p,
                                int &width)
{
    std::vector<int> training;
    for (int i = 0; i < s.count(); ++i) {
        if (s.voiced[i])
            training.push_back(i);
    }
    const int cap = p.resegmentation.maxTrainingFrames;
    const size_t stride = std::max<size_t>(1, (training.size() + size_t(cap) - 1) / size_t(cap));
    std::vector<float> rows;
    int count = 0;
    for (size_t k = 0; k < training.size(); k += stride, ++count)
        rows.insert(rows.end(), s.row(training[k]), s.row(training[k]) + s.dims);
    const DiagonalGmm background(rows, count, s.dims, p.embedding.components, p.resegmentation.iterations);
    const int components = background.components();
    const size_t k = size_t(components), dims = size_t(s.dims);

    std::vector<double> shares(size_t(s.count()) * k, 0);
    for (int i = 0; i < s.count(); ++i) {
        if (s.voiced[i])
            background.posteriors(s.row(i), &shares[size_t(i) * k]);
    }
    width = components * s.dims;
    const size_t n = windows.size(), w = size_t(width);
    std::vector<float> vectors(n * w, 0);
    std::vector<double> seen(k), sum(w);
    for (size_t v = 0; v < n; ++v) {
        std::fill(seen.begin(), seen.end(), 0.0);
        std::fill(sum.begin(), sum.end(), 0.0);
        for (int i = windows[v].first; i < windows[v].end; ++i) {
            if (!s.voiced[i])
                continue;
            const double *share = &shares[size_t(i) * k];
            const float *x = s.row(i);
            for (size_t c = 0; c < k; ++c) {
                seen[c] += share[c];
                for (size_t d = 0; d < dims; ++d)
                    sum[c * dims + d] += share[c] * x[d];
            }
        }
        float *out = &vectors[v * w];
        for (size_t c = 0; c < k; ++c) {
            const int component = int(c);
            const double *mean = background.mean(component), *variance = background.variance(component);
            const double scale = std::sqrt(background.weight(component));
            for (size_t d = 0; d < dims; ++d) {
                const double adapted = (sum[c * dims + d] + p.embedding.relevance * mean[d]) / (seen[c] + p.embedding.relevance);
                out[c * dims + d] = float(scale * (adapted - mean[d]) / std::sqrt(variance[d]));
            }
        }
    }
    std::vector<double> centre(w, 0);
    for (size_t v = 0; v < n; ++v) {
        for (size_t d = 0; d < w; ++d)
            centre[d] += vectors[v * w + d];
    }
    for (size_t d = 0; d < w; ++d)
        centre[d] /= double(std::max<size_t>(1, n));
    for (size_t v = 0; v < n; ++v) {
        float *out = &vectors[v * w];
        double norm = 0;
        for (size_t d = 0; d < w; ++d) {
            out[d] = float(out[d] - centre[d]);
            norm += double(out[d]) * out[d];
        }
        norm = std::max(1e-12, std::sqrt(norm));
        for (size_t d = 0; d < w; ++d)
            out[d] = float(out[d] / norm);
    }
    return vectors;
}

std::vector<float> cosineDistances(const std::vector<float> &vectors, int n, int width)
{
    std::vector<float> d(size_t(n) * n, 0);
    for (int i = 0; i < n; ++i) {
        const float *a = &vectors[size_t(i) * width];
        for (int j = i + 1; j < n; ++j) {
            const float *b = &vectors[size_t(j) * width];
            float dot = 0;
            for (int k = 0; k < width; ++k)
                dot += a[k] * b[k];
            const float distance = std::clamp(1.0f - dot, 0.0f, 2.0f);
            d[size_t(i) * n + j] = distance;
            d[size_t(j) * n + i] = distance;
        }
    }
    return d;
}

// Each speech frame takes the label of the window whose centre is nearest.
std::vector<int> frameLabels(const Speech &s, const std::vector<Window> &windows, const std::vector<int> &labels)
{
    std::vector<int> out(s.count(), 0);
    size_t w = 0;
    for (int i = 0; i < s.count(); ++i) {
        const int f = s.frames[i];
        while (w + 1 < windows.size() && std::abs(windows[w + 1].center - f) <= std::abs(windows[w].center - f))
            ++w;
        out[i] = labels[w];
    }
    return out;
}

// The speech frames of each label, ascending.
std::vector<std::vector<int>> membersOf(const std::vector<int> &labels)
{
    int clusters = 0;
    for (int l : labels)
        clusters = std::max(clusters, l + 1);
    std::vector<std::vector<int>> members(clusters);
    for (int i = 0; i < int(labels.size()); ++i)
        members[labels[i]].push_back(i);
    return members;
}

// Which frames of a neighbourhood say whose voice it is.
enum class Deciding {
    EveryFrame,
    // Pauses and soft word ends sound alike in every voice, and the mixture
    // of a voice heard only in short turns, trained on few frames, explains
    // them best; counted, they would hand its short turns' surroundings to
    // it. Frames without a voiced one in reach keep their voice.
    VoicedFrames,
};

// Places every speech frame with the voice whose mixture explains its
// neighbourhood best, the mixtures trained on the current labels.
void resegment(const Speech &s, std::vector<int> &labels, const DiarizerParameters::Resegmentation &p,
               Deciding deciding = Deciding::EveryFrame)
{
    const bool voicedOnly = deciding == Deciding::VoicedFrames;
    auto decides = [&](int i) { return !voicedOnly || s.voiced[size_t(i)]; };
    for (int pass = 0; pass < p.passes; ++pass) {
        const std::vector<std::vector<int>> members = membersOf(labels);
        const int clusters = int(members.size());
        std::vector<int> live;
        for (int c = 0; c < clusters; ++c) {
            if (members[c].size() >= size_t(p.components) * 4)
                live.push_back(c);
        }
        if (live.size() < 2)
            return;
        std::vector<std::vector<double>> scores(live.size(), std::vector<double>(s.count()));
        for (size_t k = 0; k < live.size(); ++k) {
            const std::vector<int> &m = members[live[k]];
            const size_t stride = std::max<size_t>(1, (m.size() + p.maxTrainingFrames - 1) / p.maxTrainingFrames);
            std::vector<float> train;
            int count = 0;
            for (size_t i = 0; i < m.size(); i += stride, ++count)
                train.insert(train.end(), s.row(m[i]), s.row(m[i]) + s.dims);
            const DiagonalGmm gmm(train, count, s.dims, p.components, p.iterations);
            for (int i = 0; i < s.count(); ++i)
                scores[k][i] = gmm.logLikelihood(s.row(i));
        }
        // Average over ±smoothingFrames within each speech region.
        const int w = p.smoothingFrames;
        // Over the deciding frames only: `deciders` counts them.
        std::vector<double> prefix(s.count() + 1);
        std::vector<int> deciders(s.count() + 1, 0);
        for (int i = 0; i < s.count(); ++i)
            deciders[i + 1] = deciders[i] + (decides(i) ? 1 : 0);
        std::vector<std::vector<double>> smooth(live.size(), std::vector<double>(s.count()));
        std::vector<bool> undecided(s.count(), false);
        for (size_t k = 0; k < live.size(); ++k) {
            prefix[0] = 0;
            for (int i = 0; i < s.count(); ++i)
                prefix[i + 1] = prefix[i] + (decides(i) ? scores[k][i] : 0.0);
            for (size_t r = 0; r < s.regions.size(); ++r) {
                const int from = s.regionStart[r];
                const int to = s.regionEnd(r);
                for (int i = from; i < to; ++i) {
                    const int a = std::max(from, i - w), b = std::min(to, i + w + 1);
                    const int n = deciders[b] - deciders[a];
                    undecided[i] = n == 0;
                    smooth[k][i] = n > 0 ? (prefix[b] - prefix[a]) / n : 0.0;
                }
            }
        }
        for (int i = 0; i < s.count(); ++i) {
            if (undecided[i])
                continue;
            size_t best = 0;
            for (size_t k = 1; k < live.size(); ++k) {
                if (smooth[k][i] > smooth[best][i])
                    best = k;
            }
            labels[i] = live[best];
        }
    }
}

// A voice's model for telling voices apart, trained on every other half
// second of its speech and judged on the rest, so that a split of one voice
// gains nothing from the models having learnt the very frames they judge.
bool heldOut(const Speech &s, int i)
{
    return s.voiced[i] && (s.frames[i] / 50) % 2 == 1;
}

std::vector<double> heldOutScores(const Speech &s, const std::vector<int> &members, const DiarizerParameters &p)
{
    std::vector<int> training;
    // Soft edges and pauses inside the speech say little about the voice
    // and much about the room: only voiced frames count.
    for (int i : members) {
        if (s.voiced[i] && !heldOut(s, i))
            training.push_back(i);
    }
    const int cap = p.clustering.maxTrainingFrames;
    const size_t stride = std::max<size_t>(1, (training.size() + cap - 1) / cap);
    std::vector<float> rows;
    int count = 0;
    for (size_t k = 0; k < training.size(); k += stride, ++count)
        rows.insert(rows.end(), s.row(training[k]), s.row(training[k]) + s.dims);
    const DiagonalGmm gmm(rows, count, s.dims, p.resegmentation.components, p.resegmentation.iterations);
    std::vector<double> scores(s.count(), 0);
    for (int i = 0; i < s.count(); ++i) {
        if (heldOut(s, i))
            scores[i] = gmm.logLikelihood(s.row(i));
    }
    return scores;
}

// The full-covariance Gaussian statistics of a cluster's voiced frames.
GaussianStatistics voicedStatistics(const Speech &s, const std::vector<int> &members)
{
    GaussianStatistics g(s.dims);
    for (int i : members) {
        if (s.voiced[i])
            g.add(s.row(i));
    }
    return g;
}

// The scatter of the voiced frames about the mean of their cluster, over
// their count: the lower triangle of a dims x dims matrix.
std::vector<double> scatterWithinClusters(const Speech &s, const std::vector<int> &labels)
{
    std::vector<double> scatter(size_t(s.dims) * size_t(s.dims), 0);
    double count = 0;
    for (const std::vector<int> &members : membersOf(labels)) {
        const GaussianStatistics cluster = voicedStatistics(s, members);
        cluster.addScatterTo(scatter);
        count += cluster.count();
    }
    for (double &x : scatter)
        x /= std::max(1.0, count);
    return scatter;
}

// The speech with its features whitened by their spread within the clusters
// of `labels`, `weight` of that spread mixed with an even spread of the same
// total (see `Clustering::whitening`): x becomes L⁻¹x where L Lᵀ is the mix.
// The mixtures that tell clusters apart have diagonal covariances, and within
// one voice the cepstra move together; whitened, what is left between two
// clusters is more their difference than one voice's own wandering.
Speech whitenedSpeech(const Speech &s, const std::vector<int> &labels, double weight)
{
    const size_t w = size_t(s.dims);
    std::vector<double> l = scatterWithinClusters(s, labels);
    double trace = 0;
    for (size_t a = 0; a < w; ++a)
        trace += l[a * w + a];
    const double even = trace / double(w);
    if (!(even > 0))
        return s;
    for (size_t a = 0; a < w; ++a) {
        for (size_t b = 0; b <= a; ++b)
            l[a * w + b] *= weight;
        l[a * w + a] += (1 - weight) * even;
    }
    GaussianStatistics::factorInPlace(l, w, 1e-9 * even);
    Speech out = s;
    for (int f = 0; f < s.count(); ++f) {
        const float *x = s.row(f);
        float *y = &out.features[size_t(f) * w];
        for (size_t i = 0; i < w; ++i) {
            double sum = x[i];
            for (size_t k = 0; k < i; ++k)
                sum -= l[i * w + k] * double(y[k]);
            y[i] = float(sum / l[i * w + i]);
        }
    }
    return out;
}

// Counting, clusters are refined more lightly than given the number of
// voices: fewer passes, and only voiced frames decide.
DiarizerParameters::Resegmentation countingRefinement(const DiarizerParameters &p)
{
    DiarizerParameters::Resegmentation counting = p.resegmentation;
    counting.passes = p.resegmentation.countingPasses;
    return counting;
}

// The Bayesian information criterion of two clusters: the likelihood ratio
// of a full-covariance Gaussian for each against one for both, over the
// criterion's penalty for the second Gaussian.
double informationCriterion(const GaussianStatistics &x, const GaussianStatistics &y)
{
    const double n = x.count() + y.count();
    if (n < 2)
        return 0.0;
    return GaussianStatistics::likelihoodRatio(x, y) / (0.5 * GaussianStatistics::parameters(x.dims()) * std::log(n));
}

// How far one voice's frames differ from themselves: the likelihood ratio
// between the alternate blocks of a cluster's voiced frames, in nats. It is
// about what a split of one voice gains whatever its size, and it is larger
// in recordings of people than of synthetic voices.
double spreadWithin(const Speech &s, const std::vector<int> &members, const DiarizerParameters &p)
{
    const int block = framesOf(p.clustering.spreadBlockSeconds);
    GaussianStatistics halves[2] = {GaussianStatistics(s.dims), GaussianStatistics(s.dims)};
    for (int i : members) {
        if (s.voiced[size_t(i)])
            halves[(s.frames[size_t(i)] / block) % 2].add(s.row(i));
    }
    return GaussianStatistics::likelihoodRatio(halves[0], halves[1]);
}

// How far the smaller of two clusters stands out from the larger beyond the
// spread within a voice, in nats per voiced frame of the smaller one.
double standingOut(const GaussianStatistics &x, const GaussianStatistics &y, double spreadX, double spreadY)
{
    const double smaller = std::max(1.0, std::min(x.count(), y.count()));
    return (GaussianStatistics::likelihoodRatio(x, y) - 0.5 * (spreadX + spreadY)) / smaller;
}

// Two ways for two alike clusters to be two voices while counting. Both
// heard at length, the ratio per frame high and the criterion clear; or the
// smaller one, with a voice's minimum of speech, standing out from the
// larger by more than the recording's own spread within a voice explains.
// The second holds per recording whatever its length, so a short interview
// is counted as a long one is.
bool toldApart(const GaussianStatistics &x, const GaussianStatistics &y, double spreadX, double spreadY,
               const DiarizerParameters &p)
{
    const double n = x.count() + y.count();
    if (n >= 2 && GaussianStatistics::likelihoodRatio(x, y) / n >= p.clustering.pairFrameRatio
        && informationCriterion(x, y) >= p.clustering.pairPenalty)
        return true;
    return std::min(x.count(), y.count()) >= framesOf(p.clustering.minSpeakerSeconds)
           && standingOut(x, y, spreadX, spreadY) >= p.clustering.spreadFrameRatio;
}

// The least speech a voice stands on: its minimum in seconds and its
// minimum share of the recording's speech.
int minVoiceFrames(const Speech &s, const DiarizerParameters &p)
{
    return std::max(framesOf(p.clustering.minSpeakerSeconds), int(std::ceil(p.clustering.minSpeakerShare * s.count())));
}

// Decides how many voices there are: the clusters merge, the most alike pair
// first, until every remaining pair is told apart. Two tests tell clusters
// apart. The first is the separation of their mixtures: the mean
// log-likelihood ratio of each one's held-out frames under its own model
// against the other's, summed both ways, per frame, so a voice that speaks
// little counts as much as one that speaks at length. The second is the
// Bayesian information criterion: the likelihood ratio of a full-covariance
// Gaussian for each against one for both, over the criterion's penalty for
// the second Gaussian. Within one real voice the frames vary far more than
// within a synthetic one, and either test alone at its first threshold takes
// that for a second voice; both together keep synthetic voices right but
// join two real ones, whose mixtures separate hardly better than one voice's
// halves. So a pair is also apart when the criterion alone clears a stricter
// penalty and the likelihood ratio per frame is high, or a lower one and the
// ratio per frame of the smaller cluster is high. A pair's likeness is
// how far it is from being told apart, each test over its threshold. The
// most alike pair can still be two voices by two tests that order no merge:
// a high ratio per frame with a lower penalty, or a smaller cluster that
// stands out from the larger beyond the recording's own spread within a
// voice.
//
// Clusters of mostly soft frames (pauses and the ends of words, alike to
// every voice) take no part in the count, so they cannot bridge two voices;
// each then joins the voice nearest to it. A cluster with less than the
// minimum of speech joins its nearest voice whatever the tests say. Given
// `voices`, the clusters merge down to that many whatever the tests say, by
// the first two tests alone. Renumbers `labels` to the surviving voices.
void mergeAlikeVoices(const Speech &s, std::vector<int> &labels, const DiarizerParameters &p,
                      std::optional<int> voices = std::nullopt)
{
    std::vector<std::vector<int>> members = membersOf(labels);
    const int clusters = int(members.size());
    const int minFrames = minVoiceFrames(s, p);
    std::vector<int> live;
    for (int c = 0; c < clusters; ++c) {
        if (!members[c].empty())
            live.push_back(c);
    }
    std::vector<std::vector<double>> scores(clusters);
    std::vector<GaussianStatistics> gaussians(size_t(clusters), GaussianStatistics(s.dims));
    for (int c : live)
        gaussians[size_t(c)] = voicedStatistics(s, members[size_t(c)]);
    // mean[a][b]: the mean score of a's held-out frames under b's model.
    std::vector<std::vector<double>> mean(clusters, std::vector<double>(clusters, 0));
    auto refresh = [&](int a) {
        for (int b : live) {
            for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
                double sum = 0;
                int n = 0;
                for (int i : members[x]) {
                    if (heldOut(s, i)) {
                        sum += scores[y][i];
                        ++n;
                    }
                }
                mean[x][y] = n > 0 ? sum / n : 0;
            }
        }
    };
    for (int c : live)
        scores[c] = heldOutScores(s, members[c], p);
    for (int c : live)
        refresh(c);
    auto heldOutCount = [&](int c) {
        return int(std::count_if(members[c].begin(), members[c].end(), [&](int i) { return heldOut(s, i); }));
    };
    auto separation = [&](int a, int b) { return mean[a][a] - mean[a][b] + mean[b][b] - mean[b][a]; };
    auto criterion = [&](int a, int b) { return informationCriterion(gaussians[size_t(a)], gaussians[size_t(b)]); };
    // Told apart by both tests, or by the criterion alone with a stricter
    // penalty as long as the ratio per frame is high too: the criterion
    // grows with the length of the recording, the ratio per frame does not.
    // A voice heard only in short questions is small beside the answers, so
    // the ratio per frame of the pair is low; per frame of the smaller one it
    // stands out, and then a lower penalty will do.
    auto likeness = [&](int a, int b) {
        const double both = std::min(separation(a, b) / p.clustering.separation, criterion(a, b) / p.clustering.penalty);
        if (voices)
            return both;
        const GaussianStatistics &x = gaussians[size_t(a)], &y = gaussians[size_t(b)];
        const double ratio = GaussianStatistics::likelihoodRatio(x, y), told = criterion(a, b);
        const double perFrame = ratio / std::max(1.0, x.count() + y.count());
        const double perSmallerFrame = ratio / std::max(1.0, std::min(x.count(), y.count()));
        return std::max({both, std::min(told / p.clustering.alonePenalty, perFrame / p.clustering.aloneFrameRatio),
                         std::min(told / p.clustering.smallPenalty, perSmallerFrame / p.clustering.smallFrameRatio)});
    };

    std::vector<double> spreads(size_t(clusters), -1);
    auto spread = [&](int c) {
        double &known = spreads[size_t(c)];
        if (known < 0)
            known = spreadWithin(s, members[size_t(c)], p);
        return known;
    };
    // The most alike pair can still be two voices by tests that order no
    // merge.
    auto apart = [&](int a, int b) {
        return toldApart(gaussians[size_t(a)], gaussians[size_t(b)], spread(a), spread(b), p);
    };

    // A voice is heard in stretches: frames of a cluster in runs shorter
    // than a second (the ends of sentences, say) do not make it a voice.
    const int minRun = framesOf(p.clustering.minTurnSeconds);
    auto sustained = [&]() {
        std::vector<int> frames(clusters, 0);
        for (size_t r = 0; r < s.regions.size(); ++r) {
            const int from = s.regionStart[r];
            const int to = s.regionEnd(r);
            for (int i = from; i < to;) {
                int j = i;
                while (j < to && labels[j] == labels[i])
                    ++j;
                if (j - i >= minRun)
                    frames[labels[i]] += j - i;
                i = j;
            }
        }
        return frames;
    };
    auto join = [&](int keep, int gone) {
        members[keep].insert(members[keep].end(), members[gone].begin(), members[gone].end());
        std::sort(members[keep].begin(), members[keep].end());
        members[gone].clear();
        scores[gone].clear();
        for (int &l : labels)
            if (l == gone)
                l = keep;
        live.erase(std::find(live.begin(), live.end(), gone));
        gaussians[size_t(keep)].add(gaussians[size_t(gone)]);
        spreads[size_t(keep)] = -1;
        scores[keep] = heldOutScores(s, members[keep], p);
        refresh(keep);
    };

    // Soft is relative to the recording: a quiet or noisy one has fewer
    // frames loud enough to start speech in every voice.
    std::vector<int> aside;
    if (!voices) {
        auto share = [&](int c) {
            const auto loud = std::count_if(members[c].begin(), members[c].end(), [&](int i) { return s.voiced[i]; });
            return double(loud) / double(std::max<size_t>(1, members[c].size()));
        };
        const double overall = double(std::count(s.voiced.begin(), s.voiced.end(), true)) / double(std::max(1, s.count()));
        std::vector<int> kept;
        for (int c : live)
            (share(c) < p.clustering.minVoicedShare * overall ? aside : kept).push_back(c);
        if (kept.empty()) {
            const auto most = std::max_element(aside.begin(), aside.end(), [&](int a, int b) { return share(a) < share(b); });
            kept.push_back(*most);
            aside.erase(most);
        }
        live = kept;
    }
    while (live.size() > 1) {
        const std::vector<int> heard = sustained();
        int smallest = live.front();
        for (int c : live) {
            if (heard[c] < heard[smallest])
                smallest = c;
        }
        const bool tooSmall = heard[smallest] < minFrames || heldOutCount(smallest) == 0;
        const bool tooMany = int(live.size()) > p.clustering.maxSpeakers;
        int keep = -1, gone = -1;
        double best = std::numeric_limits<double>::infinity();
        for (size_t x = 0; x < live.size(); ++x) {
            for (size_t y = x + 1; y < live.size(); ++y) {
                const int a = live[x], b = live[y];
                if (tooSmall && a != smallest && b != smallest)
                    continue;
                const double d = likeness(a, b);
                if (d < best) {
                    best = d;
                    keep = a;
                    gone = b;
                }
            }
        }
        if (voices ? int(live.size()) <= *voices : !tooSmall && !tooMany && (best >= 1 || apart(keep, gone)))
            break;
        join(keep, gone);
    }
    for (int c : aside) {
        refresh(c);
        int nearest = live.front();
        for (int v : live) {
            if (likeness(c, v) < likeness(c, nearest))
                nearest = v;
        }
        live.push_back(c);
        join(nearest, c);
    }
    for (size_t k = 0; k < live.size(); ++k) {
        for (int i : members[live[k]])
            labels[i] = int(k);
    }
}

// The share of a part's speech (frames labelled `part`) that lies in
// stretches between pauses of which it holds the greater part.
double shareInWholeStretches(const Speech &s, const std::vector<int> &labels, int part)
{
    int whole = 0, all = 0;
    for (size_t r = 0; r < s.regions.size(); ++r) {
        const int from = s.regionStart[r];
        const int to = s.regionEnd(r);
        const int held = int(std::count(labels.begin() + from, labels.begin() + to, part));
        all += held;
        if (2 * held > to - from)
            whole += held;
    }
    return all > 0 ? double(whole) / all : 0;
}

// A second look at a recording counted as one voice. A voice heard only in a
// few short turns can share every cluster of the first cut with the other,
// whose pieces then join one by one. Cut finer, its turns can form a cluster
// of their own: each cluster of that cut that is heard in whole stretches
// of speech is refined against the rest, and the one standing out most is
// kept as a second voice when it is still heard in whole stretches, has a
// voice's minimum of speech and the tests that keep two voices apart hold.
// Within one voice the parts that stand out are pieces of its sentences,
// not whole ones.
void splitLoneVoice(const Speech &s, const std::vector<Window> &windows, const std::vector<AverageLinkage::Merge> &merges,
                    std::vector<int> &labels, const DiarizerParameters &p)
{
    const int n = int(windows.size());
    const int clusters = std::min(n, p.clustering.splitClusters);
    if (clusters < 2)
        return;
    const std::vector<int> cut = frameLabels(s, windows, AverageLinkage::cut(merges, n, -1, clusters, clusters));
    const DiarizerParameters::Resegmentation refining = countingRefinement(p);
    std::vector<int> best;
    double bestStanding = -std::numeric_limits<double>::infinity();
    for (int c = 0; c < clusters; ++c) {
        std::vector<int> two(size_t(s.count()), 0);
        for (size_t i = 0; i < two.size(); ++i)
            two[i] = cut[i] == c ? 1 : 0;
        // Tested before refining too, which spares refining the many that
        // are pieces of sentences.
        if (shareInWholeStretches(s, two, 1) < p.clustering.wholeStretchShare)
            continue;
        resegment(s, two, refining, Deciding::VoicedFrames);
        if (shareInWholeStretches(s, two, 1) < p.clustering.wholeStretchShare)
            continue;
        const std::vector<std::vector<int>> parts = membersOf(two);
        if (parts.size() < 2 || parts[0].empty() || int(parts[1].size()) < minVoiceFrames(s, p))
            continue;
        const GaussianStatistics rest = voicedStatistics(s, parts[0]), split = voicedStatistics(s, parts[1]);
        const double restSpread = spreadWithin(s, parts[0], p), splitSpread = spreadWithin(s, parts[1], p);
        const double standing = standingOut(rest, split, restSpread, splitSpread);
        if (toldApart(rest, split, restSpread, splitSpread, p) && standing > bestStanding) {
            bestStanding = standing;
            best = two;
        }
    }
    if (!best.empty())
        labels = best;
}

struct Run {
    int label;
    int first; // frame numbers [first, end)
    int end;
};

// Runs of one voice inside each speech region; runs shorter than
// `minFrames` join their left neighbour (the right one at a region's start).
std::vector<Run> spanRuns(const Speech &s, const std::vector<int> &labels, int minFrames)
{
    std::vector<Run> all;
    for (size_t r = 0; r < s.regions.size(); ++r) {
        const int from = s.regionStart[r];
        const int to = s.regionEnd(r);
        std::vector<Run> runs;
        for (int i = from; i < to; ++i) {
            if (runs.empty() || runs.back().label != labels[i])
                runs.push_back({labels[i], s.frames[i], s.frames[i] + 1});
            else
                runs.back().end = s.frames[i] + 1;
        }
        bool changed = true;
        while (changed && runs.size() > 1) {
            changed = false;
            for (size_t i = 0; i < runs.size(); ++i) {
                if (runs[i].end - runs[i].first >= minFrames)
                    continue;
                if (i > 0) {
                    runs[i - 1].end = runs[i].end;
                } else {
                    runs[1].first = runs[0].first;
                }
                runs.erase(runs.begin() + i);
                changed = true;
                break;
            }
            // Neighbours of one voice become one run.
            for (size_t i = 1; i < runs.size();) {
                if (runs[i].label == runs[i - 1].label) {
                    runs[i - 1].end = runs[i].end;
                    runs.erase(runs.begin() + i);
                } else {
                    ++i;
                }
            }
        }
        all.insert(all.end(), runs.begin(), runs.end());
    }
    return all;
}

} // namespace

void LocalDiarizer::prepareModels(const QString &folder, const std::optional<ModelConfig> &, bool)
{
    // Nothing is ever fetched: the parameters come from the folder alone.
    m_parameters = DiarizerParameters::read(folder);
}

QList<Diarizer::Segment> LocalDiarizer::process(const QString &path, const std::function<void(double)> &progress)
{
    if (!m_parameters)
        throw PlatformError(QStringLiteral("speaker models not prepared"));
    const DecodedAudio audio =
        AudioDecoder::decode(path, progress ? [&](double p) { progress(0.3 * p); } : std::function<void(double)>());
    return diarize(audio, progress ? [&](double p) { progress(0.3 + 0.7 * p); } : std::function<void(double)>());
}

QList<Diarizer::Segment> LocalDiarizer::diarize(const DecodedAudio &audio, const std::function<void(double)> &progress) const
{
    if (!m_parameters)
        throw PlatformError(QStringLiteral("speaker models not prepared"));
    const DiarizerParameters &p = *m_parameters;
    auto report = [&](double value) {
        if (progress)
            progress(value);
    };

    const Speech speech = findSpeech(audio, p);
    if (speech.count() == 0)
        return {};
    report(0.4);
    const int totalFrames = VoiceActivity::frameCount(audio.samples.size());

    const std::vector<Window> windows = findWindows(speech, totalFrames, p.embedding);
    const int n = int(windows.size());
    std::vector<int> labels(speech.count(), 0);
    if (n > 1) {
        int width = 0;
        const std::vector<float> vectors = voiceVectors(speech, windows, p, width);
        const std::vector<float> distances = cosineDistances(vectors, n, width);
        const std::vector<AverageLinkage::Merge> merges = AverageLinkage::merges(distances, n);
        // More clusters than voices, refined frame by frame, then merged down
        // to the number given or to the voices that are told apart.
        const std::optional<int> given = m_config.clustering.numSpeakers;
        const int start = std::min(n, given ? std::max(1, *given) + p.clustering.givenExtraClusters
                                            : p.clustering.initialClusters);
        labels = frameLabels(speech, windows, AverageLinkage::cut(merges, n, -1, start, start));
        // Counting, the clusters of the cut are refined more lightly and by
        // voiced frames only: refined fully, a small cluster of short turns
        // takes in the pauses and stretches of the other voice around them
        // and no longer stands apart.
        if (given) {
            resegment(speech, labels, p.resegmentation);
        } else {
            resegment(speech, labels, countingRefinement(p), Deciding::VoicedFrames);
        }
        const std::optional<int> voices = given ? std::optional<int>(std::max(1, *given)) : std::nullopt;
        std::optional<Speech> whitened;
        if (p.clustering.whitening > 0)
            whitened = whitenedSpeech(speech, labels, p.clustering.whitening);
        const Speech &compared = whitened ? *whitened : speech;
        mergeAlikeVoices(compared, labels, p, voices);
        if (!given && std::all_of(labels.begin(), labels.end(), [](int l) { return l == 0; }))
            splitLoneVoice(compared, windows, merges, labels, p);
        report(0.6);
        resegment(speech, labels, p.resegmentation, given ? Deciding::EveryFrame : Deciding::VoicedFrames);
    }
    report(0.9);

    QList<Segment> segments;
    std::vector<int> names;
    const double seconds = audio.seconds();
    for (const Run &run : spanRuns(speech, labels, framesOf(p.minSpanSeconds))) {
        auto found = std::find(names.begin(), names.end(), run.label);
        if (found == names.end())
            found = names.insert(names.end(), run.label);
        const QString name = QStringLiteral("S%1").arg(found - names.begin() + 1);
        segments.append(Segment{name, float(run.first / framesPerSecond),
                                float(std::min(seconds, run.end / framesPerSecond))});
    }
    report(1.0);
    return segments;
}

} // namespace velmora
