#include "platform/diarization/mfcc.h"

#include "platform/audio/decoded_audio.h"
#include "platform/audio/voice_activity.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

static double toMel(double hz)
{
    return 2595.0 * std::log10(1.0 + hz / 700.0);
}

static double fromMel(double mel)
{
    return 700.0 * (std::pow(10.0, mel / 2595.0) - 1.0);
}

Mfcc::Mfcc(const DiarizerParameters::Features &features)
    : m_fftSize(features.fftSize), m_cepstra(features.cepstra), m_preEmphasis(features.preEmphasis)
{
    constexpr int length = VoiceActivity::frameLength;
    m_window.resize(length);
    for (int i = 0; i < length; ++i)
        m_window[i] = 0.54 - 0.46 * std::cos(2 * std::numbers::pi * i / (length - 1));

    // Triangular filters spaced evenly on the mel scale.
    const int bands = features.melBands;
    const int bins = m_fftSize / 2 + 1;
    const double low = toMel(features.lowHz), high = toMel(features.highHz);
    std::vector<double> edges(bands + 2);
    for (int i = 0; i < bands + 2; ++i)
        edges[i] = fromMel(low + (high - low) * i / (bands + 1)) * m_fftSize / DecodedAudio::sampleRate;
    m_bandFirst.resize(bands);
    m_bandWeights.resize(bands);
    for (int b = 0; b < bands; ++b) {
        const double left = edges[b], centre = edges[b + 1], right = edges[b + 2];
        const int first = std::max(0, int(std::ceil(left)));
        const int last = std::min(bins - 1, int(std::floor(right)));
        m_bandFirst[b] = first;
        for (int k = first; k <= last; ++k) {
            const double w = k <= centre ? (k - left) / std::max(1e-9, centre - left)
                                         : (right - k) / std::max(1e-9, right - centre);
            m_bandWeights[b].push_back(std::max(0.0, w));
        }
    }

    m_dct.resize(size_t(m_cepstra) * bands);
    for (int c = 0; c < m_cepstra; ++c) {
        for (int b = 0; b < bands; ++b)
            m_dct[size_t(c) * bands + b] = std::cos(std::numbers::pi * c * (b + 0.5) / bands);
    }

    int bits = 0;
    while ((1 << bits) < m_fftSize)
        ++bits;
    m_reversed.resize(m_fftSize);
    for (int i = 0; i < m_fftSize; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        m_reversed[i] = r;
    }
    m_twiddles.resize(m_fftSize / 2);
    for (int i = 0; i < m_fftSize / 2; ++i)
        m_twiddles[i] = std::polar(1.0, -2 * std::numbers::pi * i / m_fftSize);
    m_buffer.resize(m_fftSize);
    m_logMel.resize(bands);
}

void Mfcc::fft(std::vector<std::complex<double>> &data) const
{
    const int n = m_fftSize;
    for (int i = 0; i < n; ++i) {
        if (i < m_reversed[i])
            std::swap(data[i], data[m_reversed[i]]);
    }
    for (int size = 2; size <= n; size *= 2) {
        const int half = size / 2, step = n / size;
        for (int start = 0; start < n; start += size) {
            for (int k = 0; k < half; ++k) {
                // Multiplied out by hand: std::complex's product also guards
                // against infinities, which a windowed frame never holds,
                // and that guard was a good part of the transform's cost.
                const std::complex<double> w = m_twiddles[k * step], x = data[start + k + half];
                const std::complex<double> t(w.real() * x.real() - w.imag() * x.imag(),
                                             w.real() * x.imag() + w.imag() * x.real());
                data[start + k + half] = data[start + k] - t;
                data[start + k] += t;
            }
        }
    }
}

void Mfcc::compute(std::span<const qint16> samples, int frame, float *out)
{
    constexpr int length = VoiceActivity::frameLength;
    const size_t from = size_t(frame) * VoiceActivity::frameHop;
    std::fill(m_buffer.begin(), m_buffer.end(), std::complex<double>());
    double previous = from > 0 && from - 1 < samples.size() ? samples[from - 1] : 0.0;
    for (int i = 0; i < length; ++i) {
        const size_t at = from + size_t(i);
        const double x = at < samples.size() ? samples[at] : 0.0;
        m_buffer[i] = (x - m_preEmphasis * previous) * m_window[i];
        previous = x;
    }
    fft(m_buffer);
    const int bands = int(m_bandWeights.size());
    for (int b = 0; b < bands; ++b) {
        double energy = 0;
        const std::vector<double> &weights = m_bandWeights[b];
        for (size_t k = 0; k < weights.size(); ++k)
            energy += weights[k] * std::norm(m_buffer[size_t(m_bandFirst[b]) + k]);
        m_logMel[b] = std::log(energy + 1.0);
    }
    for (int c = 0; c < m_cepstra; ++c) {
        double sum = 0;
        const double *row = &m_dct[size_t(c) * bands];
        for (int b = 0; b < bands; ++b)
            sum += row[b] * m_logMel[b];
        out[c] = float(sum);
    }
}

} // namespace velmora
