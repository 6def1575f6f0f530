/*
 * Keeps running sums from which the covariance of a set of frames can be had at any time, and
 * compares two sets by how much a shared Gaussian loses against one for each. Frames or whole sets
 * are added first; the scatter, log-determinant and likelihood ratio are then computed from the
 * sums without changing them. Matrices are row-major with only the lower triangle meaningful.
 */
#include "platform/diarization/gaussian_statistics.h"

#include <cmath>

namespace velmora {

GaussianStatistics::GaussianStatistics(int dims)
    : m_dims(dims), m_sum(size_t(dims), 0), m_outer(size_t(dims) * size_t(dims), 0)
{
}

void GaussianStatistics::add(const float *frame)
{
    m_count += 1;
    for (int i = 0; i < m_dims; ++i) {
        const double x = frame[i];
        m_sum[size_t(i)] += x;
        double *row = &m_outer[size_t(i) * size_t(m_dims)];
        for (int j = 0; j <= i; ++j)
            row[j] += x * frame[j];
    }
}

// Both sets must have the same dims, as the loops run by the sizes of this one.
void GaussianStatistics::add(const GaussianStatistics &other)
{
    m_count += other.m_count;
    for (size_t i = 0; i < m_sum.size(); ++i)
        m_sum[i] += other.m_sum[i];
    for (size_t i = 0; i < m_outer.size(); ++i)
        m_outer[i] += other.m_outer[i];
}

void GaussianStatistics::addScatterTo(std::vector<double> &lower) const
{
    if (m_count <= 0)
        return;
    const size_t d = size_t(m_dims);
    for (size_t i = 0; i < d; ++i) {
        // For one-dimensional frames 1 and 3 this adds 10 - 4 * 4 / 2 = 2, the squared distances
        // from their mean of 2.
        for (size_t j = 0; j <= i; ++j)
            lower[i * d + j] += m_outer[i * d + j] - m_sum[i] * m_sum[j] / m_count;
    }
}

double GaussianStatistics::halfCountLogDeterminant() const
{
    if (m_count < 1 || m_dims == 0)
        return 0;
    const size_t d = size_t(m_dims);
    std::vector<double> c(d * d, 0);
    for (size_t i = 0; i < d; ++i) {
        for (size_t j = 0; j <= i; ++j) {
            const double v = m_outer[i * d + j] / m_count - m_sum[i] / m_count * (m_sum[j] / m_count);
            c[i * d + j] = v;
        }
        // Rounding can leave a variance just below zero. The added 1e-4 keeps the logarithm finite
        // even for a single frame, whose covariance is zero.
        c[i * d + i] = std::max(c[i * d + i], 0.0) + 1e-4;
    }
    // log|C| is twice the sum of the logs of its factor's diagonal.
    factorInPlace(c, d, 1e-10);
    double logDet = 0;
    for (size_t j = 0; j < d; ++j)
        logDet += 2 * std::log(c[j * d + j]);
    return 0.5 * m_count * logDet;
}

void GaussianStatistics::factorInPlace(std::vector<double> &c, size_t d, double floor)
{
    // Columns go left to right, since each needs the finished ones before it: 4, 2, 5 in the lower
    // triangle become 2, 1, 2.
    for (size_t j = 0; j < d; ++j) {
        double diagonal = c[j * d + j];
        for (size_t k = 0; k < j; ++k)
            diagonal -= c[j * d + k] * c[j * d + k];
        diagonal = std::sqrt(std::max(diagonal, floor));
        c[j * d + j] = diagonal;
        for (size_t i = j + 1; i < d; ++i) {
            double v = c[i * d + j];
            for (size_t k = 0; k < j; ++k)
                v -= c[i * d + k] * c[j * d + k];
            c[i * d + j] = v / diagonal;
        }
    }
}

double GaussianStatistics::likelihoodRatio(const GaussianStatistics &a, const GaussianStatistics &b)
{
    GaussianStatistics both = a;
    both.add(b);
    // The terms are negated log-likelihoods, hence the joint one comes first.
    return both.halfCountLogDeterminant() - a.halfCountLogDeterminant() - b.halfCountLogDeterminant();
}

} // namespace velmora
