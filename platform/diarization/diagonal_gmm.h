#pragma once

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
