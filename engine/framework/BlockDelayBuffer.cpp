#include "engine/framework/BlockDelayBuffer.h"

#include "engine/framework/AppendSamples.h"
#include "platform/RealFft.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

namespace {

constexpr int32_t kForwardOrder = 8;
constexpr int32_t kInverseOrder = 10;
constexpr int32_t kEdge = CaptureBlock::kTaperEdge;

} // namespace

BlockDelayBuffer::BlockDelayBuffer(FftContext context, int32_t nominalRate, int32_t factor, bool compact)
    : CaptureBlock(context, nominalRate, factor, compact)
{
    // A frame that could not be had is left null (the block has reported it) and the buffer is
    // kept: without all four frames it has nothing to interpolate with, so it needs neither a work
    // buffer nor the transforms, and setKind keeps it direct.
    if (factor <= 1 || !hasInputFrames())
        return;
    // The transforms' work buffer is the owner's, handed in with the context pair: the bank's
    // builder gives the four-times buffers written on the collect thread one pair and those
    // written on the processing thread another, so buffers that may complete at the same time
    // never share one. A pair without a work buffer (a bank built without the processor's row of
    // pairs) gets one of the buffer's own: a transform given none would take scratch for the call
    // on the writer's thread, which never allocates. An own work buffer or a transform that cannot
    // be had stays null, and the buffer stays direct like one without its frames.
    transformWork_ = context.transformWork;
    if (transformWork_ == nullptr) {
        ownWork_ = allocateFloatsOrNull(kTransformFloats, true);
        transformWork_ = ownWork_.get();
    }
    if (transformWork_ == nullptr)
        return;
    auto transform = [](int order, std::unique_ptr<RealFft>& own) {
        if (const RealFft* shared = RealFft::forOrder(order))
            return shared;
        own = RealFft::create(order);
        return static_cast<const RealFft*>(own.get());
    };
    forward_ = transform(kForwardOrder, ownForward_);
    inverse_ = transform(kInverseOrder, ownInverse_);
}

BlockDelayBuffer::~BlockDelayBuffer() = default;

BlockDelayBuffer* BlockDelayBuffer::build(FftContext context, int32_t nominalRate, int32_t factor, bool compact)
{
    // The allocation that failed has said so with its size. A buffer object that cannot be had,
    // or one without a ring, is not kept: a buffer without a ring stores and gives nothing, and
    // its member is left empty instead, which every writer and reader of the bank skips (the
    // display capture then starts without that one display). One without its frames, work buffer
    // or transforms is kept, as a direct buffer (see setKind).
    BlockDelayBuffer* buffer = nullptr;
    try {
        buffer = new BlockDelayBuffer(context, nominalRate, factor, compact);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (buffer->length() <= 0) {
        delete buffer;
        return nullptr;
    }
    return buffer;
}

bool BlockDelayBuffer::interpolates() const
{
    return hasStaging() && transformWork_ != nullptr && forward_ != nullptr && inverse_ != nullptr;
}

void BlockDelayBuffer::setKind(int32_t kind)
{
    // Mend of a fault: the bank's builder gives kind 4 to every buffer it builds with factor 4,
    // but one whose staging or transform blocks (or its work buffer or transforms) could not be
    // had would then stage into a null block on the collect or processing thread. Such a buffer
    // keeps kind 1 and takes its samples as a direct buffer, at the signal's own rate; its readers
    // scale and step by the kind, so they read it as the direct ring it is.
    oversampling.store(kind > 1 && interpolates() ? kind : 1, std::memory_order_relaxed);
    setFrameRate(frameRate());
}

void BlockDelayBuffer::writeBlock(const float* source, int32_t count)
{
    writeBlockAs(ProcessorBuild::current(), source, count);
}

void BlockDelayBuffer::writeBlockAs(ProcessorBuild::Build build, const float* source, int32_t count)
{
    if (build == ProcessorBuild::Build::Wide)
        writeBlockWide(source, count);
    else
        writeBlockBaseline(source, count);
}

// The build changes the instructions only: contraction stays off here as everywhere, so the
// staging, the window and the interpolation write the same ring in both.
__attribute__((flatten)) void BlockDelayBuffer::writeBlockBaseline(const float* source, int32_t count)
{
    writeBlockBody(source, count);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void BlockDelayBuffer::writeBlockWide(const float* source, int32_t count)
{
    writeBlockBody(source, count);
}
#else
// No wide build on this processor family: the baseline stands in.
void BlockDelayBuffer::writeBlockWide(const float* source, int32_t count)
{
    writeBlockBaseline(source, count);
}
#endif

inline void BlockDelayBuffer::writeBlockBody(const float* source, int32_t count)
{
    if (kind() > 1)
        stage(source, count);
    else
        writeBlockDirect(source, count);
}

void BlockDelayBuffer::writeBlockDirect(const float* source, int32_t count)
{
    AccessMark mark(*this);
    if (!mark.usable() || count <= 0)
        return;
    int32_t position = writePosition.load(std::memory_order_relaxed);
    int32_t wraps = 0;
    for (int32_t done = 0; done < count;) {
        // The storage and its length are read again for every run: a growth may have put a larger
        // array in place meanwhile (the length it brings is adopted only while nothing writes).
        CaptureStorage* s = storage.load(std::memory_order_acquire);
        const int32_t length = s != nullptr ? std::min(ringLength.load(std::memory_order_relaxed), s->capacity) : 0;
        if (length <= 0)
            return;
        if (position >= length)
            position = 0;
        const int32_t run = std::min(count - done, length - position);
        appendSamples(run, done, &position, source, s->samples);
        done += run;
        if (position >= length) {
            position = 0;
            ++wraps;
        }
    }
    writePosition.store(position, std::memory_order_relaxed);
    if (wraps > 0)
        wrapCount.fetch_add(wraps, std::memory_order_relaxed);
}

void BlockDelayBuffer::snapshotPosition(int32_t slot)
{
    const int32_t position = writePosition.load(std::memory_order_relaxed);
    if (slot < 0) {
        for (auto& entry : blockEnd)
            entry.store(position, std::memory_order_relaxed);
    } else if (slot < kRingPositions) {
        blockEnd[slot].store(position, std::memory_order_relaxed);
    }
}

void BlockDelayBuffer::pushSamples(const float* source, int32_t count)
{
    if (count <= 0)
        return;
    AccessMark mark(*this);
    CaptureStorage* s = storage.load(std::memory_order_acquire);
    const int32_t length = s != nullptr ? std::min(ringLength.load(std::memory_order_relaxed), s->capacity) : 0;
    if (length <= 0)
        return;
    int32_t position = std::min(writePosition.load(std::memory_order_relaxed), length - 1);
    int32_t wraps = 0;
    // A frozen ring stores nothing, but the position still moves on sample by sample. Runs never
    // cross the ring's end.
    const bool store = mark.usable();
    for (int32_t i = 0; i < count;) {
        const int32_t run = std::min(count - i, length - position);
        if (store)
            std::copy(source + i, source + i + run, s->samples + position);
        position += run;
        i += run;
        if (position == length) {
            position = 0;
            ++wraps;
        }
    }
    writePosition.store(position, std::memory_order_relaxed);
    if (wraps > 0)
        wrapCount.fetch_add(wraps, std::memory_order_relaxed);
}

void BlockDelayBuffer::pushSample(float x)
{
    pushSamples(&x, 1);
}

void BlockDelayBuffer::writeSample(float x)
{
    if (kind() > 1)
        stage(&x, 1);
    else
        pushSample(x);
}

void BlockDelayBuffer::stageRun(const float* source, int32_t count)
{
    const int32_t fill = inputFill_.load(std::memory_order_relaxed);
    const int32_t chunk = std::min(count, kStagingFrames - fill);
    float* target = inputFrames_[inputFrame_] + fill;
    // The run count restarts at the last staged value at or beyond the limits (a NaN satisfies
    // neither test and counts as in range).
    int32_t last = -1;
    for (int32_t i = 0; i < chunk; ++i) {
        const float x = source[i];
        last = x <= kRangeLow || x >= kRangeHigh ? i : last;
        target[i] = x;
    }
    // Published for the level scan of the block driver (another thread): one relaxed store.
    const int32_t run = samplesSinceOverload.load(std::memory_order_relaxed);
    samplesSinceOverload.store(last >= 0 ? chunk - last : std::min(run, INT32_MAX - chunk) + chunk,
                               std::memory_order_relaxed);
    inputFill_.store(fill + chunk, std::memory_order_relaxed);
}

void BlockDelayBuffer::stage(const float* source, int32_t count)
{
    for (int32_t done = 0; done < count;) {
        const int32_t chunk = std::min(count - done, kStagingFrames - stagingFill());
        stageRun(source + done, chunk);
        done += chunk;
        if (stagingFill() >= kStagingFrames)
            completeStagedBlock();
    }
}

void BlockDelayBuffer::writeBlockWithTwin(BlockDelayBuffer& twin, const float* source, int32_t count)
{
    writeBlockWithTwinAs(ProcessorBuild::current(), twin, source, count);
}

void BlockDelayBuffer::writeBlockWithTwinAs(ProcessorBuild::Build build, BlockDelayBuffer& twin, const float* source,
                                            int32_t count)
{
    if (build == ProcessorBuild::Build::Wide)
        writeBlockWithTwinWide(twin, source, count);
    else
        writeBlockWithTwinBaseline(twin, source, count);
}

// The build changes the instructions only, as for writeBlock.
__attribute__((flatten)) void BlockDelayBuffer::writeBlockWithTwinBaseline(BlockDelayBuffer& twin,
                                                                           const float* source, int32_t count)
{
    writeBlockWithTwinBody(twin, source, count);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void BlockDelayBuffer::writeBlockWithTwinWide(BlockDelayBuffer& twin,
                                                                                           const float* source,
                                                                                           int32_t count)
{
    writeBlockWithTwinBody(twin, source, count);
}
#else
// No wide build on this processor family: the baseline stands in.
void BlockDelayBuffer::writeBlockWithTwinWide(BlockDelayBuffer& twin, const float* source, int32_t count)
{
    writeBlockWithTwinBaseline(twin, source, count);
}
#endif

inline void BlockDelayBuffer::writeBlockWithTwinBody(BlockDelayBuffer& twin, const float* source, int32_t count)
{
    if (&twin == this || kind() <= 1 || twin.kind() <= 1) {
        writeBlock(source, count);
        if (&twin != this)
            twin.writeBlock(source, count);
        return;
    }
    for (int32_t done = 0; done < count;) {
        // Up to the nearer end of the two staging blocks: both are never beyond their end.
        const int32_t room = kStagingFrames - std::max(stagingFill(), twin.stagingFill());
        const int32_t chunk = std::min(count - done, room);
        stageRun(source + done, chunk);
        twin.stageRun(source + done, chunk);
        done += chunk;
        const bool full = stagingFill() >= kStagingFrames;
        const bool twinFull = twin.stagingFill() >= kStagingFrames;
        if (full && twinFull
            && std::memcmp(inputFrames_[inputFrame_], twin.inputFrames_[twin.inputFrame_],
                           sizeof(float) * kStagingFrames)
                   == 0) {
            carryAndWindow();
            twin.carryAndWindow();
            interpolateStaged();
            std::copy_n(spectrumFrames_[inputFrame_], kTransformFloats, twin.spectrumFrames_[twin.inputFrame_]);
            appendInterpolated();
            twin.appendInterpolated();
            continue;
        }
        if (full)
            completeStagedBlock();
        if (twinFull)
            twin.completeStagedBlock();
    }
}

template <class Value>
void BlockDelayBuffer::writeRun(CaptureStorage* s, int32_t length, int32_t n, int32_t& position, int32_t& wraps,
                                Value value)
{
    for (int32_t k = 0; k < n;) {
        const int32_t run = std::min(n - k, length - position);
        value(k, run, position, s->samples);
        k += run;
        if (position >= length) {
            position = 0;
            ++wraps;
        }
    }
}

void BlockDelayBuffer::completeStagedBlock()
{
    carryAndWindow();
    interpolateStaged();
    appendInterpolated();
}

void BlockDelayBuffer::carryAndWindow()
{
    float* S = inputFrames_[inputFrame_];
    // The next block starts with this block's last 32 raw samples.
    std::copy(S + kStagingFrames - kCarriedFrames, S + kStagingFrames, inputFrames_[1 - inputFrame_]);
    for (int32_t k = 0; k < kEdge; ++k) {
        S[k] *= taper_[k];
        S[kStagingFrames - 1 - k] *= taper_[kStagingFrames - 1 - k];
    }
}

void BlockDelayBuffer::interpolateStaged()
{
    float* T = spectrumFrames_[inputFrame_];
    forward_->forward(inputFrames_[inputFrame_], T, transformWork_);
    // Bins 127 up to the padded length's Nyquist bin are cleared: the interpolated signal keeps
    // only the staged band below its top bins.
    T[254] = T[255] = 0.0f;
    std::fill(T + 256, T + 1026, 0.0f);
    inverse_->inverse(T, transformWork_);
}

void BlockDelayBuffer::appendInterpolated()
{
    const int s = inputFrame_;
    const float* T = spectrumFrames_[s];
    const float* P = spectrumFrames_[1 - s];
    {
        AccessMark mark(*this);
        CaptureStorage* st = storage.load(std::memory_order_acquire);
        const int32_t length =
            st != nullptr ? std::min(ringLength.load(std::memory_order_relaxed), st->capacity) : 0;
        if (mark.usable() && length > 0) {
            int32_t position = std::min(writePosition.load(std::memory_order_relaxed), length - 1);
            int32_t wraps = 0;
            writeRun(st, length, kFadeSamples, position, wraps, [&](int32_t k0, int32_t run, int32_t& p, float* ring) {
                for (int32_t j = 0; j < run; ++j) {
                    const int32_t k = k0 + j;
                    ring[p + j] = T[k] * fadeIn_[k] + P[kAppendedSamples + k] * fadeOut_[k];
                }
                p += run;
            });
            writeRun(st, length, kAppendedSamples - kFadeSamples, position, wraps,
                     [&](int32_t k0, int32_t run, int32_t& p, float* ring) {
                         appendSamples(run, kFadeSamples + k0, &p, T, ring);
                     });
            writePosition.store(position, std::memory_order_relaxed);
            if (wraps > 0)
                wrapCount.fetch_add(wraps, std::memory_order_relaxed);
        }
    }
    inputFrame_ = 1 - s;
    inputFill_.store(kCarriedFrames, std::memory_order_relaxed);
}

void BlockDelayBuffer::updateReadPosition(int32_t slot)
{
    publishReadPosition(slot, kind() > 1 ? stagingFill() : 0);
}
