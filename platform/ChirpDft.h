#pragma once

#include <fftw3.h>

#include <memory>

// Real DFT of a length L that the FFT library transforms only with buffers it takes from the heap
// on every run (lengths with a large prime factor), computed by the chirp-z transform instead:
// the DFT becomes a circular convolution of length M, a smooth length (factors 2, 3, 5 and 7)
// at least twice the complex length, run by two plans of the library that need no buffers.
//
// Even L packs the samples as L/2 complex values (even samples real, odd ones imaginary) and
// splits their spectrum into the real one after; odd L transforms the samples as complex values
// with zero imaginary parts. Input and output use Dft's packed half-spectrum layout and scaling
// (forward unscaled, inverse divided by L; the imaginary parts of bin 0 and, for even L, of bin
// L/2 are ignored by the inverse and written as 0 by the forward transform).
//
// Every table (chirp, the filter's spectrum, the split twiddles) is made at construction in
// double precision and rounded once, so the transforms are about as accurate as the library's
// own for the same length. The transforms only read the tables: one object serves any number of
// threads, each with its own scratch. They never allocate, lock or make a system call.
class ChirpDft {
public:
    // True when the prime factors of length are 2, 3, 5 and 7 only (1 included): the lengths the
    // library runs on its straight-line code alone, with no step that takes a buffer.
    static bool hasSmallFactorsOnly(int length);

    // Makes the tables of length L (at least 1). Uses the double-precision library's planner:
    // the caller holds Dft::plannerMutex(). Null when memory or a plan could not be had.
    static std::unique_ptr<ChirpDft> create(int length);

    ~ChirpDft();
    ChirpDft(const ChirpDft&) = delete;
    ChirpDft& operator=(const ChirpDft&) = delete;

    // The transform length L.
    int length() const { return length_; }
    // The length M of the circular convolution.
    int convolutionLength() const { return m_; }
    // Floats of scratch a transform needs (two complex arrays of M values); the scratch lies on
    // the library's SIMD alignment, as fftwf_alloc_real gives it.
    int scratchFloats() const;

    // Plans the pair of convolution transforms with the given planner flags (FFTW_ESTIMATE,
    // FFTW_MEASURE, either with FFTW_WISDOM_ONLY): forward from the first half of a scratch to
    // the second, backward from the second half to the first. The caller holds the planner lock
    // and destroys the plans; both stay null when the library refuses one.
    void planConvolution(unsigned flags, fftwf_plan& forward, fftwf_plan& backward) const;

    // Forward transform of L samples at in into the packed half spectrum at out (the same array
    // or two that do not overlap), through plans from planConvolution.
    void forward(fftwf_plan convolveForward, fftwf_plan convolveBackward, const float* in, float* out,
                 float* scratch) const;
    // Inverse transform of the packed half spectrum at in into L samples at out, multiplied by
    // scale (the same array or two that do not overlap; in is only read).
    void inverse(fftwf_plan convolveForward, fftwf_plan convolveBackward, const float* in, float* out,
                 float scale, float* scratch) const;

private:
    explicit ChirpDft(int length);
    bool makeTables();

    // Convolves the M complex values at scratch (the first n set, the rest cleared here) with
    // the chirp filter; the result is left in the first half of scratch.
    void convolve(fftwf_plan convolveForward, fftwf_plan convolveBackward, float* scratch) const;

    int length_;
    // Complex length of the chirp-z transform: L/2 for even L, L for odd L.
    int n_;
    int m_;
    // n_ complex values exp(-i pi k^2 / n_).
    float* chirp_ = nullptr;
    // m_ complex values: the spectrum of the conjugate chirp, wrapped around 0, divided by M.
    float* filter_ = nullptr;
    // For even L, n_ + 1 complex values exp(-2 pi i k / L) that split the packed spectrum.
    float* split_ = nullptr;
};
