#pragma once

#include <cstdint>

#include "dsp/chain/FftFrameBlock.h"
#include "platform/ProcessorBuild.h"

// Gain and phase of the composite (MPX) output at 19 points: 20 Hz to 10240 Hz in octaves, the
// 19 kHz pilot, 23 kHz to 53 kHz in 5 kHz steps around the 38 kHz subcarrier, and 57 kHz; and
// the two test selectors of the composite tests. One record per instance, in its setup B; the
// shaper only reads it.
//
// The record is the frame-block settings that the instance hands to framework B's first
// FFT-frame block, laid out as the shaper keeps it. Points 1 .. 19 of the two tables are the 19
// phases (0.0) and the 19 gains (1.0) that the setup fills; entries 0 and 20 of both tables and
// `spare` are the members construction leaves unset, which nothing reads (zero here). Counted
// by what construction writes, the record is those 19 phases, those 19 gains, three words 0
// (testBand, testMode, wordA), one switch (switchA, false) and 30.0 (valueA), in that order.
struct MpxBandSettings {
    // Points 1 .. 19 used; entries 0 and 20 are placeholders.
    static constexpr int32_t kPoints = 21;

    // Phase lag of each point in half-turns (1.0 = 180 degrees).
    float phase[kPoints] = {};
    // Linear gain of each point.
    float gain[kPoints] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                           1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f};
    // Point index of the composite test tone (0 .. 19); with testMode -1, -2 and -3 select the
    // single-sideband shapes.
    int32_t testBand = 0;
    // 0 no test; 3 pilot-phase shape; 4 and 5 lower / upper sideband only; every non-zero mode
    // but -1 also asks the output conversion for the test tone.
    int32_t testMode = 0;
    // Stored with the record; nothing in this edition reads them.
    int32_t wordA = 0;
    bool switchA = false;
    float valueA = 30.0f;
    // Left unset by construction, like entries 0 and 20 of the tables; nothing reads it.
    float spare = 0.0f;
};

// The composite band shaper: transforms one frame, multiplies every bin below Nyquist by a gain
// and turns it by a phase lag, both interpolated linearly in bin index between the points of
// its settings, clears the Nyquist bin and transforms back. With unit gains and zero phases the
// frame passes unchanged apart from its Nyquist component. It also keeps the phase of the
// composite test tone that the output conversion writes.
//
// One per framework; the output conversions of all its chain slots use it one block at a time,
// in block order (the framework's stage hand-off sees to that). No lock; no allocation.
class MpxBandShaper : public FftFrameBlock {
public:
    // Frequencies of the points in Hz; index 20 (and any other) reads as 192000.
    static constexpr float kBandPointHz[MpxBandSettings::kPoints] = {
        0.0f,     20.0f,    40.0f,    80.0f,    160.0f,   320.0f,   640.0f,
        1280.0f,  2560.0f,  5120.0f,  10240.0f, 19000.0f, 23000.0f, 28000.0f,
        33000.0f, 38000.0f, 43000.0f, 48000.0f, 53000.0f, 57000.0f, 192000.0f};

    // The frequency of point index i, 192000 Hz outside 0 .. 19.
    static float pointFrequency(int32_t i);

    // A shaper bound to context (its transform work buffer) reading settings; the sample rate
    // stays unset (0) until the first process.
    MpxBandShaper(const FftContext& context, const MpxBandSettings* settings);

    // Clears the run state, the test tone's phase and its attenuation.
    void reset() override;

    // The base's per-frame hook stays as it is; the shaping below is a separate operation.
    using FftFrameBlock::process;

    // Shapes the frame of 2^order samples at src into dst (2^order + 2 floats; src may be dst).
    // Stores order and rate as the block's geometry. Orders outside 1 .. 16, a rate that is not
    // positive or a missing transform leave dst silent. The chain slot's thread, in block order.
    void process(int32_t order, float rate, const float* src, float* dst);
    // process in a given build of ProcessorBuild (tests compare them; Wide must only be asked
    // for where ProcessorBuild::wideRuns()); process runs this processor's build. Both shape to the
    // same frame bit for bit.
    void processAs(ProcessorBuild::Build build, int32_t order, float rate, const float* src, float* dst);

    // Attenuation of the composite test tone (0 = none).
    float toneAttenuation = 0.0f;
    // Phase of the composite test tone in radians, carried from block to block.
    double tonePhase = 0.0;
    // The instance's settings the shaper reads afresh on every call; not owned.
    const MpxBandSettings* settings = nullptr;

private:
    void processBaseline(int32_t order, float rate, const float* src, float* dst);
    void processWide(int32_t order, float rate, const float* src, float* dst);
    void processBody(int32_t order, float rate, const float* src, float* dst);
};
