#include "platform/ChirpDft.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Floats from the start of a scratch to its second complex array: the first array rounded up to
// 64 bytes, so both halves lie on the library's SIMD alignment whatever M is.
int secondHalfOffset(int m)
{
    return (2 * m + 15) / 16 * 16;
}

// The convolution length: the smallest even number of factors 2, 3, 5 and 7 that holds the
// chirp on both sides of 0 without wrapping onto itself (at least 2n - 1). The library runs such
// lengths fastest among those near, and without buffers.
int convolutionLengthFor(int n)
{
    int m = 2 * n - 1;
    while (m % 2 != 0 || !ChirpDft::hasSmallFactorsOnly(m))
        ++m;
    return m;
}

// exp(-i pi k^2 / n) in double precision. k^2 is reduced modulo 2n in integers first: the angle
// of a large k would lose every digit in floating point.
void chirpValue(long long k, int n, double& re, double& im)
{
    const long long phase = (k * k) % (2LL * n);
    const double angle = std::numbers::pi * static_cast<double>(phase) / static_cast<double>(n);
    re = std::cos(angle);
    im = -std::sin(angle);
}

}  // namespace

bool ChirpDft::hasSmallFactorsOnly(int length)
{
    if (length < 1)
        return false;
    for (int factor : {2, 3, 5, 7}) {
        while (length % factor == 0)
            length /= factor;
    }
    return length == 1;
}

std::unique_ptr<ChirpDft> ChirpDft::create(int length)
{
    if (length < 1)
        return nullptr;
    std::unique_ptr<ChirpDft> chirp(new ChirpDft(length));
    if (!chirp->makeTables())
        return nullptr;
    return chirp;
}

ChirpDft::ChirpDft(int length)
    : length_(length), n_(length % 2 == 0 ? length / 2 : length), m_(convolutionLengthFor(n_))
{
}

ChirpDft::~ChirpDft()
{
    fftwf_free(chirp_);
    fftwf_free(filter_);
    fftwf_free(split_);
}

bool ChirpDft::makeTables()
{
    chirp_ = fftwf_alloc_real(2 * static_cast<size_t>(n_));
    filter_ = fftwf_alloc_real(2 * static_cast<size_t>(m_));
    if (length_ % 2 == 0)
        split_ = fftwf_alloc_real(2 * static_cast<size_t>(n_ + 1));
    fftw_complex* b = fftw_alloc_complex(static_cast<size_t>(m_));
    fftw_complex* spectrum = fftw_alloc_complex(static_cast<size_t>(m_));
    const auto release = [&] {
        fftw_free(b);
        fftw_free(spectrum);
    };
    if (chirp_ == nullptr || filter_ == nullptr || (length_ % 2 == 0 && split_ == nullptr) || b == nullptr
        || spectrum == nullptr) {
        release();
        return false;
    }

    // The filter is the conjugate chirp at offsets -(n-1)..n-1, wrapped onto the circle of M.
    // Its spectrum is taken in double precision and rounded once, so it adds no error of a
    // single-precision transform to every result.
    std::memset(b, 0, sizeof(fftw_complex) * static_cast<size_t>(m_));
    for (int k = 0; k < n_; ++k) {
        double re = 0.0;
        double im = 0.0;
        chirpValue(k, n_, re, im);
        chirp_[2 * k] = static_cast<float>(re);
        chirp_[2 * k + 1] = static_cast<float>(im);
        b[k][0] = re;
        b[k][1] = -im;
        if (k > 0) {
            b[m_ - k][0] = re;
            b[m_ - k][1] = -im;
        }
    }
    const fftw_plan plan = fftw_plan_dft_1d(m_, b, spectrum, FFTW_FORWARD, FFTW_ESTIMATE);
    if (plan == nullptr) {
        release();
        return false;
    }
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    // The 1/M of the backward transform is folded in here.
    const double scale = 1.0 / static_cast<double>(m_);
    for (int k = 0; k < m_; ++k) {
        filter_[2 * k] = static_cast<float>(spectrum[k][0] * scale);
        filter_[2 * k + 1] = static_cast<float>(spectrum[k][1] * scale);
    }
    release();

    if (split_ != nullptr) {
        for (int k = 0; k <= n_; ++k) {
            const double angle = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(length_);
            split_[2 * k] = static_cast<float>(std::cos(angle));
            split_[2 * k + 1] = static_cast<float>(-std::sin(angle));
        }
    }
    return true;
}

int ChirpDft::scratchFloats() const
{
    return secondHalfOffset(m_) + 2 * m_;
}

void ChirpDft::planConvolution(unsigned flags, fftwf_plan& forward, fftwf_plan& backward) const
{
    forward = nullptr;
    backward = nullptr;
    float* scratch = fftwf_alloc_real(static_cast<size_t>(scratchFloats()));
    if (scratch == nullptr)
        return;
    fftwf_complex* first = reinterpret_cast<fftwf_complex*>(scratch);
    fftwf_complex* second = reinterpret_cast<fftwf_complex*>(scratch + secondHalfOffset(m_));
    // Both inputs are worked out again for every transform: the library may overwrite them.
    // Execute-time buffers are ruled out, as for every plan of the layer.
    const unsigned all = flags | FFTW_NO_BUFFERING | FFTW_DESTROY_INPUT;
    forward = fftwf_plan_dft_1d(m_, first, second, FFTW_FORWARD, all);
    backward = fftwf_plan_dft_1d(m_, second, first, FFTW_BACKWARD, all);
    if (forward == nullptr || backward == nullptr) {
        for (fftwf_plan* p : {&forward, &backward}) {
            if (*p != nullptr)
                fftwf_destroy_plan(*p);
            *p = nullptr;
        }
    }
    fftwf_free(scratch);
}

void ChirpDft::convolve(fftwf_plan convolveForward, fftwf_plan convolveBackward, float* scratch) const
{
    float* a = scratch;
    float* c = scratch + secondHalfOffset(m_);
    std::memset(a + 2 * n_, 0, sizeof(float) * 2 * static_cast<size_t>(m_ - n_));
    fftwf_execute_dft(convolveForward, reinterpret_cast<fftwf_complex*>(a), reinterpret_cast<fftwf_complex*>(c));
    const float* f = filter_;
    for (int k = 0; k < m_; ++k) {
        const float re = c[2 * k] * f[2 * k] - c[2 * k + 1] * f[2 * k + 1];
        const float im = c[2 * k] * f[2 * k + 1] + c[2 * k + 1] * f[2 * k];
        c[2 * k] = re;
        c[2 * k + 1] = im;
    }
    fftwf_execute_dft(convolveBackward, reinterpret_cast<fftwf_complex*>(c), reinterpret_cast<fftwf_complex*>(a));
}

void ChirpDft::forward(fftwf_plan convolveForward, fftwf_plan convolveBackward, const float* in, float* out,
                       float* scratch) const
{
    float* a = scratch;
    const float* w = chirp_;
    const int n = n_;
    // Every sample is read here, before out (which may be in) is written.
    if (split_ != nullptr) {
        // Even samples as real parts, odd ones as imaginary parts.
        for (int k = 0; k < n; ++k) {
            const float xr = in[2 * k];
            const float xi = in[2 * k + 1];
            a[2 * k] = xr * w[2 * k] - xi * w[2 * k + 1];
            a[2 * k + 1] = xr * w[2 * k + 1] + xi * w[2 * k];
        }
    } else {
        for (int k = 0; k < n; ++k) {
            a[2 * k] = in[k] * w[2 * k];
            a[2 * k + 1] = in[k] * w[2 * k + 1];
        }
    }
    convolve(convolveForward, convolveBackward, scratch);
    for (int k = 0; k < n; ++k) {
        const float re = a[2 * k] * w[2 * k] - a[2 * k + 1] * w[2 * k + 1];
        const float im = a[2 * k] * w[2 * k + 1] + a[2 * k + 1] * w[2 * k];
        a[2 * k] = re;
        a[2 * k + 1] = im;
    }

    if (split_ == nullptr) {
        // The real samples' spectrum is Hermitian: bins 0..(L-1)/2 hold all of it.
        std::memcpy(out, a, sizeof(float) * 2 * static_cast<size_t>(n / 2 + 1));
        out[1] = 0.0f;
        return;
    }
    // Z = E + i O with E and O the spectra of the even and odd samples; X[k] = E[k] + W^k O[k].
    for (int k = 0; k <= n; ++k) {
        const int j = k == n ? 0 : k;
        const int r = k == 0 ? 0 : n - k;
        const float zr = a[2 * j];
        const float zi = a[2 * j + 1];
        const float cr = a[2 * r];
        const float ci = -a[2 * r + 1];
        const float er = 0.5f * (zr + cr);
        const float ei = 0.5f * (zi + ci);
        // O = (Z - conj Z[n-k]) / 2i
        const float orr = 0.5f * (zi - ci);
        const float oi = -0.5f * (zr - cr);
        const float wr = split_[2 * k];
        const float wi = split_[2 * k + 1];
        out[2 * k] = er + wr * orr - wi * oi;
        out[2 * k + 1] = ei + wr * oi + wi * orr;
    }
    out[1] = 0.0f;
    out[2 * n + 1] = 0.0f;
}

void ChirpDft::inverse(fftwf_plan convolveForward, fftwf_plan convolveBackward, const float* in, float* out,
                       float scale, float* scratch) const
{
    float* a = scratch;
    const float* w = chirp_;
    const int n = n_;
    // The backward DFT is the conjugate of the forward one of the conjugate values: the chirp
    // multiplies conj Z here and conjugates the result at the end. Every bin is read here,
    // before out (which may be in) is written; the imaginary parts of bin 0 and of the Nyquist
    // bin are not used, as the library's inverse does not use them.
    if (split_ != nullptr) {
        for (int k = 0; k < n; ++k) {
            const int r = n - k;
            const float xr = in[2 * k];
            const float xi = k == 0 ? 0.0f : in[2 * k + 1];
            const float cr = in[2 * r];
            const float ci = k == 0 ? 0.0f : -in[2 * r + 1];
            // 2E = X[k] + conj X[n-k], 2O = (X[k] - conj X[n-k]) conj W^k, Z = E + i O (times 2).
            const float er = xr + cr;
            const float ei = xi + ci;
            const float dr = xr - cr;
            const float di = xi - ci;
            const float wr = split_[2 * k];
            const float wi = split_[2 * k + 1];
            const float orr = dr * wr + di * wi;
            const float oi = di * wr - dr * wi;
            const float zr = er - oi;
            const float zi = ei + orr;
            a[2 * k] = zr * w[2 * k] + zi * w[2 * k + 1];
            a[2 * k + 1] = zr * w[2 * k + 1] - zi * w[2 * k];
        }
    } else {
        const int last = (n - 1) / 2;
        for (int k = 0; k < n; ++k) {
            float zr = 0.0f;
            float zi = 0.0f;
            if (k == 0) {
                zr = in[0];
            } else if (k <= last) {
                zr = in[2 * k];
                zi = in[2 * k + 1];
            } else {
                zr = in[2 * (n - k)];
                zi = -in[2 * (n - k) + 1];
            }
            a[2 * k] = zr * w[2 * k] + zi * w[2 * k + 1];
            a[2 * k + 1] = zr * w[2 * k + 1] - zi * w[2 * k];
        }
    }
    convolve(convolveForward, convolveBackward, scratch);
    if (split_ != nullptr) {
        // The scaled 2Z of the even samples (real parts) and the odd ones (imaginary parts).
        for (int k = 0; k < n; ++k) {
            const float re = a[2 * k] * w[2 * k] - a[2 * k + 1] * w[2 * k + 1];
            const float im = a[2 * k] * w[2 * k + 1] + a[2 * k + 1] * w[2 * k];
            out[2 * k] = re * scale;
            out[2 * k + 1] = -im * scale;
        }
    } else {
        for (int k = 0; k < n; ++k)
            out[k] = (a[2 * k] * w[2 * k] - a[2 * k + 1] * w[2 * k + 1]) * scale;
    }
}
