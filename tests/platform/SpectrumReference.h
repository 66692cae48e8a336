#pragma once

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

// Reference inputs and a slow, exact transform for checking the FFT layers.

// n samples uniformly drawn from [-1, 1], the same for the same seed.
inline std::vector<float> randomSignal(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(static_cast<size_t>(n));
    for (float& v : x)
        v = dist(gen);
    return x;
}

// One bin of the unscaled forward DFT, in double precision with exact twiddle angles.
inline void naiveBin(const std::vector<float>& x, int k, double& re, double& im)
{
    const int n = static_cast<int>(x.size());
    re = 0.0;
    im = 0.0;
    for (int t = 0; t < n; ++t) {
        const long long phase = (static_cast<long long>(k) * t) % n;
        const double angle = -2.0 * M_PI * static_cast<double>(phase) / n;
        re += x[static_cast<size_t>(t)] * std::cos(angle);
        im += x[static_cast<size_t>(t)] * std::sin(angle);
    }
}

// The unscaled forward DFT of x in double precision, packed as bins 0..L/2 as the FFT layer packs
// them; exact twiddles from one table of the L angles, so long lengths stay quick enough.
inline std::vector<double> referenceSpectrum(const std::vector<float>& x)
{
    const size_t n = x.size();
    std::vector<double> cosines(n);
    std::vector<double> sines(n);
    for (size_t t = 0; t < n; ++t) {
        const double angle = 2.0 * M_PI * static_cast<double>(t) / static_cast<double>(n);
        cosines[t] = std::cos(angle);
        sines[t] = std::sin(angle);
    }
    std::vector<double> out(2 * (n / 2 + 1));
    for (size_t k = 0; k <= n / 2; ++k) {
        double re = 0.0;
        double im = 0.0;
        size_t phase = 0;
        for (size_t t = 0; t < n; ++t) {
            re += x[t] * cosines[phase];
            im -= x[t] * sines[phase];
            phase += k;
            if (phase >= n)
                phase -= n;
        }
        out[2 * k] = re;
        out[2 * k + 1] = im;
    }
    return out;
}
