#pragma once

#include "engine/framework/CollectOutputs.h"

#include <atomic>
#include <cstdint>
#include "platform/ProcessorBuild.h"

// Framework A's output work for one collected chain slot: the newest frames of collect ring 3 go
// to I/O connection 1, the "Low latency output", while that connection is enabled.
//
// The hop frames (final: no later block adds to them) are copied times the delivery gain, not
// clamped; with full-block delivery (the framework's outputActive) the overlap tail follows, times the gain and the tail curve
// (the geometry's overlap normalisation; 1.0 without one) and clamped to +-32768. An infinite hop
// value leaves as it is, an infinite tail value as the limit of its sign, a NaN as a NaN.
//
// Threads: the collect thread (or the submitting thread inline), under the collect mutex; the
// settings are atomics any thread may write.
class LowLatencyOutput : public CollectOutputs {
public:
    static constexpr int32_t kConnection = 1;
    static constexpr float kTailLimit = 32768.0f;

    // The connection's enabled flag (the hub's), read once per slot; null: never enabled.
    void linkEnabled(const std::atomic<bool>* enabled) { enabled_.store(enabled, std::memory_order_release); }
    std::atomic<float> gain{0.0f};

    void deliverSlot(Framework& framework, const CollectedSubBlock& subBlock) override;
    // The level displays' delay of the slot's block, as framework B's collect gives it: the
    // overlap tail of the output geometry (geometry 1), plus the chain's auxiliary stage latency
    // while the framework's chain context marks that stage active for the block and
    // stageDelayCounted is set, in seconds at the geometry's rate (a rate below 1.0 counts as 1.0).
    // It goes to the six input buffers of the framework's delay bank, half the overlap with the
    // same stage latency to its delayed chain buffer, and the bank's read positions follow. Without
    // a delay bank nothing is given.
    void afterSlot(Framework& framework, const CollectedSubBlock& subBlock) override;
    // The auxiliary stage's latency counts in the display delay (with the chain context's
    // auxStageActive): the stage object's delayCounted, true as it starts.
    std::atomic<bool> stageDelayCounted{true};

    // The delivery block of one slot: c = hop frames from ring frame readPos on, then (total - c)
    // tail frames, walking the ring in runs up to its end. Writes two planes planeStride floats
    // apart. curve (null: 1.0) is indexed by the block position. Returns the frames written.
    static int32_t fill(const float* ring, int32_t ringFrames, int32_t readPos, int32_t hop, int32_t total,
                        float gain, const float* curve, float* out, int32_t planeStride);
    // fill in a given build of ProcessorBuild (tests compare them; Wide must only be asked for
    // where ProcessorBuild::wideRuns()); fill runs this processor's build. Both give the same
    // samples bit for bit.
    static int32_t fillAs(ProcessorBuild::Build build, const float* ring, int32_t ringFrames, int32_t readPos,
                          int32_t hop, int32_t total, float gain, const float* curve, float* out,
                          int32_t planeStride);

private:
    std::atomic<const std::atomic<bool>*> enabled_{nullptr};

    static int32_t fillBaseline(const float* ring, int32_t ringFrames, int32_t readPos, int32_t hop, int32_t total,
                                float gain, const float* curve, float* out, int32_t planeStride);
    static int32_t fillWide(const float* ring, int32_t ringFrames, int32_t readPos, int32_t hop, int32_t total,
                            float gain, const float* curve, float* out, int32_t planeStride);
    static int32_t fillBody(const float* ring, int32_t ringFrames, int32_t readPos, int32_t hop, int32_t total,
                            float gain, const float* curve, float* out, int32_t planeStride);
};
