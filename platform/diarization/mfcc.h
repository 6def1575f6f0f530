#pragma once

#include "platform/diarization/diarizer_parameters.h"

#include <QtGlobal>

#include <complex>
#include <span>
#include <vector>

namespace velmora {

// Mel-frequency cepstra of 16 kHz audio on the voice-activity frames (25 ms
// Hamming windows every 10 ms, pre-emphasised): log mel energies turned into
// cepstra c0, c1, ... by a DCT.
class Mfcc {
public:
    explicit Mfcc(const DiarizerParameters::Features &features);

    int cepstra() const { return m_cepstra; }

    // The cepstra of frame `frame`, written to `out` (cepstra() values).
    void compute(std::span<const qint16> samples, int frame, float *out);

private:
    void fft(std::vector<std::complex<double>> &data) const;

    int m_fftSize;
    int m_cepstra;
    double m_preEmphasis;
    std::vector<double> m_window;
    // Per mel band: its first FFT bin and its weights.
    std::vector<int> m_bandFirst;
    std::vector<std::vector<double>> m_bandWeights;
    std::vector<double> m_dct; // cepstra x bands
    std::vector<std::complex<double>> m_twiddles;
    std::vector<int> m_reversed;
    // Scratch, reused between frames.
    std::vector<std::complex<double>> m_buffer;
    std::vector<double> m_logMel;
};

} // namespace velmora
