#pragma once

#include <memory>
#include <mutex>

// Real DFT of any length L in the packed half-spectrum layout: bins 0..L/2 (integer division) as
// (re, im) pairs, bin k at floats 2k and 2k + 1, 2 (L/2 + 1) floats in all. The forward
// transform is unscaled, the inverse divides by L.
//
// A set-up is made once (create, which takes the planner lock and may allocate) and then used
// from any thread: the transforms never allocate and never lock, and several threads may run the
// same set-up at once.
class Dft {
public:
    // Text a caller posts to the message channel when a set-up cannot be made.
    static constexpr char kInitFailedText[] = "ippsDFTInitAlloc_R_32f failed, unable to proceed.";

    // Makes the set-up for length L; null when L is below 1 or the FFT library refuses it.
    static std::unique_ptr<Dft> create(int length);

    ~Dft();
    Dft(const Dft&) = delete;
    Dft& operator=(const Dft&) = delete;

    // The transform length L.
    int length() const { return length_; }
    // Floats of the packed spectrum: 2 (L/2 + 1).
    int packedSize() const { return packed_; }
    // Floats of scratch that work must hold when given (the packed size).
    int workFloats() const { return packed_; }

    // Forward transform in place: data holds L samples in and packedSize() floats out.
    // work, when given, is 64-byte aligned scratch of workFloats() floats; with it the result
    // does not depend on the alignment of the caller's arrays.
    void forward(float* data, float* work = nullptr) const;
    // Forward transform from L samples at src (unchanged) into packedSize() floats at dst.
    void forward(const float* src, float* dst, float* work = nullptr) const;
    // Inverse transform in place, divided by L: packedSize() floats in, L samples out.
    void inverse(float* data, float* work = nullptr) const;
    // Inverse transform from packedSize() floats at src (unchanged) into L samples at dst,
    // divided by L.
    void inverse(const float* src, float* dst, float* work = nullptr) const;

    // The lock that serialises every making and freeing of transform plans in the process (the
    // FFT library's planner is not thread-safe). Never taken by a transform.
    static std::mutex& plannerMutex();

private:
    struct Plans;
    Dft(int length, std::unique_ptr<Plans> plans);

    void forwardInPlace(float* data, float* work) const;
    void inverseInPlace(float* data, float* work) const;
    void scale(float* data) const;

    int length_;
    int packed_;
    float scale_;
    std::unique_ptr<Plans> plans_;
};
