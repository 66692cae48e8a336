#pragma once

#include "dsp/chain/FftBandpass.h"
#include "dsp/chain/FftContext.h"

#include <cstddef>
#include <cstdint>

// The demodulator state of the runner's two FM analysers (0 and 1), which decode an external FM
// composite signal fed in at 176.4 or 192 kHz: one transform work buffer shared by all six band
// filters, per analyser a pilot filter (18000..20000 Hz) and a sum and a difference filter
// (0..16600 Hz each), and the pilot lock: two rings of 512 products of the pilot with the local
// sine and cosine, their running sums, the local pilot's phase and drift, and the ring index.
//
// The state is made once, by the runner's start on the thread that starts it, before the
// processing thread can see an attached instance; from then on only the per-block step touches it
// (without a lock: one thread runs all six filters one after another, which is also why they may
// share one work buffer). The runner releases it after its processing thread has ended.
//
// An allocation that fails leaves its member null and is reported on standard error; an analyser
// with a missing filter is not ready(), and the per-block step (FmAnalyserStep) only captures its
// input: it does not demodulate it.
class FmAnalyserState {
public:
    static constexpr int kAnalysers = 2;
    static constexpr int kProducts = 512;
    // The value every cell of the sine ring starts with, so that the sine sum runs kProducts times
    // this below the sum of the cells.
    static constexpr double kSinProductStart = 1024.0;
    static constexpr float kPilotLowEdge = 18000.0f;
    static constexpr float kPilotHighEdge = 20000.0f;
    static constexpr float kAudioHighEdge = 16600.0f;

    FmAnalyserState() = default;
    ~FmAnalyserState() { release(); }
    FmAnalyserState(const FmAnalyserState&) = delete;
    FmAnalyserState& operator=(const FmAnalyserState&) = delete;

    // Makes the state: the work buffer of workBytes bytes (none for 0), then for analyser 0 and 1
    // the pilot, sum and difference filters bound to fmFftContext with their band edges, the sine
    // ring at kSinProductStart and everything else of the lock at 0. A filter that cannot be had
    // is reported ("Memory allocation of size %d failed.") and left null; the set-up goes on with
    // the next. Nothing happens when the state is already made (a later start keeps what the
    // per-block step made of it). Not for the audio path: it allocates. This is the start's
    // preparation of the display analysers (initDisplayAnalysers): their transform work buffer
    // and the 8192-point frames and tables of their filters.
    void setup(std::size_t workBytes);
    // Frees the work buffer, then the filters in the order pilot 0, sum 0, difference 0, pilot 1,
    // sum 1, difference 1, each member cleared; the lock state stays as it is. Only while nothing
    // runs the per-block step.
    void release();

    // True once setup ran (and release has not run since).
    bool isSetUp() const { return setUp_; }
    // True when analyser i (0 or 1) has all three filters.
    bool ready(int analyser) const;

    // The context every filter is bound to: no scratch area, the shared transform work buffer.
    FftContext fmFftContext;
    FftBandpass* fmPilotFilter[kAnalysers] = {};
    FftBandpass* fmSumFilter[kAnalysers] = {};
    FftBandpass* fmDifferenceFilter[kAnalysers] = {};
    // Ring of the last products of the pilot filter's output with sin(2 pi x pilot phase).
    double fmSinProducts[kAnalysers][kProducts] = {};
    // The same with cos(2 pi x pilot phase).
    double fmCosProducts[kAnalysers][kProducts] = {};
    // Running sums kept with the rings (each new product added, the overwritten cell subtracted);
    // the cosine sum is the lock's phase error.
    double fmSinSum[kAnalysers] = {};
    double fmCosSum[kAnalysers] = {};
    // Phase of the local pilot, cycles.
    double fmPilotPhase[kAnalysers] = {};
    // Slow frequency correction of the local pilot, cycles per sample.
    double fmPilotDrift[kAnalysers] = {};
    // The next cell of both rings to overwrite, 0..kProducts - 1.
    int32_t fmProductIndex[kAnalysers] = {};
    // Input samples of the chunk that the per-block step analyses.
    float fmChunk[256] = {};

private:
    // A filter bound to fmFftContext with the given band, or null after the report.
    FftBandpass* makeFilter(float lowEdge, float highEdge) const;

    bool setUp_ = false;
};
