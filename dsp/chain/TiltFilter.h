#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/chain/FftFrameBlock.h"
#include "platform/ProcessorBuild.h"

// Undoes the low-end tilt of one or two RC high-pass circuits in the signal path (a coupling
// capacitor before a sound card, for example), except for their DC offset, which a controlled
// leak (the fade speed) keeps from building up. Per channel (0 and 1), one sample at a time, with
// coefficients recomputed once per block.
//
// Two sections, one per RC value; each runs one stage, or two when the fade speed is above 0.99.
// A stage is H(z) = (1 - a (1 - b) z^-1) / (1 - a z^-1) in double precision; when only the second
// section's first stage does any work the filter takes a single-precision path instead.
//
// Threads: the settings side writes the RC values, the link and the fade speed through the setters
// at any time (they take effect at the next updateCoefficients; the fade speed's choice of stages
// at once). updateCoefficients and processSample run on the one thread that drives the filter
// (the processing thread for the inputs, the collect thread for the FM output), allocate nothing
// and take no lock.
//
// The frame-block base is its only base, so its table is the block's four operations (the
// deleting destructor, reset, process, recordHistory). The settings side's tilt items never reach
// the filter: they read and write the page's live tilt values, which the page's commit brings to
// the filter through the setters. The slope is the filter's own, written by updateSlope alone:
// a slope written from the settings side would race the update that reads it (see the page's
// tilt link).
class TiltFilter : public FftFrameBlock {
public:
    // The text placed in the message channel (as a notice) for a sample that cannot be filtered.
    static constexpr char kNanInputText[] = "TILT: GOT NAN INPUT.";

    // The values of reset(); the second section's coefficients and the simple path start at 0, so
    // the filter passes samples unchanged before its first coefficient update. No context.
    TiltFilter();

    // Both RC values and the slope 5.0 (off), fade speed 0.5, the link set, the first section
    // passing (feedback 1, feed 0) and every state 0; the run state of the base cleared. The second
    // section's coefficients and the simple path stay. Not while the filter runs.
    void reset() override;

    // Once per block, after sampleRate (Hz) is stored and before the block's first sample: clears
    // runaway states, derives the slope (updateSlope) and both sections' coefficients.
    void updateCoefficients();
    // The filtered sample of channel 0 or 1 (another channel passes the sample unchanged). Outside
    // the simple path a NaN or a sample beyond +-4e9 returns 0, changes no state and places
    // kNanInputText in the process's message channel.
    float processSample(float x, int32_t channel);
    // processSample over n samples of one channel in place, in order: every sample gets exactly
    // processSample's result, its range test and notice, and its reading of the fade speed (so the
    // simple path lets a value that is not finite through, as processSample does).
    void processBlock(float* x, int32_t channel, int32_t n);
    // The coefficient update, the sample step and the block loop exist in the two builds of
    // ProcessorBuild, each compiled whole into both; the entries above run this processor's build
    // (a block loop chooses once for all its samples), the As forms the build they are given
    // (tests compare them; Wide must only be asked for where ProcessorBuild::wideRuns()). Both
    // builds give the same coefficients and samples bit for bit.
    void updateCoefficientsAs(ProcessorBuild::Build build);
    float processSampleAs(ProcessorBuild::Build build, float x, int32_t channel);
    void processBlockAs(ProcessorBuild::Build build, float* x, int32_t channel, int32_t n);
    // slope from the two RC values: 1 / max(1e-5, ra - rb) when ra > rb, else -1 / max(1e-5, rb - ra),
    // at most 5, with ra = 1 / rc and rb = 1 / rc2 (rc when linked), each 0 for a magnitude of 4.5
    // or more.
    void updateSlope();

    // RC time constant of the first circuit, in seconds (-5..5; its sign chooses the direction; a
    // magnitude above 4.5 switches its section off). Any thread.
    float rc() const { return rc_.load(std::memory_order_relaxed); }
    void setRc(float seconds) { rc_.store(seconds, std::memory_order_relaxed); }
    // RC time constant of the second circuit, in seconds. Any thread.
    float rc2() const { return rc2_.load(std::memory_order_relaxed); }
    void setRc2(float seconds) { rc2_.store(seconds, std::memory_order_relaxed); }
    // When set, rc is used wherever rc2 would be. Any thread.
    bool rc2SameAsRc() const { return rc2SameAsRc_.load(std::memory_order_relaxed); }
    void setRc2SameAsRc(bool linked) { rc2SameAsRc_.store(linked, std::memory_order_relaxed); }
    // Leak of the correction, 0..1 (1.0 = 100 %). Any thread.
    float fadeSpeed() const { return fadeSpeed_.load(std::memory_order_relaxed); }
    void setFadeSpeed(float speed) { fadeSpeed_.store(speed, std::memory_order_relaxed); }
    // Time constant of the first section as updateSlope derived it. Any thread.
    float slope() const { return slope_.load(std::memory_order_relaxed); }

private:
    // The filter's own settings come first in the record, ahead of its state.
    std::atomic<float> rc_{5.0f};
    std::atomic<float> slope_{5.0f};
    std::atomic<float> rc2_{5.0f};
    std::atomic<bool> rc2SameAsRc_{true};
    std::atomic<float> fadeSpeed_{0.5f};

public:
    // Coefficients and state, for the filter's thread (tests read them).
    double stageState[8] = {};  // index stage x 2 + channel; stages 0, 1 first section, 2, 3 second
    double feedback1 = 1.0;
    double feed1 = 0.0;
    double feedback2 = 0.0;
    double feed2 = 0.0;
    float simpleState[2] = {};
    float simpleFeedback = 0.0f;
    float simpleFeed = 0.0f;
    bool simpleMode = false;

private:
    // One section's coefficients from a time constant; false when the section is off.
    bool sectionCoefficients(float timeConstant, double& feedback, double& feed) const;
    void updateCoefficientsBaseline();
    void updateCoefficientsWide();
    void updateCoefficientsBody();
    float processSampleBaseline(float x, int32_t channel);
    float processSampleWide(float x, int32_t channel);
    float processSampleBody(float x, int32_t channel);
    void processBlockBaseline(float* x, int32_t channel, int32_t n);
    void processBlockWide(float* x, int32_t channel, int32_t n);
};
