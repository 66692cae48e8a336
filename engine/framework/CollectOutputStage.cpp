#include "engine/framework/CollectOutputStage.h"

#include "core/MessageChannel.h"
#include "dsp/chain/TiltFilter.h"
#include "engine/framework/BlockDelayBuffer.h"
#include "engine/framework/BlockDelivery.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/ChainWorker.h"
#include "engine/framework/FrameworkB.h"
#include "engine/framework/IoSlotTable.h"
#include "engine/instance/InstanceProcessingSetupB.h"
#include "engine/instance/ProcessingState.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

constexpr int32_t kPlane = static_cast<int32_t>(ChainWorker::kPlaneFloats);
constexpr int kFm = OutputHubState::kFmOutput;
constexpr int kNormal = OutputHubState::kNormalOutput;
constexpr int kStreaming = OutputHubState::kStreamingOutput;

// Clip of the weighted tail in the two-channel layout; a NaN fails both tests and passes.
inline float clipTail(float p)
{
    if (p > 32768.0f)
        return 32768.0f;
    if (p < -32768.0f)
        return -32768.0f;
    return p;
}

// The one transfer behind the four ring-to-scratch copies; value(x, o) gives the scratch value of
// ring sample x at scratch offset o.
template <class Value>
int32_t transfer(const float* ring, int32_t ringFrames, int32_t start, int32_t count, float* scratch, int32_t offset,
                 int32_t channels, Value value)
{
    int32_t position = start;
    float* left = scratch;
    float* right = scratch + kPlane;
    for (int32_t remaining = count; remaining > 0;) {
        // A run never crosses the ring's end, so the copy loops need no wrap test.
        const int32_t run = std::min(ringFrames - position, remaining);
        const float* from = ring + 2 * static_cast<std::size_t>(position);
        if (channels == 1) {
            for (int32_t j = 0; j < run; ++j)
                left[offset + j] = value(from[2 * j], offset + j);
        } else if (channels >= 2) {
            for (int32_t j = 0; j < run; ++j) {
                left[offset + j] = value(from[2 * j], offset + j);
                right[offset + j] = value(from[2 * j + 1], offset + j);
            }
        }
        position += run;
        if (position >= ringFrames)
            position = 0;
        remaining -= run;
        offset += run;
    }
    return position;
}

// --- the forms of the plain copy: one run of n frames, which never crosses the ring's end ---
// Every form only moves values (a float load and store is a bit copy), so a NaN keeps its payload.

void copyRunFrameByFrame(const float* from, float* left, float* right, int32_t n, int32_t channels)
{
    float* const planes[2] = {left, right};
    for (int32_t j = 0; j < n; ++j) {
        for (int32_t c = 0; c < channels; ++c)
            planes[c][j] = from[2 * j + c];
    }
}

void copyRunPairsMono(const float* from, float* left, int32_t n)
{
    int32_t j = 0;
    for (; j + 1 < n; j += 2) {
        left[j] = from[2 * j];
        left[j + 1] = from[2 * j + 2];
    }
    if (j < n)
        left[j] = from[2 * j];
}

void copyRunPairsStereo(const float* from, float* left, float* right, int32_t n)
{
    int32_t j = 0;
    for (; j + 1 < n; j += 2) {
        const float* f = from + 2 * j;
        left[j] = f[0];
        right[j] = f[1];
        left[j + 1] = f[2];
        right[j + 1] = f[3];
    }
    if (j < n) {
        left[j] = from[2 * j];
        right[j] = from[2 * j + 1];
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The first floats of 32 frames per step, eight a gather (a stride of one frame, two floats).
__attribute__((target("avx2"))) void copyRunGatherMono(const float* from, float* left, int32_t n)
{
    const __m256i firstFloats = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
    int32_t j = 0;
    for (; j + 32 <= n; j += 32) {
        const float* f = from + 2 * j;
        const __m256 a = _mm256_i32gather_ps(f, firstFloats, 4);
        const __m256 b = _mm256_i32gather_ps(f + 16, firstFloats, 4);
        const __m256 c = _mm256_i32gather_ps(f + 32, firstFloats, 4);
        const __m256 d = _mm256_i32gather_ps(f + 48, firstFloats, 4);
        _mm256_storeu_ps(left + j, a);
        _mm256_storeu_ps(left + j + 8, b);
        _mm256_storeu_ps(left + j + 16, c);
        _mm256_storeu_ps(left + j + 24, d);
    }
    for (; j < n; ++j)
        left[j] = from[2 * j];
}
#else
// No wide form on this processor family: the pairs stand in.
void copyRunGatherMono(const float* from, float* left, int32_t n)
{
    copyRunPairsMono(from, left, n);
}
#endif

} // namespace

CollectOutputStage::CollectOutputStage(FrameworkB& framework)
    : fw_(framework)
{
}

// --- ring transfers -----------------------------------------------------------------------

int32_t CollectOutputStage::copyFromRing(const float* ring, int32_t ringFrames, int32_t start, int32_t count,
                                         float* scratch, int32_t offset, int32_t channels)
{
    return copyFromRingAs(copyFormFor(channels, processorHasAvx2()), ring, ringFrames, start, count, scratch, offset,
                          channels);
}

CollectOutputStage::CopyForm CollectOutputStage::copyFormFor(int32_t channels, bool avx2)
{
    if (channels == 1)
        return avx2 ? CopyForm::Gather : CopyForm::Pairs;
    if (channels == 2)
        return CopyForm::Pairs;
    return CopyForm::FrameByFrame;
}

bool CollectOutputStage::processorHasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    // The run time's feature word counts AVX2 only where the system saves the wide registers; it
    // is a plain read, fit for the collect thread.
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

int32_t CollectOutputStage::copyFromRingAs(CopyForm form, const float* ring, int32_t ringFrames, int32_t start,
                                           int32_t count, float* scratch, int32_t offset, int32_t channels)
{
    // A count above 2 is taken as 2: the scratch has two channels, and float c >= 2 of a frame
    // would be a later frame's value. The framework refuses such a configuration before it is
    // launched; what stops one is ours to choose, and this keeps a count that slipped past from
    // writing beyond the scratch.
    const int32_t layout = std::clamp(channels, 0, 2);
    if (form == CopyForm::Gather && layout != 1)
        form = CopyForm::Pairs;
    int32_t position = start;
    float* left = scratch + offset;
    float* right = scratch + kPlane + offset;
    for (int32_t remaining = count; remaining > 0;) {
        // The ring's end is met between runs: no step inside a run tests the position.
        const int32_t run = std::min(ringFrames - position, remaining);
        const float* from = ring + 2 * static_cast<std::size_t>(position);
        if (layout > 0) {
            switch (form) {
            case CopyForm::Gather:
                copyRunGatherMono(from, left, run);
                break;
            case CopyForm::Pairs:
                if (layout == 1)
                    copyRunPairsMono(from, left, run);
                else
                    copyRunPairsStereo(from, left, right, run);
                break;
            case CopyForm::FrameByFrame:
                copyRunFrameByFrame(from, left, right, run, layout);
                break;
            }
        }
        position += run;
        if (position >= ringFrames)
            position = 0;
        remaining -= run;
        left += run;
        right += run;
    }
    return position;
}

int32_t CollectOutputStage::copyFromRingScaled(const float* ring, int32_t ringFrames, int32_t start, int32_t count,
                                               float* scratch, int32_t offset, int32_t channels, float gain)
{
    return transfer(ring, ringFrames, start, count, scratch, offset, channels,
                    [gain](float x, int32_t) { return x * gain; });
}

int32_t CollectOutputStage::copyFromRingWeighted(const float* ring, int32_t ringFrames, int32_t start, int32_t count,
                                                 float* scratch, int32_t offset, int32_t channels, const float* weights)
{
    return copyFromRingScaledWeighted(ring, ringFrames, start, count, scratch, offset, channels, 1.0f, weights);
}

int32_t CollectOutputStage::copyFromRingScaledWeighted(const float* ring, int32_t ringFrames, int32_t start,
                                                       int32_t count, float* scratch, int32_t offset,
                                                       int32_t channels, float gain, const float* weights)
{
    // One loop per case, with no test left inside: the tail is thousands of frames every block.
    // A gain of exactly 1.0 changes no value (x * 1.0 is x, NaN included), so it is skipped.
    // Stereo tails read through a gain table are held to the 16-bit range; one channel, or a tail
    // read without a table, goes out as the product came.
    const bool clip = channels >= 2;
    const bool scaled = gain != 1.0f;
    auto run = [&](auto value) { return transfer(ring, ringFrames, start, count, scratch, offset, channels, value); };
    if (weights == nullptr) {
        if (scaled)
            return run([gain](float x, int32_t) { return x * gain; });
        return run([](float x, int32_t) { return x; });
    }
    if (scaled)
        return clip ? run([gain, weights](float x, int32_t o) { return clipTail(x * gain * weights[o]); })
                    : run([gain, weights](float x, int32_t o) { return x * gain * weights[o]; });
    return clip ? run([weights](float x, int32_t o) { return clipTail(x * weights[o]); })
                : run([weights](float x, int32_t o) { return x * weights[o]; });
}

// --- the stage ----------------------------------------------------------------------------

bool CollectOutputStage::collectsFmRings(const Framework& framework) const
{
    const ChainContext* context = framework.chainContext();
    const bool requested = context != nullptr
        && (context->fmRingRequests[0].load(std::memory_order_relaxed)
            || context->fmRingRequests[1].load(std::memory_order_relaxed));
    return requested || fw_.hub().enabled[kFm].load(std::memory_order_relaxed);
}

float* CollectOutputStage::scratch(int c) const
{
    return fw_.deliveryBlock() + static_cast<std::size_t>(c) * kPlane;
}

const float* CollectOutputStage::curveOf(const FrameGeometry& g) const
{
    return g.windowObject != nullptr ? g.windowObject->overlapNormalisation() : nullptr;
}

void CollectOutputStage::deliverSlot(Framework& /*framework*/, const CollectedSubBlock& subBlock)
{
    if (subBlock.build == CollectBuild::Wide)
        deliverSlotWide(subBlock);
    else
        deliverSlotBaseline(subBlock);
}

// The two builds of the output work, as the collect loop has them. The build changes the
// instructions only: contraction stays off here as everywhere, so the tail weights, gains and
// clips give the same values in both.
__attribute__((flatten)) void CollectOutputStage::deliverSlotBaseline(const CollectedSubBlock& subBlock)
{
    deliverSlotBody(subBlock);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void CollectOutputStage::deliverSlotWide(const CollectedSubBlock& subBlock)
{
    deliverSlotBody(subBlock);
}
#else
// No wide build on this processor family: the baseline stands in.
void CollectOutputStage::deliverSlotWide(const CollectedSubBlock& subBlock)
{
    deliverSlotBaseline(subBlock);
}
#endif

// The sub-block is handled one of two ways, with or without the FM rings, by fmRingsActive, which
// the block set-up decides from the hub's switches and the chain context's FM ring requests. The
// processing setup's history-block state and flag-section switch play no part here: nothing of
// this stage is told to differ by them, so the stage does not read them.
inline void CollectOutputStage::deliverSlotBody(const CollectedSubBlock& subBlock)
{
    sub_ = &subBlock;
    prepareSubBlock();
    if (subBlock.fmRingsActive) {
        feedFm();
        feedFmDelays();
        measureFmFeed();
        applyFmAlternate();
        if (fw_.tiltEnabled.load(std::memory_order_relaxed))
            applyOutputTilt();
        if (figures_.fmOutputOn)
            deliverFmBlock();
    }
    feedNormal();
    feedNormalDelays();
    deliverNormalOutputs();
    runThirdOutput();
}

void CollectOutputStage::afterSlot(Framework& /*framework*/, const CollectedSubBlock& subBlock)
{
    sub_ = &subBlock;
    publishDisplayState();
}

void CollectOutputStage::prepareSubBlock()
{
    const CollectedSubBlock& sb = *sub_;
    const OutputHubState& hub = fw_.hub();
    Figures f;
    f.fmOutputOn = hub.enabled[kFm].load(std::memory_order_relaxed);
    f.normalOutputsOn =
        hub.enabled[kNormal].load(std::memory_order_relaxed) || hub.enabled[kStreaming].load(std::memory_order_relaxed);
    // The output scale is set here, with the output switches and before the deliveries, as the
    // output stage's own order gives it; an account of the collect pass that sets it after the
    // collect mutex is released gives way to the stage's order.
    fw_.returnGain.store(sb.geometry[1].frameSize == sb.geometry[0].frameSize ? 1.0f : kReturnGainResized,
                         std::memory_order_relaxed);
    // A rate below 1.0 counts as 1.0: no division by zero. A rate that is not a number passes the
    // comparison unchanged and gives a duration that is not a number, so the watchdogs' ratio is
    // not a number either and requests no restart.
    const FrameGeometry& normal = sb.geometry[2];
    f.elapsedSeconds = static_cast<float>(normal.hop) / (normal.rate < 1.0f ? 1.0f : normal.rate);
    f.outputChannels = std::min(sb.subChannels, 2);
    figures_ = f;
    if (f.fmOutputOn && hub.autoRestart[kFm].load(std::memory_order_relaxed))
        watchOutputBuffer(kFm, f.elapsedSeconds);
    if (f.normalOutputsOn && hub.autoRestart[kNormal].load(std::memory_order_relaxed))
        watchOutputBuffer(kNormal, f.elapsedSeconds);
}

void CollectOutputStage::watchOutputBuffer(int32_t kind, float elapsedSeconds)
{
    IoSlotTable* table = fw_.hub().slotTable.load(std::memory_order_acquire);
    if (table == nullptr)
        return;
    float fill = 0.0f;
    int32_t status = 0;
    (void)table->bufferFill(kind, fill, status);
    const float fill2 = fill + fill;
    // Only a device that answered for a running connection (-1, -2) is measured; any other status
    // leaves the episode as it was.
    if ((status & ~1) != -2)
        return;
    OutputHubState& hub = fw_.hub();
    const float lower = hub.restartBelow[kind].load(std::memory_order_relaxed);
    const float upper = hub.restartAbove[kind].load(std::memory_order_relaxed);
    const bool below = lower > fill2;
    const bool above = fill2 > upper && kAboveLimit > upper;
    float seconds = hub.outOfRangeSeconds[kind].load(std::memory_order_relaxed);
    float ratio = 0.0f;
    if (below || above) {
        // The episode flags keep the condition seen while no time was counted yet: normally the
        // one that began the episode.
        if (below && seconds == 0.0f)
            hub.belowLatched[kind].store(true, std::memory_order_relaxed);
        if (above && seconds == 0.0f)
            hub.aboveLatched[kind].store(true, std::memory_order_relaxed);
        seconds = seconds + elapsedSeconds;
        hub.outOfRangeSeconds[kind].store(seconds, std::memory_order_relaxed);
        ratio = seconds / (hub.appliedBufferSize[kind].load(std::memory_order_relaxed) + kRestartMargin);
    } else {
        hub.outOfRangeSeconds[kind].store(0.0f, std::memory_order_relaxed);
        hub.belowLatched[kind].store(false, std::memory_order_relaxed);
        hub.aboveLatched[kind].store(false, std::memory_order_relaxed);
    }
    if (ratio > 1.0f) {
        table->requestRestart(kind);
        hub.restartedAfterUnderflow[kind].store(hub.belowLatched[kind].load(std::memory_order_relaxed), std::memory_order_relaxed);
        hub.outOfRangeSeconds[kind].store(0.0f, std::memory_order_relaxed);
        hub.belowLatched[kind].store(false, std::memory_order_relaxed);
        hub.restartedAfterOverflow[kind].store(hub.aboveLatched[kind].load(std::memory_order_relaxed), std::memory_order_relaxed);
        hub.aboveLatched[kind].store(false, std::memory_order_relaxed);
    }
    hub.restartProgress[kind].store(ratio, std::memory_order_relaxed);
}

void CollectOutputStage::feedFm()
{
    const CollectedSubBlock& sb = *sub_;
    const FrameGeometry& g = sb.geometry[4];
    const int32_t start = fw_.collectReadPos(sb.slot, 0);
    const int32_t due = fw_.collectHop(0);
    figures_.fmDue = due;
    figures_.fmTotal =
        figures_.fmOutputOn && fw_.outputActive.load(std::memory_order_relaxed) ? g.frameSize : due;
    const float* ring = fw_.collectRing(0);
    const int32_t p = fw_.copyFromRing(ring, start, due, 0, sb.subChannels);
    const int32_t from = std::max(due, 0);
    const int32_t tail = std::clamp(figures_.fmTotal - due, 0, kPlane - from);
    fw_.copyFromRingWeighted(ring, p, tail, from, sb.subChannels, curveOf(g));
}

void CollectOutputStage::writeDelay(BlockDelayBuffer* buffer, int c, int32_t count, bool direct)
{
    if (buffer == nullptr)
        return;
    if (direct)
        buffer->writeBlockDirect(scratch(c), count);
    else
        buffer->writeBlock(scratch(c), count);
    buffer->snapshotPosition(sub_->slotIndex);
    // A full feed (the buffer's own kind of append) wakes the displays that wait on the buffer;
    // the straight copies into the normal and third outputs' histories wake no one.
    if (!direct)
        buffer->wakeDisplays();
}

void CollectOutputStage::feedFmDelays()
{
    DelayBank* bank = fw_.delayBank.load(std::memory_order_acquire);
    if (bank == nullptr)
        return;
    // The FM history takes the first channel as the main output's first history does: written
    // together, they share each interpolation of the same samples.
    if (figures_.outputChannels >= 1) {
        BlockDelayBuffer* first = bank->mainOutput(0);
        BlockDelayBuffer* fm = bank->fmOutput();
        // Either history missing (its storage could not be had): the other is written alone.
        if (first == nullptr || fm == nullptr) {
            writeDelay(first, 0, figures_.fmDue, false);
            for (int c = 1; c < figures_.outputChannels; ++c)
                writeDelay(bank->mainOutput(c), c, figures_.fmDue, false);
            writeDelay(fm, 0, figures_.fmDue, false);
            return;
        }
        first->writeBlockWithTwin(*fm, scratch(0), figures_.fmDue);
        first->snapshotPosition(sub_->slotIndex);
        first->wakeDisplays();
        for (int c = 1; c < figures_.outputChannels; ++c)
            writeDelay(bank->mainOutput(c), c, figures_.fmDue, false);
        fm->snapshotPosition(sub_->slotIndex);
        fm->wakeDisplays();
        return;
    }
    writeDelay(bank->fmOutput(), 0, figures_.fmDue, false);
}

void CollectOutputStage::measureFmFeed()
{
    MpxPowerMeter* meter = fw_.powerMeter.load(std::memory_order_acquire);
    // The switches are read where they live, now: the instance processor's own (linked to
    // framework B with the hub and setup B) and setup B's, so that a switch the block set-up or
    // the settings side has just changed counts from this sub-block on, and the latch written
    // here is the one the next block set-up takes the meter's rate from. Without the links
    // (framework B alone) its own record stands in for both.
    const FrameworkB::MeterSwitchLinks& links = fw_.meterSwitchLinks;
    MpxMeterGates& own = fw_.meterGates;
    const bool linked = links.mpxMeterOn != nullptr && links.mpxMeterAltRate != nullptr
        && links.mpxMeterAltRateLatch != nullptr && links.streamMeterBlocked != nullptr;
    std::atomic<bool>& on = linked ? *links.mpxMeterOn : own.mpxMeterOn;
    std::atomic<bool>& altRate = linked ? *links.mpxMeterAltRate : own.mpxMeterAltRate;
    std::atomic<bool>& altRateLatch = linked ? *links.mpxMeterAltRateLatch : own.mpxMeterAltRateLatch;
    std::atomic<bool>& streamBlocked = linked ? *links.streamMeterBlocked : own.streamMeterBlocked;
    if (!on.load(std::memory_order_relaxed)) {
        altRateLatch.store(altRate.load(std::memory_order_relaxed), std::memory_order_relaxed);
        if (meter != nullptr)
            meter->reset();
        return;
    }
    bool streamSelected = false;
    int32_t streamIndex = -1;
    if (const InstanceProcessingSetupB* setupB = linked ? fw_.setupBLink : nullptr) {
        streamSelected = setupB->tableBlockEnabled();
        streamIndex = setupB->tableBlockFirstEntry();
    } else {
        streamSelected = own.streamMeterSelect.load(std::memory_order_relaxed);
        streamIndex = own.streamMeterIndex.load(std::memory_order_relaxed);
    }
    if (!streamBlocked.load(std::memory_order_relaxed) && streamSelected && streamIndex >= 0) {
        figures_.meterDeferred = true;
        return;
    }
    if (meter != nullptr)
        meter->addSamples(scratch(0), figures_.fmDue);
}

void CollectOutputStage::applyFmAlternate()
{
    const CollectedSubBlock& sb = *sub_;
    int32_t& count = fw_.fmAltCount[sb.slot];
    // Mend of a fault: the flag read is framework B's fmAltReady of the slot as the collect step
    // took it before it handed the slot back, not the entry as it stands now. The hand-back comes
    // before this stage, so the slot's next block may already have copied its own flag over the
    // entry; read then, this block would switch by the next one's and take ring 1 where its own
    // alternate was not written.
    if (!sb.fmAltReady) {
        count = 0;
        return;
    }
    if (count + 1 <= 2) {
        ++count;
        return;
    }
    count = 2;
    // The final frames switch to the alternate ring; the weighted tail stays ring 0's.
    if (figures_.fmDue > 0)
        fw_.copyFromRing(fw_.collectRing(1), fw_.collectReadPos(sb.slot, 0), figures_.fmDue, 0, sb.subChannels);
}

void CollectOutputStage::applyOutputTilt()
{
    TiltFilter* filter = fw_.tiltFilter.load(std::memory_order_acquire);
    if (filter == nullptr)
        return;
    const CollectedSubBlock& sb = *sub_;
    TiltFilter& f = *filter;
    f.sampleRate = sb.geometry[4].rate;
    const float s = fw_.hub().tiltDisplayScale.load(std::memory_order_relaxed);
    f.updateCoefficients();
    const int32_t due = std::max(figures_.fmDue, 0);
    float* x0 = scratch(0);
    DelayBank* bank = fw_.delayBank.load(std::memory_order_acquire);
    BlockDelayBuffer* input = bank != nullptr ? bank->tiltInputDisplay() : nullptr;
    BlockDelayBuffer* output = bank != nullptr ? bank->tiltOutputDisplay() : nullptr;
    // The first channel, shown before and after the correction, sample by sample: each display
    // write marks its ring busy for that one sample only, so a display that swaps its storage
    // waits for one sample's write at most, and the samples written while the swap runs are
    // dropped with the position moving on. The input display also takes a value that is not finite, as the
    // collect rings keep it. The filter's simple path lets such a value through as it is, into
    // its state for the rest of the block; the coefficient update above clears a spoilt state
    // at every block, and the delivery makes the value silence.
    for (int32_t k = 0; k < due; ++k) {
        const float x = x0[k];
        if (input != nullptr)
            input->pushSample(s * x);
        const float y = f.processSample(x, 0);
        if (output != nullptr)
            output->pushSample(s * y);
        x0[k] = y;
    }
    if (input != nullptr)
        input->snapshotPosition(sb.slotIndex);
    if (output != nullptr)
        output->snapshotPosition(sb.slotIndex);
    // Each further channel of the FM feed goes through the same filter on its own channel state,
    // after the displays have their positions; nothing of it is shown. The tilt pass's own
    // account passes every staged channel of the block; the shorter accounts of the tilt filters'
    // users name the first channel only, the one the two displays show.
    for (int32_t c = 1; c < std::min(sb.subChannels, 2); ++c)
        f.processBlock(scratch(c), c, due);
}

void CollectOutputStage::deliverFmBlock()
{
    BlockDelivery* delivery = fw_.ioHub();
    if (delivery == nullptr)
        return;
    const CollectedSubBlock& sb = *sub_;
    int32_t shift = 0;
    // A geometry record's order is its rate exponent: the slot's base exponent plus 0, 1 or 2
    // for a rate factor of 1, 2 or 4, one below the base for any other (FrameGeometry::
    // fromConfiguration), so the difference is the octaves by which the FM block's rate (record
    // 4) exceeds the normal output's (record 2).
    if (fw_.hub().fmDecimation.load(std::memory_order_relaxed))
        shift = std::max(std::min(sb.geometry[4].order - sb.geometry[2].order, 2), 0);
    delivery->deliverBlock(kFm, sb.subChannels, scratch(0), figures_.fmDue, figures_.fmTotal, sb.geometry[4].hop, 0,
                           shift);
}

void CollectOutputStage::feedNormal()
{
    const CollectedSubBlock& sb = *sub_;
    const int32_t source = fw_.normalSource.load(std::memory_order_relaxed);
    const float gain = fw_.outputGain.load(std::memory_order_relaxed);
    if (source == FrameworkB::kSourceProcessed) {
        const FrameGeometry& g = sb.geometry[2];
        const int32_t due = fw_.collectHop(3);
        figures_.normalDue = due;
        figures_.normalTotal = figures_.normalOutputsOn && fw_.outputActive.load(std::memory_order_relaxed)
            ? g.frameSize
            : due;
        const float* ring = fw_.collectRing(3);
        const int32_t p = fw_.copyFromRingScaled(ring, fw_.collectReadPos(sb.slot, 3), due, 0, sb.subChannels, gain);
        const int32_t from = std::max(due, 0);
        const int32_t tail = std::clamp(figures_.normalTotal - due, 0, kPlane - from);
        fw_.copyFromRingScaledWeighted(ring, p, tail, from, sb.subChannels, gain, curveOf(g));
    } else {
        // The dry input has no overlap: no tail, and the deliveries carry no provisional frames.
        figures_.normalDue = fw_.collectHop(2);
        figures_.normalTotal = 0;
        fw_.copyFromRingScaled(fw_.inputRing(), sb.dryStart, figures_.normalDue, 0, sb.subChannels, gain);
    }
}

void CollectOutputStage::feedNormalDelays()
{
    DelayBank* bank = fw_.delayBank.load(std::memory_order_acquire);
    if (bank == nullptr)
        return;
    for (int c = 0; c < figures_.outputChannels; ++c)
        writeDelay(bank->normalOutput(c), c, figures_.normalDue, true);
    // The main output pair carries the FM output while the FM rings are gathered.
    if (!sub_->fmRingsActive) {
        for (int c = 0; c < figures_.outputChannels; ++c)
            writeDelay(bank->mainOutput(c), c, figures_.normalDue, false);
    }
}

void CollectOutputStage::deliverNormalOutputs()
{
    BlockDelivery* delivery = fw_.ioHub();
    if (!figures_.normalOutputsOn || delivery == nullptr)
        return;
    const CollectedSubBlock& sb = *sub_;
    const OutputHubState& hub = fw_.hub();
    const int32_t hop = sb.geometry[2].hop;
    // The total goes as the feed made it: a total not above the final frames (the dry input's 0)
    // tells the hub that the block has no provisional frames.
    const int32_t total = figures_.normalTotal;
    // Each switch is read again here: an output switched off during the sub-block gets nothing,
    // and the instance's hold keeps the block from the normal output. The hold is the processor's
    // restricted-I/O flag, whose own description has framework B's collect pass deliver nothing to
    // the normal output while it is set; the account of this hand-over leaves that test out, and
    // the flag's description holds. The streaming output takes the block as the normal output's
    // delivery left it.
    if (hub.enabled[kNormal].load(std::memory_order_relaxed) && !hub.normalOutputHeld.load(std::memory_order_relaxed))
        delivery->deliverBlock(kNormal, sb.subChannels, scratch(0), figures_.normalDue, total, hop, 0, 0);
    if (hub.enabled[kStreaming].load(std::memory_order_relaxed))
        delivery->deliverBlock(kStreaming, sb.subChannels, scratch(0), figures_.normalDue, total, hop, 0, 0);
}

void CollectOutputStage::runThirdOutput()
{
    const CollectedSubBlock& sb = *sub_;
    const int32_t due = fw_.collectHop(2);
    figures_.thirdOutputDue = due;
    if (due > 0) {
        fw_.copyFromRing(fw_.collectRing(2), fw_.collectReadPos(sb.slot, 2), due, 0, sb.subChannels);
        MpxPowerMeter* meter = fw_.powerMeter.load(std::memory_order_acquire);
        if (figures_.meterDeferred && meter != nullptr)
            meter->addSamples(scratch(0), due);
    }
    // With nothing due the entries still mark and record their unchanged write positions.
    DelayBank* bank = fw_.delayBank.load(std::memory_order_acquire);
    if (bank == nullptr)
        return;
    for (int c = 0; c < figures_.outputChannels; ++c)
        writeDelay(bank->thirdOutput(c), c, due, true);
}

void CollectOutputStage::publishDisplayState()
{
    ProcessingState* state = fw_.processingState.load(std::memory_order_acquire);
    DelayBank* bank = fw_.delayBank.load(std::memory_order_acquire);
    if (state == nullptr || bank == nullptr)
        return;
    const CollectedSubBlock& sb = *sub_;
    bank->fillCaptureTable(state->captureBuffers);
    int32_t auxLatency = 0;
    const ChainContext* context = fw_.chainContext();
    if (context != nullptr && context->auxStageActive.load(std::memory_order_relaxed)
        && fw_.auxStageDelayCounted.load(std::memory_order_relaxed))
        auxLatency = context->auxStageLatency.load(std::memory_order_relaxed);
    // The processing delay: the overlap tail of a block waits for the next block, and the
    // auxiliary stage delays the signal further. A rate below 1.0 counts as 1.0; one that is not
    // a number makes the delays not numbers, and the read positions then take no lag.
    const FrameGeometry& g = sb.geometry[1];
    const float delayScale = 1.0f / (g.rate < 1.0f ? 1.0f : g.rate);
    const float d = static_cast<float>(auxLatency + g.overlap) * delayScale;
    for (int k = 0; k < 6; ++k) {
        if (BlockDelayBuffer* input = bank->inputBuffers(k))
            input->setDisplayDelay(d);
    }
    const float d2 = static_cast<float>(auxLatency + g.overlap / 2) * delayScale;
    if (BlockDelayBuffer* delayed = bank->delayedChainBuffer())
        delayed->setDisplayDelay(d2);
    bank->updateReadPositions(sb.slotIndex);
}
