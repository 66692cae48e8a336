#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/chain/FftFrameBlock.h"
#include "platform/ProcessorBuild.h"

// The one-minute mean-square meter of the composite (FM multiplex) output, the quantity the
// ITU-R BS.412 multiplex power rule limits. Samples, clipped to -32768..32767 and squared, are
// summed in single precision in blocks of 1024; each block total enters a ring that spans one
// minute at the meter's rate (at most 11,250 blocks: a minute at 192 kHz), with a 64-bit running
// sum of the ring that stays exact however long the meter runs. Samples are not tested for being
// finite: an infinite sample is clipped like any other; a NaN passes the clip, its block enters
// the ring as the most negative 64-bit total, and the reading is wrong until that entry leaves
// the ring one ring length later (the running sum is exact again from then on).
//
// The meter keeps the sums only: the instance processor's status publication turns powerSum,
// chunkCount and windowChunks into the level and the filled share.
//
// Threads: addSample, addSamples and reset run on the thread of framework B's output stage (the collect
// thread); meterRate is written by the block preparation; the read-outs may be taken on any
// thread while the meter runs (each is one atomic value).
//
// A frame block of the family, so that it resets as the others do; it uses none of the base's
// frame geometry (its own meterRate is the rate it measures at). The instance processor owns it
// (64-byte aligned, made while the instance is built and deleted with it) and links it to the
// output stage of framework B that feeds it.
//
// The meter's fields follow the base in the order its per-sample step works them: the rate
// (meterRate), the running sum of the ring (signed 64-bit), the ring of block totals (signed
// 64-bit), the window's length in blocks (windowChunks), the ring index, the samples of the
// current block, its accumulator, and last the blocks now in the window (chunkCount). The status
// publication reads the sum, the count and the length under the names powerSum, chunkCount and
// windowChunks, and takes the sum as an unsigned 64-bit value (it is never negative: a sum of
// squares), so the read-outs below keep those names and that type.
class MpxPowerMeter : public FftFrameBlock {
public:
    static constexpr int32_t kRingCapacity = 11250;
    static constexpr int32_t kBlockSamples = 1024;

    // Rate of the measured samples in Hz (-1.0 until the block preparation sets it).
    std::atomic<float> meterRate{-1.0f};

private:
    // Signed, as the meter's ring of block totals is (a NaN block enters it as the most negative
    // total); its reader takes it unsigned through powerSum(), a sum of squares never below 0.
    std::atomic<int64_t> powerSum_{0};
    int64_t blockTotals_[kRingCapacity] = {};
    std::atomic<int32_t> windowChunks_{0};
    int32_t ringIndex_ = 0;
    int32_t blockSamples_ = 0;
    float blockAccumulator_ = 0.0f;
    // The 1024-sample blocks now in the window, at most windowChunks.
    std::atomic<int32_t> chunkCount_{0};

public:

    MpxPowerMeter();

    // The per-sample step: the clipped square joins the current block; the 1024th sample closes
    // the block and enters its total into the ring.
    void addSample(float x);
    // addSample in a given build of ProcessorBuild (tests compare them; Wide must only be asked for
    // where ProcessorBuild::wideRuns()); addSample runs this processor's build. Both sum to the
    // same powers bit for bit.
    void addSampleAs(ProcessorBuild::Build build, float x);
    // addSample for n samples in order.
    void addSamples(const float* x, int32_t n);
    // Back to empty: the base's run state cleared first, then sum, window length, index, chunk
    // count and accumulator 0 (the ring entries are cleared at the first block boundary, which
    // finds a changed window length). The rate stays.
    void reset() override;

    // Window length for a rate: trunc((rate x 60 + 512) / 1024) in single precision, at most 11,250
    // (0 below about 8.53 Hz, and for a rate that is not a number: the meter then keeps an empty
    // window and stores no block).
    static int32_t ringLengthFor(float rate);

    uint64_t powerSum() const { return static_cast<uint64_t>(powerSum_.load(std::memory_order_relaxed)); }
    int32_t chunkCount() const { return chunkCount_.load(std::memory_order_relaxed); }
    int32_t windowChunks() const { return windowChunks_.load(std::memory_order_relaxed); }
    int32_t ringIndex() const { return ringIndex_; }
    int32_t blockSamples() const { return blockSamples_; }
    int64_t blockTotal(int32_t entry) const { return blockTotals_[entry]; }

private:
    // The 1024th sample of a block: its total enters the ring (as 0 when the window length
    // changed), and the next block starts empty.
    void completeBlock(float total);

    void addSampleBaseline(float x);
    void addSampleWide(float x);
    void addSampleBody(float x);
};

// The switches that decide whether, and on which feed, the output stage runs the meter, for a
// framework B that runs without an instance (its own tests and benchmarks). In an instance the
// output stage reads them where they live, at the moment it feeds: the four switches from the
// instance processor (its mpxMeterOn, mpxMeterAltRate, mpxMeterAltRateLatch and
// streamMeterBlocked, which the block set-up and the mode step write) and the third-output
// selection pair from processing setup B (its pre-emphasis switch and the mode table's emphasis
// choice), both reached through framework B's processor reference; the latch it writes is the
// processor's own, so the block set-up that follows takes the meter's rate from it at once. This
// record is then not read, and nothing copies into it.
struct MpxMeterGates {
    // The meter runs; while it is off every FM sub-block clears it and copies altRate into
    // altRateLatch, which chooses the meter's rate (so the choice changes only while it is off).
    std::atomic<bool> mpxMeterOn{false};
    std::atomic<bool> mpxMeterAltRate{false};
    std::atomic<bool> mpxMeterAltRateLatch{false};
    // The third output is measured instead of the FM feed while streamMeterBlocked is clear,
    // streamMeterSelect is set and streamMeterIndex is 0 or more (setup B's tableBlockEnabled
    // and tableBlockFirstEntry in an instance). Without an instance the pair says "none" until a test
    // sets it, and the FM feed is measured.
    std::atomic<bool> streamMeterBlocked{false};
    std::atomic<bool> streamMeterSelect{false};
    std::atomic<int32_t> streamMeterIndex{-1};
};
