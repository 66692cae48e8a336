#include "engine/framework/ChainBodyB.h"

#include "app/util/RunTimeCheckLogger.h"
#include "dsp/chain/ChainStageHost.h"
#include "dsp/chain/ZidudChain.h"
#include "engine/framework/BlockConfiguration.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/ChainStageControl.h"
#include "engine/framework/ChainWorker.h"
#include "engine/framework/FrameGeometry.h"
#include "engine/framework/SampleSetPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr int32_t kStride = kBlockChannelStride;
constexpr std::size_t kPlane = ChainWorker::kPlaneFloats;
// The second tap is a larger buffer of its own, addressed with the block's channel stride.
constexpr std::size_t kTapBFloats = 50176;
// The longest block the stages and the tone detector take.
constexpr int32_t kMaxChainFrames = 4096;

// The stage ring, pool and stage selection of framework B for one block on one thread.
class FrameworkBStageHost : public ChainStageHost {
public:
    FrameworkBStageHost(ChainContext& context, int thread, SampleSetPool* pool, const ChainBlockSettings& settings)
        : context_(context), thread_(thread), pool_(pool), settings_(settings)
    {
    }
    void handOff(int32_t stage) override { context_.waitThenPublish(thread_, stage); }
    void publish(int32_t stage) override { context_.publishStage(thread_, stage); }
    float* claimSet(const char* name) override { return pool_ != nullptr ? claim_ss(pool_, name) : nullptr; }
    void releaseSet(float* set) override
    {
        if (set != nullptr && pool_ != nullptr)
            release_ss(pool_, set);
    }
    bool stageRuns(int32_t element) override
    {
        return ChainBodyB::stageRuns(context_.stageControl, element, settings_);
    }

private:
    ChainContext& context_;
    int thread_;
    SampleSetPool* pool_;
    const ChainBlockSettings& settings_;
};

// Brings one channel of from (inFrames) to outFrames: a copy when the lengths agree, the mean of
// each group of samples when the input is a whole multiple, else linear interpolation.
void convertLength(const float* from, int32_t inFrames, float* to, int32_t outFrames)
{
    if (outFrames <= 0)
        return;
    if (inFrames <= 0) {
        std::memset(to, 0, static_cast<std::size_t>(outFrames) * sizeof(float));
        return;
    }
    if (inFrames == outFrames) {
        std::memcpy(to, from, static_cast<std::size_t>(outFrames) * sizeof(float));
        return;
    }
    if (inFrames % outFrames == 0) {
        const int32_t d = inFrames / outFrames;
        const float scale = 1.0f / static_cast<float>(d);
        for (int32_t i = 0; i < outFrames; ++i) {
            float sum = 0.0f;
            for (int32_t k = 0; k < d; ++k)
                sum += from[i * d + k];
            to[i] = sum * scale;
        }
        return;
    }
    const double step = static_cast<double>(inFrames) / static_cast<double>(outFrames);
    for (int32_t i = 0; i < outFrames; ++i) {
        const double p = i * step;
        const auto a = static_cast<int32_t>(p);
        const int32_t b = std::min(a + 1, inFrames - 1);
        const auto t = static_cast<float>(p - a);
        to[i] = from[a] + (from[b] - from[a]) * t;
    }
}

} // namespace

bool ChainBodyB::stageRuns(const ChainStageControl* control, int32_t element, const ChainBlockSettings& settings)
{
    // The stage limit holds in the blocks that listen to the difference signal; the block's own
    // settings say so, not the shared switch, which another chain thread may be setting for its
    // own block meanwhile.
    return control == nullptr || control->resolveStage(element, settings.diffListening).runs;
}

void ChainBodyB::prepareSlot(int slot)
{
    Slot& s = slots_[slot];
    if (s.samples)
        return;
    s.samples = allocateFloats(2 * kStride, true);
    s.tapA = allocateFloats(2 * kStride, true);
    s.tapB = allocateFloats(kTapBFloats, true);
    s.window = allocateFloats(kStride, true);
    s.captureWeights = allocateFloats(kStride, true);
    std::fill_n(s.captureWeights.get(), kStride, 1.0f);
}

void ChainBodyB::launched(int slot, ChainContext& context)
{
    // A read that keeps losing its race to the publisher leaves the slot's last copy.
    context.readSettings(slots_[slot].launchedSettings);
}

void ChainBodyB::takeInput(ChainBlock& block)
{
    Slot& s = slots_[block.slot];
    s.settings = s.launchedSettings;
    const FrameGeometry& chain = block.geometry[1];
    const int32_t frames = chain.frameSize > 0 && chain.frameSize <= kMaxChainFrames ? chain.frameSize : 0;
    const int32_t inFrames = std::clamp(block.config->inputBlockFrames, 0, static_cast<int32_t>(kPlane));
    const int32_t channels = std::clamp(block.config->samplesPerFrame, 1, 2);
    for (int c = 0; c < channels; ++c)
        convertLength(block.input1 + c * kPlane, inFrames, s.samples.get() + c * kStride, frames);
}

void ChainBodyB::fillDescriptor(Slot& s, const FrameGeometry& g)
{
    BlockDescriptor& d = s.descriptor;
    const bool fits = g.frameSize > 0 && g.frameSize <= kMaxChainFrames && g.order >= 1 && g.order <= 12;
    d.frames = fits ? g.frameSize : 0;
    d.overlap = fits ? std::clamp(g.overlap, 0, g.frameSize) : 0;
    d.overlapCopy = d.overlap;
    d.order = fits ? g.order : 0;
    d.sampleRate = g.rate > 0.0f ? g.rate : 48000.0f;
    d.overlapRatio = d.frames > 0 ? 2.0f * static_cast<float>(d.overlap) / static_cast<float>(d.frames) : 0.0f;
    d.overlapsHalf = 2 * d.overlap > d.frames;
    d.hop = d.frames - d.overlap;
    d.outputWindow = s.window.get();
    d.captureWindow = s.captureWeights.get();
    if (d.frames == s.windowFrames && d.overlap == s.windowOverlap)
        return;
    // The tone fades in over the overlap and out over the last overlap, so that consecutive
    // blocks added at their hop give a steady tone; with more than half the block shared, the
    // block's new frames alone carry it.
    const int32_t n = d.frames;
    const int32_t o = d.overlap;
    float* w = s.window.get();
    if (2 * o <= n) {
        for (int32_t i = 0; i < n; ++i) {
            float v = 1.0f;
            if (i < o) {
                const double x = std::sin(std::numbers::pi * (i + 0.5) / (2.0 * o));
                v = static_cast<float>(x * x);
            } else if (i >= n - o) {
                const double x = std::cos(std::numbers::pi * (i - (n - o) + 0.5) / (2.0 * o));
                v = static_cast<float>(x * x);
            }
            w[i] = v;
        }
    } else {
        for (int32_t i = 0; i < n; ++i)
            w[i] = i < o ? 0.0f : 1.0f;
    }
    s.windowFrames = n;
    s.windowOverlap = o;
}

void ChainBodyB::process(ChainBlock& block)
{
    Slot& s = slots_[block.slot];
    ChainContext& context = *block.context;
    fillDescriptor(s, block.geometry[1]);

    ZidudSlot slot;
    ChainContext::SlotStorage& storage = context.slotStorage(block.slot);
    slot.fftContext.scratchArea = storage.scratch.get();
    slot.fftContext.transformWork = reinterpret_cast<float*>(storage.workA.get());
    slot.spareFftContext.transformWork = reinterpret_cast<float*>(storage.workC.get());
    slot.passLowpass = storage.clLowpass1.get();
    slot.overallLowpass = storage.clLowpass2.get();
    slot.diffMonitor = &s.diffMonitor;

    ZidudBlock zb;
    zb.samples = s.samples.get();
    zb.tapA = s.tapA.get();
    zb.tapB = s.tapB.get();
    zb.frames = s.descriptor.frames;
    zb.channelCount = std::clamp(block.config->samplesPerFrame, 1, 2);
    zb.descriptor = &s.descriptor;
    zb.ringEntry = context.blockSlot(block.slot);
    zb.stageText = block.label;

    const ZidudShared& shared = context.zidudShared();
    // Without a sender the stage RUREZ is skipped; said once, not at every block.
    if (shared.rurezSender == nullptr && !senderMissingReported_.exchange(true, std::memory_order_relaxed))
        assert_log(false, "rurezSender != NULL");
    // The shared switch shows the limit of the block that started last.
    if (context.stageControl != nullptr)
        context.stageControl->setLimitActive(s.settings.diffListening);
    FrameworkBStageHost host(context, block.slot, block.pool, s.settings);
    ZidudChain chain(host, shared, slot, s.settings, zb);
    const ZidudResults results = chain.run();
    s.tapAValid = zb.tapAValid;
    s.tapBValid = zb.tapBValid;

    context.effectiveCutoff.store(results.lastLowpassCutoff, std::memory_order_relaxed);
    context.twoPassActive.store(results.twoPass, std::memory_order_relaxed);
    context.multiPass.store(results.multiPass, std::memory_order_relaxed);
    if (results.outputShareSet)
        context.passOneLevel.store(results.outputShare, std::memory_order_relaxed);
}

void ChainBodyB::writeOutputs(ChainBlock& block)
{
    const Slot& s = slots_[block.slot];
    const int32_t frames = s.descriptor.frames;
    const int channels = std::clamp(block.config->samplesPerFrame, 1, 2);
    for (int k = block.fmRingsWanted ? 0 : 2; k < 4; ++k) {
        const FrameGeometry& g = block.geometry[k < 2 ? 4 : 2];
        const int32_t outFrames = std::clamp<int32_t>(g.frameSize, 0, static_cast<int32_t>(kPlane));
        const bool firstTap = k % 2 == 0;
        const float* source = firstTap ? (s.tapAValid ? s.tapA.get() : s.samples.get())
                                       : (s.tapBValid ? s.tapB.get() : s.samples.get());
        for (int c = 0; c < channels; ++c)
            convertLength(source + c * kStride, frames, block.outputs[k] + c * kPlane, outFrames);
    }
}
