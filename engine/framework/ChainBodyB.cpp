#include "engine/framework/ChainBodyB.h"

#include "core/RunTimeCheckLogger.h"
#include "dsp/chain/ChainStageHost.h"
#include "dsp/chain/FftContext.h"
#include "dsp/chain/SampleSetPool.h"
#include "dsp/chain/ZidudChain.h"
#include "dsp/spectral/DftBlock.h"
#include "dsp/spectral/EmphasisCurve.h"
#include "dsp/spectral/MpxBandShaper.h"
#include "engine/framework/BlockConfiguration.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/ChainStageControl.h"
#include "engine/framework/ChainWorker.h"
#include "engine/framework/FrameGeometry.h"
#include "engine/framework/Framework.h"
#include "engine/framework/FrameworkB.h"
#include "engine/framework/SpectralGeometryWindows.h"
#include "platform/AlignedAlloc.h"
#include "platform/RealFft.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

namespace {

constexpr int32_t kStride = kBlockChannelStride;
constexpr std::size_t kPlane = ChainWorker::kPlaneFloats;
// The longest block the stages and the tone detector take.
constexpr int32_t kMaxChainFrames = 4096;

// The stage ring, pool and stage selection of framework B for one block on one thread.
class FrameworkBStageHost : public ChainStageHost {
public:
    FrameworkBStageHost(ChainContext& context, int thread, SampleSetPool* pool, const ChainBlockSettings& settings,
                        bool frameworkA)
        : context_(context), thread_(thread), pool_(pool), settings_(settings), frameworkA_(frameworkA)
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
        return ChainBodyB::stageRuns(context_.stageControl(), element, settings_);
    }
    // The cutoff and the two-pass decision of the block that entered the chain last: the block
    // set-up plans the next block's rate from the cutoff. Framework B's body stores the decision
    // into twoPassActive as the block enters (the settings display enables its separate-processing
    // read-out by multiPass, written at C/L); C/L then takes the block's own decision, not this field,
    // which a later block may have rewritten by then. Framework A's context keeps the entry value
    // as modeSixActive and has twoPassActive written at C/L (copiesDecided).
    void entered(bool twoPass, float lowpassCutoff) override
    {
        context_.effectiveCutoff.store(lowpassCutoff, std::memory_order_relaxed);
        if (frameworkA_)
            context_.modeSixActive.store(twoPass, std::memory_order_relaxed);
        else
            context_.twoPassActive.store(twoPass, std::memory_order_relaxed);
    }
    // At C/L, before its publish of 30, so the blocks store in their order: the block runs more
    // than one pass (multiPass), and in framework A's context also twoPassActive. The block's own
    // decision, never the entry value, which a later block may have rewritten by now.
    void copiesDecided(bool twoCopies) override
    {
        if (frameworkA_)
            context_.twoPassActive.store(twoCopies, std::memory_order_relaxed);
        context_.multiPass.store(twoCopies, std::memory_order_relaxed);
    }
    // At C/L, right after copiesDecided: the context's request that the block's publication of
    // 30 wait for the previous block, taken and cleared in one step.
    bool takeWaitRequest() override { return context_.clWaitRequest.exchange(false, std::memory_order_acq_rel); }
    // In the block's first output pass at C/L: the level factor the I/O exchange enters into the
    // meter history. Stored there, while the block's pass runs, not once the body has returned:
    // the exchange reads it whenever it runs, and a block held at a later hand-off (or abandoned
    // there by the framework's stop) has reported its factor already.
    void levelReported(float level) override { context_.passOneLevel.store(level, std::memory_order_relaxed); }
    // At C/L, before hand-off 34.
    void resultsReady() override { context_.publishSlotResults(thread_); }

private:
    ChainContext& context_;
    int thread_;
    SampleSetPool* pool_;
    const ChainBlockSettings& settings_;
    const bool frameworkA_;
};

} // namespace

ChainBodyB::Spectral::Spectral(bool compact) : banded(1, 1, compact ? 1 : 0) {}

namespace {

// A block handed without its slot's FFT-domain blocks (no worker's) converts to silence: the
// frames it would write are cleared, so nothing downstream reads what an earlier block left.
void convertOutputWith(DftBlock* conversion, const OutputConversion& job)
{
    if (conversion != nullptr) {
        conversion->transformOutput(job);
        return;
    }
    for (float* frames : {job.work, job.filtered}) {
        if (frames != nullptr)
            std::fill_n(frames, static_cast<std::size_t>(job.channels) * kPlane, 0.0f);
    }
}

} // namespace

const StftGeometry& ChainBodyB::Spectral::format(int g) const
{
    // Constant-initialised: the chain thread takes no guard on it.
    static constexpr StftGeometry none {};
    return records[g] != nullptr ? records[g]->format() : none;
}

ChainBodyB::ChainBodyB() = default;
ChainBodyB::ChainBodyB(bool frameworkA) : frameworkA_(frameworkA) {}
ChainBodyB::~ChainBodyB() = default;

const SpectralGeometryWindows* ChainBodyB::slotWindows(int slot, int g) const
{
    const Spectral* spectral = slots_[slot].spectral.get();
    if (spectral == nullptr)
        return nullptr;
    return spectral->records[g];
}

bool ChainBodyB::stageRuns(const ChainStageControl* control, int32_t element, const ChainBlockSettings& settings)
{
    // The stage limit holds in the blocks for which Hear and Difference are enabled; the block's
    // own settings say so, not the shared switch, which another chain thread may be setting for
    // its own block meanwhile.
    return control == nullptr || control->resolveStage(element, settings.diffListening).runs;
}

void ChainBodyB::prepareSlot(int slot)
{
    Slot& s = slots_[slot];
    if (s.window)
        return;
    s.window = allocateFloats(kStride, true);
    s.captureWeights = allocateFloats(kStride, true);
    std::fill_n(s.captureWeights.get(), kStride, 1.0f);

    auto spectral = std::make_unique<Spectral>(frameworkA_);
    spectral->frames = allocateFloats(ChainWorker::kTwoPlaneFloats, true);
    s.spectral = std::move(spectral);
}

void ChainBodyB::releaseSlot(int slot)
{
    slots_[slot].spectral.reset();
}

void ChainBodyB::equipSlot(int slot, ChainWorker& worker, DftSetupCache* /*setups*/)
{
    Spectral* sp = slots_[slot].spectral.get();
    if (sp == nullptr)
        return;
    // The slot's five FFT-domain blocks are the worker's, bound to its transform pair as it was
    // made; every block hands them to the body (ChainBlock). The records have no geometry yet:
    // the chain step's first rewrite of them (under the slot's lock) builds the windows, and
    // every later change rebuilds them. Geometry 0's window object is the banded block, which
    // works on the slot's weight tables, the worker's table set; records 1 to 4 keep the window
    // sets the worker hung on them.
    sp->banded.useTables(worker.tables.get());
    worker.geometry[0].windowObject = &sp->banded;
    for (int g = 1; g < FrameGeometry::kPerSlot; ++g)
        sp->records[g] = worker.recordWindows[g - 1].get();
}

void ChainBodyB::launched(int slot, ChainContext& context)
{
    context.setStageRunner(this);
    // A read that keeps losing its race to the publisher leaves the slot's last copy.
    context.readSettings(slots_[slot].launchedSettings);
    slots_[slot].launchedSubstitute = context.takeAnySubstitute();
}

void ChainBodyB::takeInput(ChainBlock& block)
{
    convertInput(block, block.scratch[0]);
    // The block's two result bytes start clear as its timing starts, right after this.
    Slot& s = slots_[block.slot];
    s.tapAValid = false;
    s.tapBValid = false;
}

void ChainBodyB::convertInput(ChainBlock& block, float* out)
{
    Slot& s = slots_[block.slot];
    s.settings = s.launchedSettings;
    s.substitute = s.launchedSubstitute;
    Spectral& sp = *s.spectral;
    const int32_t inFrames = std::clamp(block.config->inputBlockFrames, 0, static_cast<int32_t>(kPlane));
    const int channels = std::clamp(block.config->samplesPerFrame, 1, 2);
    // The conversion weights its frames in place: the slot's input planes are the launcher's.
    for (int c = 0; c < channels; ++c)
        std::memcpy(sp.frames.get() + c * kPlane, block.input1 + c * kPlane,
                    static_cast<std::size_t>(inFrames) * sizeof(float));
    if (block.dftBlock == nullptr) {
        // No worker's DFT block: the chain takes silence.
        std::fill_n(out, static_cast<std::size_t>(DftBlock::kMaxChannels * DftBlock::kChainStride), 0.0f);
        return;
    }
    block.dftBlock->transformFrames(sp.format(2), sp.format(1), sp.format(0), sp.frames.get(), channels, out);
}

void ChainBodyB::fillDescriptor(Slot& s, const FrameGeometry& g, SampleSetPool* pool)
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
    d.overlapAdd = g.windowObject;
    d.samplePool = pool;
    d.hop = d.frames - d.overlap;
    d.windowSet = &s.windowSet;
    d.substituteInput = s.substitute;
    s.windowSet.outputWindow = s.window.get();
    s.windowSet.captureWindow = s.captureWeights.get();
    // The block's frames carry the chain geometry's window, and the tone is shaped by it too, so
    // that with the output's synthesis window the blocks add up to a steady tone. The captures
    // take the frames' overlapping parts back to the signal by the softened inverse of that
    // window before they cross-fade one frame into the next. Both come from the block's
    // overlap-add block, the geometry's window object (the slot's banded block).
    const StftTableSet* tables = d.overlapAdd != nullptr ? d.overlapAdd->tables() : nullptr;
    if (d.frames > 0 && tables != nullptr && tables->ready() && tables->cachedFrameLength() == d.frames
        && tables->cachedOverlap() == d.overlap) {
        s.windowSet.outputWindow = tables->window();
        s.windowSet.captureWindow = tables->softWindowInv();
        return;
    }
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
    // The block and its two taps are the slot's work buffers 0, 2 and 3; the input step cleared
    // both bytes, the context's operation clears the second once more as it starts.
    block.context->runChainB(block.slot, block.scratch[0], block.scratch[2], &s.tapAValid, block.scratch[3],
                             &s.tapBValid, block.label);
}

void ChainBodyB::runStagesOf(ChainContext& context, int slot, int32_t frames, int channels, float* samples,
                             float* tapA, bool* tapAValid, float* tapB, bool* tapBValid, const char** stageLabel)
{
    StageBuffers buffers;
    buffers.samples = samples;
    buffers.tapA = tapA;
    buffers.tapB = tapB;
    buffers.tapAValid = tapAValid;
    buffers.tapBValid = tapBValid;
    runStages(context, slot, *context.slotBlockDescriptors[slot], context.threadPool(slot), frames, channels, buffers,
              stageLabel);
}

void ChainBodyB::runStages(ChainContext& context, int slotIndex, const FrameGeometry& g0, SampleSetPool* pool,
                           int32_t frames, int channels, const StageBuffers& buffers, const char** label)
{
    Slot& s = slots_[slotIndex];
    fillDescriptor(s, g0, pool);

    // The slot's FFT work pairs: the first context of the first pair goes to the low-pass passes,
    // the first of the second pair to the RDS sender.
    ZidudSlot slot;
    slot.fftContext = context.firstFftWork[slotIndex][0];
    slot.spareFftContext = context.secondFftWork[slotIndex][0];
    slot.passLowpass = context.clLowpass1[slotIndex].get();
    slot.overallLowpass = context.clLowpass2[slotIndex].get();
    slot.diffMonitor = context.diffMonitors[slotIndex].get();
    constexpr int kSkipBytes = static_cast<int>(std::size(ChainBlockSettings{}.slotSkip));
    slot.skip = slotIndex >= 0 && slotIndex < kSkipBytes && s.settings.slotSkip[slotIndex];

    ZidudBlock zb;
    zb.samples = buffers.samples;
    zb.tapA = buffers.tapA;
    zb.tapB = buffers.tapB;
    zb.frames = std::clamp(frames, 0, s.descriptor.frames);
    // The buffers hold two channels, so more never reach the stages; a block without channels
    // runs with none (its sweeps touch nothing, its noise draws add nothing, nothing is copied).
    // The block's own count goes along for the mid/side choice, which only a stereo pair takes.
    zb.channelCount = std::clamp(channels, 0, 2);
    zb.ownChannelCount = std::max(channels, 0);
    zb.descriptor = &s.descriptor;
    zb.ringEntry = context.blockSlot(slotIndex);
    zb.stageText = label;

    const ZidudShared& shared = context.zidudShared();
    // Without a sender the stage RUREZ is skipped; said once, not at every block.
    if (shared.rurezSender == nullptr && !senderMissingReported_.exchange(true, std::memory_order_relaxed))
        assert_log(false, "rurezSender != NULL");
    FrameworkBStageHost host(context, slotIndex, pool, s.settings, frameworkA_);
    ZidudChain chain(host, shared, slot, s.settings, zb);
    chain.run();
    *buffers.tapAValid = zb.tapAValid;
    *buffers.tapBValid = zb.tapBValid;
}

OutputConversion ChainBodyB::outputJob(ChainBlock& block, int ring, const float* input)
{
    Spectral& sp = *slots_[block.slot].spectral;
    OutputConversion job;
    job.chain = &sp.format(0);
    job.middle = &sp.format(1);
    job.scaledChain = &sp.format(3);
    job.output = &sp.format(ring < 2 ? 4 : 2);
    job.input = input;
    job.work = block.outputs[ring];
    job.channels = std::clamp(block.config->samplesPerFrame, 1, 2);
    return job;
}

void ChainBodyB::convertOutput(ChainBlock& block, int ring, const float* input)
{
    convertOutputWith(block.mpxBlocks[ring], outputJob(block, ring, input));
}

void ChainBodyB::writeOutputs(ChainBlock& block)
{
    Slot& s = slots_[block.slot];
    const int channels = std::clamp(block.config->samplesPerFrame, 1, 2);
    // Framework B's band shaper and emphasis curves, which every chain slot shares, are touched
    // only before the block is marked done, so blocks use them one at a time and in order.
    auto* framework = dynamic_cast<FrameworkB*>(block.framework);
    EmphasisCurve* curves[2] = {framework != nullptr ? framework->firstCurve() : nullptr,
                                framework != nullptr ? framework->secondCurve() : nullptr};
    // Every block leaves its two time constants in the curves, also one whose composite call
    // takes no emphasis: the curves always hold the newest block's.
    for (int i = 0; i < 2; ++i) {
        if (curves[i] != nullptr)
            curves[i]->timeConstant = block.timeConstants[i];
    }
    // The composite call runs in every block, whether or not the collect step takes the FM rings
    // (an FM ring request or the FM output on): its conversion, and the band shaper and emphasis
    // curves it runs, carry state from block to block, which follows the signal so that the rings
    // are right from the first block that is wanted.
    // The composite call: the block itself into the FM rings, with the shared treatments.
    MpxBandShaper* shaper = framework != nullptr ? framework->bandShaper() : nullptr;
    const bool bandShape = block.bandShape && shaper != nullptr;
    const bool emphasis = block.emphasis && curves[0] != nullptr && curves[1] != nullptr;
    OutputConversion job = outputJob(block, 0, block.scratch[0]);
    if (framework != nullptr)
        job.inputGain = framework->compositeGain;
    // Composite mode: the power-of-two pass ahead of the length change, single-channel frames
    // at four times the rate and the test tone.
    job.composite = block.composite;
    if (bandShape || emphasis) {
        // With a treatment on, ring 1 takes the treated frames (the alternate output), both
        // channels of them.
        job.filtered = block.outputs[1];
        job.bandShape = bandShape;
        job.bandShaper = shaper;
        job.emphasis = emphasis;
        job.emphasisA = curves[0];
        job.emphasisB = curves[1];
    }
    convertOutputWith(block.mpxBlocks[0], job);
    if (!(bandShape || emphasis)) {
        // Without one, ring 1 carries the plain frames of ring 0. The collect step adds the
        // slot's ring-1 buffer into ring 1 for every block whose FM rings it takes, and each
        // block's frames there are the overlap the next block adds onto: left unwritten, the
        // buffer would still hold an earlier block's frames, which would be added in out of
        // time, and the first block with a treatment on would find them under its overlap.
        const auto frames = static_cast<std::size_t>(std::clamp(block.geometry[4].frameSize, 0,
                                                                static_cast<int32_t>(kPlane)));
        for (int c = 0; c < channels; ++c)
            std::memcpy(block.outputs[1] + c * kPlane, block.outputs[0] + c * kPlane, frames * sizeof(float));
    }
    // The rest uses only the slot's own blocks: the next block may finish meanwhile. Ring 3 takes
    // the first tap when the stages marked it valid, ring 2 the second, each else the block.
    block.publishDone();
    convertOutput(block, 3, s.tapAValid ? block.scratch[2] : block.scratch[0]);
    convertOutput(block, 2, s.tapBValid ? block.scratch[3] : block.scratch[0]);
}
