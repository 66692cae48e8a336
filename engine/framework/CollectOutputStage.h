#pragma once

#include "engine/framework/AlignedBuffer.h"
#include "engine/framework/CollectOutputs.h"

#include <cstdint>

class BlockDelayBuffer;
class FrameworkB;

// The output stage of framework B's collect step: for every sub-block (the block one chain slot
// has just finished, already added into the four collect rings) it
//   B  takes the output switches, sets the return gain and runs the buffer-fill watchdogs;
//   C  FM feed: ring 0's final frames, and with a provisional tail the overlap tail weighted by
//      the geometry's overlap normalisation (clipped to +-32768 in stereo), into the scratch;
//   D  writes the FM frames into the delay bank (main output pair, FM output);
//   E  runs the one-minute meter on them (or defers it to the third output);
//   E' switches to the alternate composite ring 1 on the third consecutive valid block;
//   F  runs the output tilt stage (with its two display buffers);
//   K  delivers the FM block, thinned to the normal rate when the hub asks for it;
//   G  normal feed: ring 3 (or the dry input) times the output gain, with the weighted tail;
//   H  writes it into the delay bank and delivers it to the normal and streaming outputs;
//   I  third output: ring 2's final frames, with the deferred meter, into the delay bank's
//      entries 14 and 15 (nothing else reads ring 2, and nothing goes to the I/O hub);
//   J  (after the framework gave the slot's lock back and released the collect mutex; it lowered
//      the frames in flight before the rings were fed) publishes the delay buffers, the display
//      delays and every buffer's read index.
// Steps C to F and K run only when the FM rings were gathered. The scratch is the framework's
// planar delivery block (channel c at float c x 25,088).
//
// The steps are framework B's collect-step operations (the alternate ring's switch-over, the FM
// delivery and the others the framework's accounts give to FrameworkB), kept in this class of
// their own so that the framework's chain bodies can be run with other collect outputs (a test's)
// and so that each build compiles them into its own entry; the state they keep from block to
// block (the alternate ring's counts and flags, the slot configurations) stays in FrameworkB,
// which they reach through their framework.
//
// Threads: the collect thread, or inline the submitting thread; one sub-block at a time. No
// allocation, no lock, no wait beyond the I/O hub's own engine mutex in its deliveries.
class CollectOutputStage : public CollectOutputs {
public:
    static constexpr float kReturnGainResized = 0.99f;
    // The upper fill threshold counts only below this.
    static constexpr float kAboveLimit = 1.9995f;
    // Seconds added to the applied buffer size before a restart.
    static constexpr float kRestartMargin = 10.0f;

    // The stage of this framework (it reads the framework's fields as the class comment says).
    // Allocates its two display work blocks: not on the audio path.
    explicit CollectOutputStage(FrameworkB& framework);

    bool collectsFmRings(const Framework& framework) const override;
    void deliverSlot(Framework& framework, const CollectedSubBlock& subBlock) override;
    void afterSlot(Framework& framework, const CollectedSubBlock& subBlock) override;

    // --- the kernels of framework B's ring transfers ---
    // FrameworkB::copyFromRing and its three siblings are the transfers the feeds call; these are
    // their per-frame kernels over an explicit ring length and scratch (tests and benchmarks run
    // them on rings of their own). They live here so that this source's AVX2 build flattens them
    // into its wide output work. Each moves count frames of an interleaved stereo ring of ringFrames frames, from start on
    // (split at the ring's end), to scratch offsets offset.. of the planar scratch (channel c at
    // float c x 25,088), in the layout of channels (1: the first sample to channel 0 only; 2: both;
    // 0 or less: nothing written, the position still moves on; more than 2 counts as 2), and
    // returns the ring position after the last frame (0 at the ring's end). The weighted forms
    // multiply by weights[scratch offset] and, in the two-channel layout only, clip to
    // -32768..32768, a NaN passing unchanged; without weights they store the product unlimited,
    // as the plain forms do. The scaled forms multiply by gain first.
    // The plain copy (every read-out that takes the ring's values as they are: ring 0's final
    // frames, ring 1's substitute, ring 2) runs in the form copyFormFor gives this processor (in
    // either build of the stage: the one-channel gathers are a routine of their own for AVX2).
    static int32_t copyFromRing(const float* ring, int32_t ringFrames, int32_t start, int32_t count, float* scratch,
                                int32_t offset, int32_t channels);

    // The forms of the plain copy. Each gives the frame-by-frame result, value for value and bit
    // for bit; they differ only in how many frames a step moves.
    enum class CopyForm {
        // One frame per step, channel by channel: the general form.
        FrameByFrame,
        // Two frames per step (one channel: two first floats; two channels: four values), the
        // last frame of an odd-length run alone.
        Pairs,
        // One channel only: four gathers of the first floats of eight consecutive frames (32
        // frames) per step, the rest of a run and a run shorter than 32 frame by frame. Needs
        // AVX2; two channels have no wide form and take Pairs.
        Gather,
    };
    // The form the plain copy takes for channels on a processor with or without AVX2: one channel
    // gathers with AVX2 and goes in pairs without, two channels go in pairs on every processor,
    // any other count frame by frame. The copy follows the processor itself: the "CPU AVX2" and
    // "CPU SSE2" switches choose the stereo conversion kernels, not this copy.
    static CopyForm copyFormFor(int32_t channels, bool avx2);
    // Whether this processor runs AVX2 code (the system saving the wide registers). Any thread.
    static bool processorHasAvx2();
    // The plain copy in a given form (tests and benchmarks compare the forms). Gather must only be
    // asked for where processorHasAvx2().
    static int32_t copyFromRingAs(CopyForm form, const float* ring, int32_t ringFrames, int32_t start, int32_t count,
                                  float* scratch, int32_t offset, int32_t channels);
    static int32_t copyFromRingScaled(const float* ring, int32_t ringFrames, int32_t start, int32_t count,
                                      float* scratch, int32_t offset, int32_t channels, float gain);
    static int32_t copyFromRingWeighted(const float* ring, int32_t ringFrames, int32_t start, int32_t count,
                                        float* scratch, int32_t offset, int32_t channels, const float* weights);
    static int32_t copyFromRingScaledWeighted(const float* ring, int32_t ringFrames, int32_t start, int32_t count,
                                              float* scratch, int32_t offset, int32_t channels, float gain,
                                              const float* weights);

    // One buffer-fill watchdog step of I/O kind 0 or 4 (step B).
    void watchOutputBuffer(int32_t kind, float elapsedSeconds);

    // The figures of the last sub-block (for read-outs and tests).
    struct Figures {
        bool fmOutputOn = false;
        bool normalOutputsOn = false;
        float elapsedSeconds = 0.0f;
        bool meterDeferred = false;
        int32_t fmDue = 0;
        int32_t fmTotal = 0;
        int32_t outputChannels = 0;
        int32_t normalDue = 0;
        int32_t normalTotal = 0;
        int32_t thirdOutputDue = 0;
    };
    const Figures& figures() const { return figures_; }

    // The output work of a sub-block in either build (deliverSlot takes the one the collect loop
    // runs in, subBlock.build). Wide must only be asked for where the processor has AVX2 and FMA.
    void deliverSlotBaseline(const CollectedSubBlock& subBlock);
    void deliverSlotWide(const CollectedSubBlock& subBlock);

private:
    // The output work, compiled into each build's entry with the steps below.
    void deliverSlotBody(const CollectedSubBlock& subBlock);
    void prepareSubBlock();
    void feedFm();
    void feedFmDelays();
    void measureFmFeed();
    void applyFmAlternate();
    void applyOutputTilt();
    void deliverFmBlock();
    void feedNormal();
    void feedNormalDelays();
    void deliverNormalOutputs();
    void runThirdOutput();
    void publishDisplayState();

    // count frames of scratch channel c into a delay buffer (staged or direct), then its snapshot;
    // a missing buffer (its storage could not be had) takes nothing.
    void writeDelay(BlockDelayBuffer* buffer, int c, int32_t count, bool direct);
    const float* curveOf(const FrameGeometry& g) const;
    float* scratch(int c) const;

    FrameworkB& fw_;
    const CollectedSubBlock* sub_ = nullptr;
    Figures figures_;
};
