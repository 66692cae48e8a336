#pragma once

#include <atomic>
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
// by every thread: the transforms themselves never allocate, never lock and may run concurrently
// (see Dft for the plans behind them). The tables start with measured plans for the orders the
// FFT library's wisdom knows and estimated plans for the others; measureTables times the others
// and swaps their measured plans in while transforms go on.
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

    // Makes a set-up of one order on its own (the process-wide table uses the same planning,
    // Dft::Planning::WisdomOrEstimate); null on failure.
    static std::unique_ptr<RealFft> create(int order);
    // The same with the given planning.
    static std::unique_ptr<RealFft> create(int order, Dft::Planning planning);

    // Measures the plans of the table's orders minOrder..maxOrder that have none measured yet,
    // one order at a time, and swaps them in; transforms may run meanwhile. Stops between two
    // orders once *stop is true. Returns the number of orders newly measured. Holds a reference
    // on the tables while it runs; nothing happens when none are prepared. Not for the audio
    // path: it takes the planner lock and may take seconds.
    static int measureTables(int minOrder = kMinOrder, int maxOrder = kMaxOrder,
                             const std::atomic<bool>* stop = nullptr);
    // True when every prepared order of minOrder..maxOrder in the table has measured plans.
    static bool tablesMeasured(int minOrder = kMinOrder, int maxOrder = kMaxOrder);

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
    // True when the plans in use were measured (see Dft::measured).
    bool measured() const { return dft_->measured(); }

    // The transforms return no status. The status their account gives (0 for success, which no
    // caller tests) stands for a transform handed an empty or a wrong set-up or no work buffer
    // where one is needed; here the set-up is the object itself, a set-up that could not be made
    // is a null entry of the table (forOrder), which every caller tests before it transforms, and
    // no transform needs its work buffer, so no call is left that could fail.
    // Forward transform in place: data holds N samples in and N + 2 floats of spectrum out.
    // work, when given, is 64-byte aligned scratch of workFloats() floats, distinct from data;
    // the audio path always gives it. The result is the same with or without work.
    void forward(float* data, float* work = nullptr) const;
    // Forward transform from N samples in src (unchanged) into N + 2 floats at dst; the same
    // array or two that do not overlap.
    void forward(const float* src, float* dst, float* work = nullptr) const;
    // Inverse transform in place, divided by N: N + 2 floats of spectrum in, N samples out.
    void inverse(float* data, float* work = nullptr) const;
    // Inverse transform from N + 2 floats at src (unchanged) into N samples at dst, divided by N;
    // the same array or two that do not overlap.
    void inverse(const float* src, float* dst, float* work = nullptr) const;

private:
    RealFft(int order, std::unique_ptr<Dft> dft);

    int order_;
    int size_;
    std::unique_ptr<Dft> dft_;
};

// The process-wide FFT work size: the largest work buffer, in bytes, that the real transforms of
// any order 1..16 need, which is the size of every transform work buffer of the program. The
// transforms here take N + 2 floats of the largest order as their work (the transform library has
// no work-size query to survey at start-up), so the value is fixed when the program is built.
inline constexpr int32_t maxFftWorkBytes = static_cast<int32_t>(sizeof(float)) * ((1 << RealFft::kMaxOrder) + 2);

