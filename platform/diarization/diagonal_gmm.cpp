#include "platform/diarization/diagonal_gmm.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

DiagonalGmm::DiagonalGmm(const std::vector<float> &frames, int count, int dims, int components, int iterations)
    : m_dims(dims), m_components(std::max(1, std::min(components, count)))
{
    const int k = m_components;
    m_weights.assign(k, 1.0 / k);
    m_means.assign(size_t(k) * dims, 0);
    m_variances.assign(size_t(k) * dims, 1);

    std::vector<double> mean(dims, 0), variance(dims, 0);
    for (int i = 0; i < count; ++i) {
        for (int d = 0; d < dims; ++d)
            mean[d] += frames[size_t(i) * dims + d];
    }
    for (int d = 0; d < dims; ++d)
        mean[d] /= std::max(1, count);
    for (int i = 0; i < count; ++i) {
        for (int d = 0; d < dims; ++d) {
            const double x = frames[size_t(i) * dims + d] - mean[d];
            variance[d] += x * x;
        }
    }
    std::vector<double> floor(dims);
    for (int d = 0; d < dims; ++d) {
        variance[d] = std::max(1e-6, variance[d] / std::max(1, count));
        floor[d] = variance[d] * 1e-3;
    }
    for (int c = 0; c < k; ++c) {
        const int pick = count > 0 ? int((2LL * c + 1) * count / (2LL * k)) : 0;
        for (int d = 0; d < dims; ++d) {
            m_means[size_t(c) * dims + d] = count > 0 ? frames[size_t(pick) * dims + d] : 0;
            m_variances[size_t(c) * dims + d] = variance[d];
        }
    }
    precompute();

    std::vector<double> posterior(k);
    for (int it = 0; it < iterations && count > 0; ++it) {
        std::vector<double> n(k, 0), sum(size_t(k) * dims, 0), square(size_t(k) * dims, 0);
        for (int i = 0; i < count; ++i) {
            const float *x = &frames[size_t(i) * dims];
            double top = -INFINITY;
            for (int c = 0; c < k; ++c) {
                double e = m_logNorm[c];
                for (int d = 0; d < dims; ++d) {
                    const double z = x[d] - m_means[size_t(c) * dims + d];
                    e -= 0.5 * z * z * m_inverse[size_t(c) * dims + d];
                }
                posterior[c] = e;
                top = std::max(top, e);
            }
            double total = 0;
            for (int c = 0; c < k; ++c)
                total += posterior[c] = std::exp(posterior[c] - top);
            for (int c = 0; c < k; ++c) {
                const double p = posterior[c] / total;
                n[c] += p;
                for (int d = 0; d < dims; ++d) {
                    sum[size_t(c) * dims + d] += p * x[d];
                    square[size_t(c) * dims + d] += p * double(x[d]) * x[d];
                }
            }
        }
        for (int c = 0; c < k; ++c) {
            if (n[c] < 1e-3)
                continue; // an empty component keeps its place
            m_weights[c] = n[c] / count;
            for (int d = 0; d < dims; ++d) {
                const double mu = sum[size_t(c) * dims + d] / n[c];
                m_means[size_t(c) * dims + d] = mu;
                m_variances[size_t(c) * dims + d] = std::max(floor[d], square[size_t(c) * dims + d] / n[c] - mu * mu);
            }
        }
        precompute();
    }
}

void DiagonalGmm::precompute()
{
    m_logNorm.assign(m_components, 0);
    m_inverse.assign(size_t(m_components) * m_dims, 0);
    for (int c = 0; c < m_components; ++c) {
        double logDet = 0;
        for (int d = 0; d < m_dims; ++d) {
            const double v = m_variances[size_t(c) * m_dims + d];
            logDet += std::log(v);
            m_inverse[size_t(c) * m_dims + d] = 1.0 / v;
        }
        m_logNorm[c] = std::log(std::max(1e-12, m_weights[c])) - 0.5 * (logDet + m_dims * std::log(2 * std::numbers::pi));
    }
}

double DiagonalGmm::logLikelihood(const float *x) const
{
    double top = -INFINITY;
    double values[64];
    const int k = std::min(m_components, 64);
    for (int c = 0; c < k; ++c) {
        double e = m_logNorm[c];
        for (int d = 0; d < m_dims; ++d) {
            const double z = x[d] - m_means[size_t(c) * m_dims + d];
            e -= 0.5 * z * z * m_inverse[size_t(c) * m_dims + d];
        }
        values[c] = e;
        top = std::max(top, e);
    }
    double total = 0;
    for (int c = 0; c < k; ++c)
        total += std::exp(values[c] - top);
    return top + std::log(total);
}

void DiagonalGmm::posteriors(const float *x, double *out) const
{
    double top = -INFINITY;
    for (int c = 0; c < m_components; ++c) {
        double e = m_logNorm[size_t(c)];
        for (int d = 0; d < m_dims; ++d) {
            const double z = x[d] - m_means[size_t(c) * size_t(m_dims) + size_t(d)];
            e -= 0.5 * z * z * m_inverse[size_t(c) * size_t(m_dims) + size_t(d)];
        }
        out[c] = e;
        top = std::max(top, e);
    }
    double total = 0;
    for (int c = 0; c < m_components; ++c)
        total += out[c] = std::exp(out[c] - top);
    for (int c = 0; c < m_components; ++c)
        out[c] /= total;
}

} // namespace velmora
