#pragma once

#include <atomic>
#include <memory>
#include <mutex>

class ChirpDft;

// Real DFT of any length L in the packed half-spectrum layout: bins 0..L/2 (integer division) as
// (re, im) pairs, bin k at floats 2k and 2k + 1, 2 (L/2 + 1) floats in all. The forward
// transform is unscaled, the inverse divides by L.
//
// A set-up is made once (create, which takes the planner lock and allocates) and then used from
// any thread: the transforms never lock and several threads may run the same set-up at once.
//
// A length the FFT library transforms without heap calls (the even lengths whose prime factors
// are 2, 3, 5 and 7, which take in every power of two and every length the rate conversions use;
// the odd ones up to 15, and 25) runs through the library: every transform is one run of an
// out-of-place plan from one array into another, planned without execute-time buffers; an
// in-place call runs it into the caller's work buffer (or the set-up's own scratch) and copies
// back. The library would take buffers from the heap on some or every run of the other lengths (a
// larger prime factor, as lengths derived from rate ratios often have: 4458 = 2 * 3 * 743; most
// odd lengths), so those run the chirp-z transform (ChirpDft): a convolution of a length of
// factors 2, 3, 5 and 7 through the library, on tables and scratch that create makes; it does
// not use the caller's work.
//
// So no transform of any length allocates, locks or makes a system call, with one exception: a
// call that finds the set-up's scratch held by another thread at that moment borrows a scratch
// from the heap, and the set-up's scratch is what a call without work uses and what every call of
// a chirp-z length uses. The audio path passes work and runs a set-up of a chirp-z length on one
// thread at a time.
//
// Results do not depend on the form of the call (in place, out of place, with or without work)
// while the caller's arrays lie on the library's SIMD alignment (16 bytes); misaligned arrays of a
// library-run length go through plans that assume no alignment and may differ in the last bit.
class Dft {
public:
    // Text a caller posts to the message channel when a set-up cannot be made.
    // A set-up has no second failure to report, "ippsDFTGetBufSize_R_32f failed, will use NULL.":
    // on Linux the FFT library (FFTW) has no separate query for the size of a work buffer that
    // could fail after the set-up was made. Its plans are made without execute-time buffers
    // (kNoBuffers) and workFloats() is a fixed size, so a made set-up always knows its buffer and
    // create() failing (the text above) is the only failure there is.
    static constexpr char kInitFailedText[] = "ippsDFTInitAlloc_R_32f failed, unable to proceed.";

    // How a set-up chooses its plans.
    enum class Planning {
        // Measured plans when the library's wisdom holds them for this length, else estimated
        // ones; never times anything, so it is quick.
        WisdomOrEstimate,
        // Estimated plans only: the same plans, and so the same numbers, on every run.
        Estimate,
        // Measured plans, timed on this machine unless the wisdom holds them (may take a second).
        Measure,
    };

    // Makes the set-up for length L with WisdomOrEstimate; null when L is below 1 or the FFT
    // library refuses it.
    static std::unique_ptr<Dft> create(int length);
    // Makes the set-up for length L with the given planning; null as above.
    static std::unique_ptr<Dft> create(int length, Planning planning);

    ~Dft();
    Dft(const Dft&) = delete;
    Dft& operator=(const Dft&) = delete;

    // The transform length L.
    int length() const { return length_; }
    // Floats of the packed spectrum: 2 (L/2 + 1).
    int packedSize() const { return packed_; }
    // Floats of scratch that work must hold when given (the packed size, for every length).
    int workFloats() const { return packed_; }

    // Forward transform in place: data holds L samples in and packedSize() floats out.
    // work, when given, is 64-byte aligned scratch of workFloats() floats, distinct from data.
    void forward(float* data, float* work = nullptr) const;
    // Forward transform from L samples at src (unchanged) into packedSize() floats at dst; src
    // and dst are the same array or do not overlap.
    void forward(const float* src, float* dst, float* work = nullptr) const;
    // Inverse transform in place, divided by L: packedSize() floats in, L samples out.
    void inverse(float* data, float* work = nullptr) const;
    // Inverse transform from packedSize() floats at src (unchanged) into L samples at dst,
    // divided by L; src and dst are the same array or do not overlap.
    void inverse(const float* src, float* dst, float* work = nullptr) const;

    // True when the aligned plans in use (for a chirp-z length, those of its convolution) were
    // measured or came from measured wisdom.
    bool measured() const;
    // Replaces estimated plans by measured ones, timing them unless the wisdom holds them.
    // Transforms may run meanwhile on other threads: each runs on the plans it started with,
    // later ones on the new plans. True when the set-up has measured plans afterwards. When
    // *stop is true once the timing is over (interruptPlanning cut it short), the plans it gave
    // are dropped and the estimated ones stay. Not for the audio path: it takes the planner lock
    // and may take seconds.
    bool measure(const std::atomic<bool>* stop = nullptr);

    // Cuts short the timing of plans that runs on another thread (a stop during the first
    // start's measuring): the library stops timing at its next look at the clock, within some
    // tens of milliseconds, and records no wisdom of what it cut short. Any thread, without the
    // planner lock (the timing thread holds it): the library's time limit is one value, written
    // whole. Every planning until allowPlanningTime() is cut short too.
    static void interruptPlanning();
    // Planning takes the time it needs again. Takes the planner lock.
    static void allowPlanningTime();

    // The lock that serialises every use of the FFT library's planner in the process (making and
    // freeing plans, wisdom); it is not thread-safe. Never taken by a transform.
    static std::mutex& plannerMutex();

private:
    struct Plans;
    class Scratch;
    Dft(int length, std::unique_ptr<Plans> plans, std::unique_ptr<ChirpDft> chirp);

    // Makes the plans of one length, those of the chirp-z transform when chirp is given; the
    // caller holds the planner lock. Null when the library refuses a plan.
    static std::unique_ptr<Plans> makePlans(int length, const ChirpDft* chirp, Planning planning);
    static std::unique_ptr<Plans> makeChirpPlans(const ChirpDft& chirp, Planning planning);

    void runForward(const Plans& plans, const float* in, float* out) const;
    void runInverse(const Plans& plans, float* in, float* out) const;

    int length_;
    int packed_;
    float scale_;
    // The plans in use; replaced once, by measure().
    std::atomic<Plans*> plans_;
    // Owns the plans in use and, after measure(), the ones they replaced: a transform that
    // started on those may still run, so they live as long as the set-up.
    std::unique_ptr<Plans> current_;
    std::unique_ptr<Plans> replaced_;
    // The chirp-z transform's tables for a length the library does not run; null otherwise.
    std::unique_ptr<ChirpDft> chirp_;
    // Scratch for calls without work and for every chirp-z call, one caller at a time
    // (scratchBusy_ claims it); scratchFloats_ floats.
    int scratchFloats_;
    float* scratch_ = nullptr;
    mutable std::atomic<bool> scratchBusy_{false};
};
