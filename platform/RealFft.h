#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Dft.h"

// Text the start-up posts to the message channel for every order whose set-up failed.
inline constexpr char kRealFftInitFailedText[] = "ippsFFTInitAlloc_R_32f failed, unable to proceed.";

// Real FFT of one order (N = 2^order samples) in the packed half-spectrum layout: N/2 + 1 complex
// bins as (re, im) pairs, bin k at floats 2k and 2k + 1, N + 2 floats in all; the imaginary parts
// of bin 0 and bin N/2 are 0. The forward transform is unscaled, the inverse divides by N, so a
// forward transform followed by the inverse gives the samples back.
//
// The set-ups of orders 1..16 are made once per process (acquireTables) and then shared read-only
// by every thread: the transforms themselves never allocate, never lock and may run concurrently.
class RealFft {
public:
    // Smallest and largest order with a process-wide set-up.
    static constexpr int kMinOrder = 1;
    static constexpr int kMaxOrder = 16;

    // Outcome of acquireTables: bit n of failedOrders is set when the set-up of order n failed.
    struct TablesResult {
        uint32_t failedOrders = 0;
        // True when every order has its set-up.
        bool ok() const { return failedOrders == 0; }
    };

    // Takes one reference on the process-wide set-ups; the first reference makes them. An order
    // that fails is reported in the result (the caller posts kRealFftInitFailedText for it) and the
    // other orders are still made. Not for the audio path: it takes the planner lock.
    static TablesResult acquireTables();

    // Drops one reference; the last one frees the set-ups. No transform may run at that time.
    static void releaseTables();

    // The set-up of an order, or null when the order is outside 1..16, failed or is not prepared.
    // Lock-free; the pointer stays valid until the last releaseTables.
    static const RealFft* forOrder(int order);

    // Largest scratch, in bytes, that a caller hands to the transforms of any order (N + 2 floats
    // of the largest order); the chain slots size their transform work buffers with it.
    static size_t largestWorkBytes();

    // Makes a set-up of one order on its own (the process-wide table uses the same); null on failure.
    static std::unique_ptr<RealFft> create(int order);

    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    // The order n of the transform.
    int order() const { return order_; }
    // The transform length N = 2^n.
    int size() const { return size_; }
    // Floats of the packed spectrum: N + 2.
    int packedSize() const { return size_ + 2; }
    // Floats of scratch that work must hold when given: N + 2.
    int workFloats() const { return size_ + 2; }

    // Forward transform in place: data holds N samples in and N + 2 floats of spectrum out.
    // work, when given, is 64-byte aligned scratch of workFloats() floats; with it a misaligned
    // data pointer gives the same result as an aligned one.
    void forward(float* data, float* work = nullptr) const;
    // Forward transform from N samples in src (unchanged) into N + 2 floats at dst.
    void forward(const float* src, float* dst, float* work = nullptr) const;
    // Inverse transform in place, divided by N: N + 2 floats of spectrum in, N samples out.
    void inverse(float* data, float* work = nullptr) const;
    // Inverse transform from N + 2 floats at src (unchanged) into N samples at dst, divided by N.
    void inverse(const float* src, float* dst, float* work = nullptr) const;

private:
    RealFft(int order, std::unique_ptr<Dft> dft);

    int order_;
    int size_;
    std::unique_ptr<Dft> dft_;
};
