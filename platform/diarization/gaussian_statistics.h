#pragma once

#include <cstddef>
#include <vector>

namespace velmora {

// What a single full-covariance Gaussian needs of a set of frames: their
// count, sum and sum of outer products. Two sets add up to their union, so
// clusters can merge without going back to their frames.
class GaussianStatistics {
public:
    explicit GaussianStatistics(int dims = 0);

    void add(const float *frame);
    void add(const GaussianStatistics &other);

    int dims() const { return m_dims; }
    double count() const { return m_count; }

    // Half the count times the log-determinant of the maximum-likelihood
    // covariance: up to a constant, minus the log-likelihood of the frames
    // under their own Gaussian. The covariance is floored so that a few
    // frames cannot make it singular.
    double halfCountLogDeterminant() const;

    // Adds the frames' scatter about their own mean, the sum of
    // (x - mean)(x - mean)ᵀ, to the lower triangle of a dims x dims
    // row-major matrix.
    void addScatterTo(std::vector<double> &lower) const;

    // The generalised likelihood ratio of two sets: how much better each
    // set's own Gaussian explains it than one Gaussian for both, in nats.
    static double likelihoodRatio(const GaussianStatistics &a, const GaussianStatistics &b);

    // Factors a symmetric positive matrix, dims x dims row-major with its
    // lower triangle filled, as L Lᵀ: L replaces that lower triangle. A
    // pivot under `floor` is raised to it, so that a flat direction stays
    // finite.
    static void factorInPlace(std::vector<double> &lower, size_t dims, double floor);

    // The number of free parameters of one full-covariance Gaussian.
    static double parameters(int dims) { return dims + 0.5 * dims * (dims + 1); }

private:
    int m_dims;
    double m_count = 0;
    std::vector<double> m_sum;   // dims
    std::vector<double> m_outer; // dims x dims, lower triangle used
};

} // namespace velmora
