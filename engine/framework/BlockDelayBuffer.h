#pragma once

#include "dsp/chain/CaptureBlock.h"
#include "engine/framework/AlignedBuffer.h"
#include "platform/AlignedAlloc.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include "platform/ProcessorBuild.h"

class RealFft;

// One history ring of the delay bank: a capture ring that the output paths and the block driver
// append to block by block or sample by sample, and from which the displays and the delayed
// readers take the signal a set time behind the live output.
//
// A direct buffer (kind 1) stores every sample as it comes. A four-times buffer (kind 4) gathers
// its samples in a staging block of 256; each full staging block is interpolated to four times
// the rate (a zero-padded transform, so at a quarter of the amplitude; readers multiply by the
// kind) and cross-faded into the ring, 896 new ring samples per 224 new samples.
//
// The storage, its growth and release, the readers and the per-slot position snapshots
// (blockEnd, one per position slot 0..16) are the CaptureRing's; publishedPosition is the read
// index and delay the display delay. Writers mark every access to the storage (AccessMark) and
// write nothing while a release freezes the ring; they never allocate, lock or wait.
//
// Threads: one writer per buffer (the collect thread for the output buffers, the processing
// thread for the buffers fed sample by sample); the staging state is that writer's. The read
// index is set by the collect thread (updateReadPosition). Construction and setKind: any thread
// but the audio path.
//
// Built with new, a buffer lives on 64-byte aligned storage (AlignedStorage64): a buffer object
// that cannot be had is reported with its size like every other allocation of the bank.
class BlockDelayBuffer : public CaptureBlock, public AlignedStorage64 {
public:
    static constexpr int32_t kStagingFrames = kInputFrameSamples;
    static constexpr int32_t kStagingFloats = kInputFrameFloats;
    static constexpr int32_t kTransformFloats = kSpectrumFrameFloats;
    // Staged samples carried from one staging block into the next.
    static constexpr int32_t kCarriedFrames = 32;
    // Interpolated samples cross-faded with the previous block, and appended per completion.
    static constexpr int32_t kFadeSamples = 128;
    static constexpr int32_t kAppendedSamples = 896;
    // A staged value at or beyond these restarts rangeRunCount (samplesSinceOverload).
    static constexpr float kRangeLow = -32769.0f;
    static constexpr float kRangeHigh = 32768.0f;

    // A ring of nominalRate x factor / 8 entries (/ 16 when compact) plus the spare entries, with
    // the context pair kept (see CaptureBlock). A factor above 1 gives the staging and transform
    // blocks (the block's input and spectrum frames), then the transforms that a four-times
    // buffer needs, which work in the context pair's work buffer (one of the buffer's own when the
    // pair has none); the kind stays 1 until setKind. A block, the own work buffer or a transform
    // that cannot be had (the allocation message has said which) is left null and the buffer is
    // built all the same; it then cannot interpolate (interpolates()).
    BlockDelayBuffer(FftContext context, int32_t nominalRate, int32_t factor, bool compact);
    ~BlockDelayBuffer() override;
    // A buffer made with new (64-byte aligned) for its builder to own and delete, or null when the
    // buffer object or its ring could not be had (the allocation message has said which); the
    // kind is left at 1. A buffer whose staging or transform blocks could not be had is kept, with
    // those pointers null.
    static BlockDelayBuffer* build(FftContext context, int32_t nominalRate, int32_t factor, bool compact);

    // 1: direct; above 1: four-times. Only a buffer that interpolates() takes a kind above 1;
    // others stay direct. Before the buffer is written.
    void setKind(int32_t kind);
    int32_t kind() const { return oversampling.load(std::memory_order_relaxed); }
    // Both staging blocks and both transform blocks exist (only with a factor above 1).
    bool hasStaging() const { return hasInputFrames(); }
    // The buffer has all that the staged path works with: the staging and transform blocks, a
    // work buffer and the two transforms.
    bool interpolates() const;

    // Ring length in samples (changes only when a growth is put into service).
    int32_t length() const { return ringLength.load(std::memory_order_relaxed); }
    int32_t writeIndex() const { return writePosition.load(std::memory_order_relaxed); }

    // Seconds by which the read index stays behind the position recorded under a slot.
    float displayDelay() const { return delay.load(std::memory_order_relaxed); }
    void setDisplayDelay(float seconds) { delay.store(seconds, std::memory_order_relaxed); }
    // The read index of the last updateReadPosition.
    int32_t readIndex() const { return publishedPosition.load(std::memory_order_relaxed); }
    // The write position recorded under position slot 0..16.
    int32_t positionSnapshot(int32_t slot) const { return blockEnd[slot].load(std::memory_order_relaxed); }

    // count samples of one channel: staged (kind above 1) or straight into the ring. A write
    // signals no one by itself: the feed that made it wakes the displays (wakeDisplays) once it
    // has recorded the position.
    void writeBlock(const float* source, int32_t count);
    // writeBlock and writeBlockWithTwin in a given build of ProcessorBuild, the staging and the
    // interpolation compiled into each (tests compare them; Wide must only be asked for where
    // ProcessorBuild::wideRuns()); the plain forms run this processor's build. Both write the same
    // ring bit for bit.
    void writeBlockAs(ProcessorBuild::Build build, const float* source, int32_t count);
    // count samples of one channel into this buffer and into twin, stored as writeBlock on each
    // would store them; a staging block that both complete with the same samples is interpolated
    // once and its result taken by both (the output and FM history rings take the same signal).
    void writeBlockWithTwin(BlockDelayBuffer& twin, const float* source, int32_t count);
    void writeBlockWithTwinAs(ProcessorBuild::Build build, BlockDelayBuffer& twin, const float* source,
                              int32_t count);
    // count samples straight into the ring, whatever the kind. Split only at the ring's end; while
    // the ring is frozen the block is dropped and the position stays.
    void writeBlockDirect(const float* source, int32_t count);
    // Records the write position under a position slot 0..16; a negative slot records it under all
    // 17. Larger slots are ignored.
    void snapshotPosition(int32_t slot);
    // One sample (pushSample) or count samples straight into the ring, one after the other, with
    // one access mark; the position moves on sample by sample also while the ring is frozen
    // (nothing is stored then), and each pass of the ring's end counts a wrap. Whatever the kind.
    void pushSample(float x);
    void pushSamples(const float* source, int32_t count);
    // One sample of the composite input path: staged on a four-times buffer, else pushed
    // (pushSample). This is the capture's block-mode sample push, also named
    // CaptureBlock::pushSample (the plain push, CaptureBlock::push, is pushSample here): a buffer
    // of kind (the capture's channel count) 1 or less pushes, any other stages into the current
    // 256-sample block, and a full block is flushed by completeStagedBlock.
    void writeSample(float x);
    // Turns the full staging block into ring samples (see the class comment); leaves
    // stagingFill() at 32 with the other staging block current. Precondition: interpolates() and a
    // full staging block. This is the capture's block flush, also named CaptureBlock::flushBlock:
    // the staging run (stage) calls it the moment a block is full.
    void completeStagedBlock();

    // Sets the read index for position slot 0..16: the recorded position less
    // trunc(ringRate x displayDelay + 0.5), plus 4 per staged sample on a four-times buffer,
    // brought into the ring. A delay that gives no finite number publishes no lag.
    void updateReadPosition(int32_t slot);

    int32_t stagingFill() const { return inputFill_.load(std::memory_order_relaxed); }
    int32_t stagingIndex() const { return inputFrame_; }
    // Frames staged since, and including, the last staged frame at or beyond the range limits.
    int32_t rangeRunCount() const { return samplesSinceOverload.load(std::memory_order_relaxed); }
    const float* stagingBlock(int i) const { return inputFrame(i); }
    const float* transformBlock(int i) const { return spectrumFrame(i); }

    // The gain tables of the completion (the block's own): edgeWindow(k) for k 0..31 and
    // 224..255 (mirrored), fadeInGain(k) and fadeOutGain(k) for k 0..127.
    float edgeWindow(int32_t k) const { return taper(k); }
    float fadeInGain(int32_t k) const { return fadeIn(k); }
    float fadeOutGain(int32_t k) const { return fadeOut(k); }
    // The work buffer of the completion's transforms (null on a buffer built with factor 1 or
    // without all four of its blocks, and where the buffer's own could not be had).
    const float* transformWork() const { return transformWork_; }

private:
    void stage(const float* source, int32_t count);
    // Stages count samples (at most up to the end of the staging block) without completing it.
    void stageRun(const float* source, int32_t count);
    // The completion in three steps: the carry into the other staging block, the edge window and
    // the interpolation into the current transform block (or a copy of another buffer's, from
    // the same staged samples), then the ring writes and the switch of staging blocks.
    void carryAndWindow();
    void interpolateStaged();
    void appendInterpolated();
    // Ring writes of the completion: values from a function of k (0 .. n - 1) or a run copy.
    template <class Value>
    void writeRun(CaptureStorage* s, int32_t length, int32_t n, int32_t& position, int32_t& wraps, Value value);

    // Where the buffer's fields lie. The buffer is a capture ring (CaptureRing, through the
    // capture block): the displays, the scope items and the delayed readers take every ring
    // through that base, so its fields lie before the buffer's own, in the ring's order: the two
    // block pairs (input frames and spectrum frames) first, as the delay buffer's listing puts
    // them, then length (ringLength), storage and writePosition, and after them, among the
    // readers' fields, the kind (oversampling), the input frame's fill and index (stagingFill,
    // stagingIndex), rangeRunCount (samplesSinceOverload), wrapCount, the edge window and the two
    // fade tables (taper, fadeIn, fadeOut), busy and disabled (frozen). The work buffer and the
    // transforms come last, here: a class's own fields lie after those of its base. No caller
    // reads the fields by place.
    // Mend of a fault: busy is the ring's access count rather than a byte. The ring's writers
    // and its copying readers mark it from their own threads, and with one flag the first
    // access to end cleared it while another was still inside, so a growth or a release could
    // take the storage from under a writer (see CaptureRing::busy).
    //
    // The interpolation's transform work buffer: the context pair's, which the owner allocates
    // and hands in at construction (see the constructor), else ownWork_.
    float* transformWork_ = nullptr;
    AlignedFloats ownWork_;
    // The process-wide transforms when the program prepared them, else set-ups of its own (made
    // here: a set-up waits for the FFT planner, which the background plan measuring may hold).
    const RealFft* forward_ = nullptr;
    const RealFft* inverse_ = nullptr;
    std::unique_ptr<RealFft> ownForward_;
    std::unique_ptr<RealFft> ownInverse_;

    void writeBlockBaseline(const float* source, int32_t count);
    void writeBlockWide(const float* source, int32_t count);
    void writeBlockBody(const float* source, int32_t count);
    void writeBlockWithTwinBaseline(BlockDelayBuffer& twin, const float* source, int32_t count);
    void writeBlockWithTwinWide(BlockDelayBuffer& twin, const float* source, int32_t count);
    void writeBlockWithTwinBody(BlockDelayBuffer& twin, const float* source, int32_t count);
};
