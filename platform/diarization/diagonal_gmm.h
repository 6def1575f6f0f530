#pragma once

#include <cstddef>
#include <vector>

namespace velmora {

// A Gaussian mixture with diagonal covariances, trained by EM from a fixed
// start (means at evenly spaced training frames), so training is
// reproducible without a random generator.
class DiagonalGmm {
public:
    // `frames` holds `count` rows of `dims` values.
    DiagonalGmm(const std::vector<float> &frames, int count, int dims, int components, int iterations);

    double logLikelihood(const float *frame) const;

    // Each component's share of the frame, summing to one, into `out`
    // (components() values).
    void posteriors(const float *frame, double *out) const;

    int components() const { return m_components; }
    double weight(int c) const { return m_weights[std::size_t(c)]; }
    const double *mean(int c) const { return &m_means[std::size_t(c) * std::size_t(m_dims)]; }
    const double *variance(int c) const { return &m_variances[std::size_t(c) * std::size_t(m_dims)]; }

private:
    void precompute();

    int m_dims;
    int m_components;
    std::vector<double> m_weights;
    std::vector<double> m_means;     // components x dims
    std::vector<double> m_variances; // components x dims
    std::vector<double> m_logNorm;   // per component: log weight - log normaliser
    std::vector<double> m_inverse;   // components x dims: 1 / variance
};

} // namespace velmora
