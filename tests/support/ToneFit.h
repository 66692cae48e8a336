#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

// The sine that best fits a stretch of samples (least squares), and how far the samples stray
// from it: a pure tone that runs on in phase leaves a residual near 0 everywhere, while another
// frequency, a phase jump, a gap or a step in level shows as a residual of the size of the
// disturbance.
struct ToneFit {
    double frequency = 0.0;
    double amplitude = 0.0;
    // Largest |sample - fitted sine|, and the RMS of the differences.
    double maxResidual = 0.0;
    double residualRms = 0.0;
    // Largest |sample|.
    double peak = 0.0;

    // The fit at a known frequency.
    static ToneFit at(const float* x, std::size_t n, double frequency, double rate)
    {
        ToneFit fit;
        fit.frequency = frequency;
        const double w = 2.0 * M_PI * frequency / rate;
        double ss = 0.0, cc = 0.0, sc = 0.0, xs = 0.0, xc = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double s = std::sin(w * static_cast<double>(i));
            const double c = std::cos(w * static_cast<double>(i));
            ss += s * s;
            cc += c * c;
            sc += s * c;
            xs += x[i] * s;
            xc += x[i] * c;
        }
        const double det = ss * cc - sc * sc;
        if (det == 0.0)
            return fit;
        const double a = (xs * cc - xc * sc) / det;
        const double b = (xc * ss - xs * sc) / det;
        fit.amplitude = std::hypot(a, b);
        double squares = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double e = x[i] - (a * std::sin(w * static_cast<double>(i)) + b * std::cos(w * static_cast<double>(i)));
            squares += e * e;
            fit.maxResidual = std::max(fit.maxResidual, std::fabs(e));
            fit.peak = std::max(fit.peak, static_cast<double>(std::fabs(x[i])));
        }
        fit.residualRms = std::sqrt(squares / static_cast<double>(n));
        return fit;
    }

    // The fit near a nominal frequency: the frequency comes from the phase the tone gained between
    // its first and its last ten periods (the nominal one must lie within a quarter period per ten
    // periods of the tone's; silence at either end leaves the nominal one).
    static ToneFit of(const std::vector<float>& samples, double nominal, double rate)
    {
        const std::size_t n = samples.size();
        const std::size_t span = static_cast<std::size_t>(10.0 * rate / nominal);
        if (n < 2 * span || span == 0)
            return {};
        const double w0 = 2.0 * M_PI * nominal / rate;
        auto phasor = [&](std::size_t from) {
            std::complex<double> z;
            for (std::size_t i = from; i < from + span; ++i)
                z += static_cast<double>(samples[i]) * std::polar(1.0, -w0 * static_cast<double>(i));
            return z;
        };
        const std::complex<double> first = phasor(0);
        const std::complex<double> last = phasor(n - span);
        const double turned = std::abs(first) > 0.0 && std::abs(last) > 0.0 ? std::arg(last / first) : 0.0;
        const double w = w0 + turned / static_cast<double>(n - span);
        return at(samples.data(), n, w * rate / (2.0 * M_PI), rate);
    }
};
