#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

#include "dsp/chain/FftContext.h"
#include "dsp/chain/FftLowpass.h"
#include "dsp/spectral/EmphasisCurve.h"
#include "dsp/spectral/MpxBandShaper.h"
#include "dsp/spectral/TableBlock.h"
#include "engine/framework/AlignedBuffer.h"
#include "engine/framework/BlockConfiguration.h"
#include "engine/framework/ChainBodyB.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/ChainStageControl.h"
#include "engine/framework/ChainWorker.h"
#include "engine/framework/CollectOutputs.h"
#include "engine/framework/FrameGeometry.h"
#include "engine/framework/FrameworkB.h"
#include "platform/AlignedAlloc.h"
#include "platform/RealFft.h"
#include "tests/engine/framework/FrameworkFixture.h"
#include "tests/engine/framework/WaitForTransforms.h"

namespace {

// The chain worker's four work buffers, which the framework hands every block it runs.
struct WorkBuffers {
    AlignedFloats buffers[4] = {allocateFloats(ChainWorker::kScratchFloats, true),
                                allocateFloats(ChainWorker::kScratchFloats, true),
                                allocateFloats(ChainWorker::kScratchFloats, true),
                                allocateFloats(ChainWorker::kScratchFloats, true)};
    void handTo(ChainBlock& block) const
    {
        for (int k = 0; k < 4; ++k)
            block.scratch[k] = buffers[k].get();
    }
};

// What the chain step gives the context for the slot's block before the body runs it: the slot's
// stage-0 geometry record, its frames, its pool and the block's channels.
void giveContextTheBlock(ChainContext& c, const ChainBlock& block)
{
    c.slotBlockDescriptors[block.slot] = &block.geometry[0];
    c.slotBlockFrames[block.slot] = block.geometry[0].frameSize;
    c.setThreadPool(block.slot, block.pool);
    c.channelCount.store(block.config->samplesPerFrame);
}

// The settings a block runs with are those published when it was launched, not those the
// snapshot side published while it waited for its chain thread.
TEST(ChainBodyB, ABlockKeepsTheSettingsItWasLaunchedWith)
{
    auto context = ChainContext::forFrameworkA(nullptr);
    ChainBodyB body;
    body.prepareSlot(1);

    ChainBlockSettings first;
    first.processMode = 3;
    first.prEtcGain = 2.0f;
    first.bandLimit.cutoffHz = 15000.0f;
    context->publishSettings(first);
    body.launched(1, *context);
    ChainBlockSettings later;
    later.processMode = 5;
    later.processingOff = true;
    context->publishSettings(later);

    BlockConfiguration config;
    config.inputBlockFrames = 0;
    FrameGeometry geometry[FrameGeometry::kPerSlot];
    AlignedFloats input = allocateFloats(ChainWorker::kTwoPlaneFloats, true);
    WorkBuffers work;
    ChainBlock block;
    block.context = context.get();
    block.slot = 1;
    block.config = &config;
    block.geometry = geometry;
    block.input1 = input.get();
    block.input2 = input.get();
    work.handTo(block);
    body.takeInput(block);

    const ChainBlockSettings& running = body.slotSettings(1);
    EXPECT_EQ(running.processMode, 3);
    EXPECT_FALSE(running.processingOff);
    EXPECT_EQ(running.prEtcGain, 2.0f);
    EXPECT_EQ(running.bandLimit.cutoffHz, 15000.0f);

    // The next launch takes the newer record.
    body.launched(1, *context);
    body.takeInput(block);
    EXPECT_EQ(body.slotSettings(1).processMode, 5);
}

// Framework B's body works in the slot's work buffers, as framework A's does: the block in buffer
// 0, its first tap in buffer 2 (filled with two output copies, untouched with one), and ring 3
// takes the tap the block was marked in.
TEST(ChainBodyB, TheBlockAndItsTapsAreTheSlotsWorkBuffers)
{
    auto context = ChainContext::forFrameworkB(nullptr);
    ChainContext& c = *context;
    c.initFrameworkB({});
    ChainBodyB body;
    body.prepareSlot(0);
    ChainWorker worker;
    body.equipSlot(0, worker, nullptr);
    // The slot's path sources (the framework's, in a running program).
    AlignedFloats pathSources[4];
    for (AlignedFloats& source : pathSources)
        source = allocateFloats(ChainWorker::kTwoPlaneFloats, true);
    const BlockConfiguration config = smallBlocks(256);
    FrameGeometry next[FrameGeometry::kPerSlot];
    FrameGeometry::fromConfiguration(config, next);
    FrameGeometry::assign(worker.geometry, next);
    const int32_t frames = worker.geometry[0].frameSize;
    for (int ch = 0; ch < 2; ++ch)
        for (int32_t i = 0; i < config.inputBlockFrames; ++i)
            worker.input1[ch * ChainWorker::kPlaneFloats + i] = 1000.0f * std::sin(0.05f * static_cast<float>(i + ch));
    const char* label = nullptr;
    bool done = false;
    ChainBlock block;
    block.context = &c;
    block.slot = 0;
    block.config = &config;
    block.geometry = worker.geometry;
    block.input1 = worker.input1.get();
    block.input2 = worker.input2.get();
    for (int k = 0; k < 4; ++k) {
        block.outputs[k] = pathSources[k].get();
        block.scratch[k] = worker.scratch[k].get();
    }
    block.pool = worker.pool.get();
    block.transform = worker.transform();
    block.dftBlock = worker.dftBlock.get();
    for (int k = 0; k < 4; ++k)
        block.mpxBlocks[k] = worker.mpxBlocks[k].get();
    block.label = &label;
    block.doneFlag = &done;
    int entry = 0;
    for (const int32_t mode : {6, 1}) {
        SCOPED_TRACE(mode);
        ChainBlockSettings settings;
        settings.processMode = mode;
        c.publishSettings(settings);
        body.launched(0, c);
        worker.pool->reset();
        c.setBlockSlot(0, entry);
        c.publishStage(0, 1);
        std::fill_n(worker.scratch[0].get(), ChainWorker::kScratchFloats, 0.0f);
        std::fill_n(worker.scratch[2].get(), ChainWorker::kScratchFloats, -5.0f);
        body.takeInput(block);
        giveContextTheBlock(c, block);
        EXPECT_NE(worker.scratch[0][10], 0.0f) << "the input conversion writes buffer 0";
        body.process(block);
        EXPECT_EQ(body.slotTapAValid(0), mode == 6);
        bool tapFilled = true;
        for (int32_t i = 0; i < frames; ++i)
            tapFilled = tapFilled && worker.scratch[2][i] != -5.0f;
        EXPECT_EQ(tapFilled, mode == 6) << "the first tap is buffer 2";
        done = false;
        body.writeOutputs(block);
        EXPECT_TRUE(done);
        entry = (entry + 1) % c.ringSize();
    }
}

// The body hands the stages at most the two channels its buffers hold, but the mid/side output
// follows the block's own count: a block of three channels is no stereo pair and stays as it is.
TEST(ChainBodyB, MidAndSideFollowTheBlocksOwnChannelCount)
{
    auto context = ChainContext::forFrameworkB(nullptr);
    ChainContext& c = *context;
    c.initFrameworkB({});
    ChainBodyB body;
    body.prepareSlot(0);
    ChainWorker worker;
    body.equipSlot(0, worker, nullptr);
    const BlockConfiguration config = smallBlocks(256);
    FrameGeometry next[FrameGeometry::kPerSlot];
    FrameGeometry::fromConfiguration(config, next);
    FrameGeometry::assign(worker.geometry, next);
    const int32_t frames = worker.geometry[0].frameSize;
    const char* label = nullptr;
    ChainBlock block;
    block.context = &c;
    block.slot = 0;
    block.config = &config;
    block.geometry = worker.geometry;
    block.input1 = worker.input1.get();
    block.input2 = worker.input2.get();
    for (int k = 0; k < 4; ++k)
        block.scratch[k] = worker.scratch[k].get();
    block.pool = worker.pool.get();
    block.label = &label;
    ChainBlockSettings settings;
    settings.processMode = 1;
    settings.midSideOutput = true;
    c.publishSettings(settings);
    const struct {
        int32_t channels;
        float left, right;
    } cases[] = {{2, 0.75f, 0.25f}, {3, 1.0f, 0.5f}};
    int entry = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.channels);
        body.launched(0, c);
        worker.pool->reset();
        c.setBlockSlot(0, entry);
        c.publishStage(0, 1);
        body.takeInput(block);
        giveContextTheBlock(c, block);
        c.channelCount.store(k.channels);
        // The block buffer: two channels, each half of the work buffer.
        constexpr std::size_t kChannelStride = ChainWorker::kScratchFloats / 2;
        float* samples = worker.scratch[0].get();
        std::fill_n(samples, frames, 1.0f);
        std::fill_n(samples + kChannelStride, frames, 0.5f);
        body.process(block);
        EXPECT_NEAR(samples[0], k.left, 1e-6f);
        EXPECT_NEAR(samples[kChannelStride], k.right, 1e-6f);
        c.publishStage(0, ChainContext::kStageDone);
        entry = (entry + 1) % c.ringSize();
    }
}

// Framework B's block is the chain context's operation: it clears the second tap's byte at its
// start and leaves the first to the stages; it runs the launched body's stages (the body gives
// itself as it launches the block) to END over the buffers it is handed, and the first byte is
// the block's pass decision.
TEST(ChainBodyB, TheContextsBlockClearsTheSecondTapByteAndRunsTheLaunchedBody)
{
    auto context = ChainContext::forFrameworkB(nullptr);
    ChainContext& c = *context;
    WorkBuffers work;
    const char* label = "Zidud_OZ PC IN";
    bool tapAValid = true;
    bool tapBValid = true;

    ChainBodyB body;
    body.prepareSlot(0);
    BlockConfiguration config;
    config.inputBlockFrames = 0;
    FrameGeometry geometry[FrameGeometry::kPerSlot];
    AlignedFloats input = allocateFloats(ChainWorker::kTwoPlaneFloats, true);
    ChainBlock block;
    block.context = &c;
    block.slot = 0;
    block.config = &config;
    block.geometry = geometry;
    block.input1 = input.get();
    block.input2 = input.get();
    work.handTo(block);
    int ring = 0;
    for (const int32_t mode : {6, 1}) {
        SCOPED_TRACE(mode);
        ChainBlockSettings settings;
        settings.processMode = mode;
        c.publishSettings(settings);
        body.launched(0, c);
        body.takeInput(block);
        giveContextTheBlock(c, block);
        c.setBlockSlot(0, ring);
        c.publishStage(0, 1);
        tapAValid = mode != 6;
        tapBValid = true;
        c.runChainB(0, work.buffers[0].get(), work.buffers[2].get(), &tapAValid, work.buffers[3].get(), &tapBValid,
                    &label);
        EXPECT_EQ(tapAValid, mode == 6);
        EXPECT_FALSE(tapBValid);
        EXPECT_STREQ(label, "Zidud_OZ PC END");
        EXPECT_EQ(c.stageCounter(ring), 35);
        c.publishStage(0, ChainContext::kStageDone);
        ring = (ring + 1) % c.ringSize();
    }
}

// At C/L a block publishes its slot's results: lastResultA takes the slot's slotResultA and
// lastResultB the first of the slot's slotResultB pair, whichever slot ran last.
TEST(ChainBodyB, ABlockPublishesItsSlotsResultsAtTheOutputStage)
{
    auto context = ChainContext::forFrameworkB(nullptr);
    ChainBodyB body;
    ChainContext& c = *context;
    for (int slot = 0; slot < ChainContext::kMaxSlots; ++slot) {
        c.slotResultA[slot].store(0x1000u + static_cast<uint32_t>(slot));
        c.slotResultB[slot][0].store(0x2000u + static_cast<uint32_t>(slot));
        c.slotResultB[slot][1].store(0x3000u + static_cast<uint32_t>(slot));
    }
    BlockConfiguration config;
    config.inputBlockFrames = 0;
    FrameGeometry geometry[FrameGeometry::kPerSlot];
    AlignedFloats input = allocateFloats(ChainWorker::kTwoPlaneFloats, true);
    WorkBuffers work;
    int ring = 0;
    for (const int slot : {3, 5, 0}) {
        body.prepareSlot(slot);
        body.launched(slot, c);
        ChainBlock block;
        block.context = &c;
        block.slot = slot;
        block.config = &config;
        block.geometry = geometry;
        block.input1 = input.get();
        block.input2 = input.get();
        work.handTo(block);
        body.takeInput(block);
        giveContextTheBlock(c, block);
        c.setBlockSlot(slot, ring);
        body.process(block);
        c.publishStage(slot, ChainContext::kStageDone);
        ring = (ring + 1) % c.ringSize();
        EXPECT_EQ(c.lastResultA.load(), 0x1000u + static_cast<uint32_t>(slot)) << "slot " << slot;
        EXPECT_EQ(c.lastResultB.load(), 0x2000u + static_cast<uint32_t>(slot)) << "slot " << slot;
    }
}

// A block states its two-pass decision in twoPassActive as it enters the chain, and at C/L,
// before its publish of 30, that it runs more than one pass (multiPass); framework B's body
// writes no mode-six value. The blocks run one after the other on one context; a stand-in
// predecessor holds each block at a chosen hand-off (14: just past the entry, 34: the end of C/L,
// 99: none), where the framework's stop abandons it, so the values read are those the blocks left
// up to that hand-off: a block held at 14 has stated its decision and left the previous block's
// multiPass standing.
TEST(ChainBodyB, ThePassStateIsStatedAtEntryAndAtTheEndOfTheOutputStage)
{
    auto context = ChainContext::forFrameworkB(nullptr);
    ChainContext& c = *context;
    ChainBodyB body;
    BlockConfiguration config;
    config.inputBlockFrames = 0;
    FrameGeometry geometry[FrameGeometry::kPerSlot];
    AlignedFloats input = allocateFloats(ChainWorker::kTwoPlaneFloats, true);
    WorkBuffers work;
    constexpr int kStandIn = 6;
    c.requestStageStop();
    struct Case {
        int32_t mode;
        bool processingOff, dualOutputAllowed;
        int32_t heldAt;
        bool twoPass, multiPass;
    };
    const Case cases[] = {
        {1, false, false, ChainContext::kStageDone, false, false},
        {1, true, false, 14, true, false},
        {6, false, false, 34, true, true},
        {1, false, false, 14, false, true},
        {4, false, false, 34, false, false},
        {4, false, true, ChainContext::kStageDone, true, true},
        {4, false, true, 14, true, true},
        {5, false, false, 14, false, true},
    };
    int slot = 0;
    int ring = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << " off " << k.processingOff << " allowed "
                                        << k.dualOutputAllowed << " held at " << k.heldAt);
        ChainBlockSettings settings;
        settings.processMode = k.mode;
        settings.processingOff = k.processingOff;
        settings.dualOutputAllowed = k.dualOutputAllowed;
        c.publishSettings(settings);
        c.setBlockSlot(kStandIn, ring);
        c.publishStage(kStandIn, k.heldAt);
        body.prepareSlot(slot);
        body.launched(slot, c);
        ChainBlock block;
        block.context = &c;
        block.slot = slot;
        block.config = &config;
        block.geometry = geometry;
        block.input1 = input.get();
        block.input2 = input.get();
        work.handTo(block);
        body.takeInput(block);
        giveContextTheBlock(c, block);
        c.setBlockSlot(slot, ring + 1);
        c.publishStage(slot, 1);
        if (k.heldAt == ChainContext::kStageDone) {
            body.process(block);
        } else {
            EXPECT_THROW(body.process(block), ChainStopped);
            EXPECT_EQ(c.stageCounter(ring + 1), k.heldAt == 14 ? 1 : 30) << "held at the hand-off";
        }
        EXPECT_EQ(c.twoPassActive.load(), k.twoPass);
        EXPECT_EQ(c.multiPass.load(), k.multiPass);
        EXPECT_FALSE(c.modeSixActive.load());
        slot = (slot + 1) % kStandIn;
        ring = (ring + 2) % c.ringSize();
    }
}

// C/L's publication of 30 never waits for the previous block in framework B's context, which
// leaves the wait request as it stands; in framework A's it waits only while the context's wait
// request is set, and every block clears the request there. A stand-in predecessor stands at 30,
// so the block passes hand-off 29; when its 30 waits the framework's stop abandons it there (29
// the last it published), otherwise 30 goes out at once and the block is held at 34.
TEST(ChainBodyB, ClPublishesThirtyInFrameworkBAndWaitsInFrameworkAOnlyOnTheContextsRequest)
{
    for (bool frameworkB : {true, false}) {
        auto context = frameworkB ? ChainContext::forFrameworkB(nullptr) : ChainContext::forFrameworkA(nullptr);
        ChainContext& c = *context;
        if (frameworkB)
            c.initFrameworkB({});
        else
            c.initFrameworkA({});
        ChainBodyB body;
        BlockConfiguration config;
        config.inputBlockFrames = 0;
        FrameGeometry geometry[FrameGeometry::kPerSlot];
        AlignedFloats input = allocateFloats(ChainWorker::kTwoPlaneFloats, true);
        WorkBuffers work;
        constexpr int kStandIn = 6;
        c.requestStageStop();
        c.publishSettings(ChainBlockSettings{});
        int ring = 0;
        for (bool requested : {true, false}) {
            SCOPED_TRACE(testing::Message() << "framework B " << frameworkB << " requested " << requested);
            c.setBlockSlot(kStandIn, ring);
            c.publishStage(kStandIn, 30);
            body.prepareSlot(0);
            body.launched(0, c);
            ChainBlock block;
            block.context = &c;
            block.slot = 0;
            block.config = &config;
            block.geometry = geometry;
            block.input1 = input.get();
            block.input2 = input.get();
            work.handTo(block);
            body.takeInput(block);
            giveContextTheBlock(c, block);
            c.setBlockSlot(0, ring + 1);
            c.publishStage(0, 1);
            c.clWaitRequest.store(requested);
            EXPECT_THROW(body.process(block), ChainStopped);
            EXPECT_EQ(c.stageCounter(ring + 1), !frameworkB && requested ? 29 : 30);
            EXPECT_EQ(c.clWaitRequest.load(), frameworkB && requested);
            ring = (ring + 2) % c.ringSize();
        }
    }
}

// The first output pass of C/L stores the block's level factor into the context as it runs: a
// block that a stand-in predecessor holds at hand-off 34 (where the framework's stop abandons
// it) has stored 1 - levelOffset already (1 while two copies in modes 4 and 5 are allowed); one
// held at 14 has not reached C/L, and the factor before it stands.
TEST(ChainBodyB, TheFirstOutputPassStoresTheLevelFactorBeforeHandOff34)
{
    auto context = ChainContext::forFrameworkB(nullptr);
    ChainContext& c = *context;
    ChainBodyB body;
    BlockConfiguration config;
    config.inputBlockFrames = 0;
    FrameGeometry geometry[FrameGeometry::kPerSlot];
    AlignedFloats input = allocateFloats(ChainWorker::kTwoPlaneFloats, true);
    WorkBuffers work;
    constexpr int kStandIn = 6;
    c.requestStageStop();
    struct Case {
        float offset;
        bool dualOutputAllowed;
        int32_t heldAt;
        float level;
    };
    const Case cases[] = {
        {0.25f, false, 34, 0.75f},
        {0.25f, true, 34, 1.0f},
        {0.1f, false, 14, 0.5f},
        {0.1f, false, ChainContext::kStageDone, 0.9f},
    };
    int ring = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << k.offset << " allowed " << k.dualOutputAllowed << " held at "
                                        << k.heldAt);
        c.passOneLevel.store(0.5f);
        ChainBlockSettings settings;
        settings.processMode = 1;
        settings.levelOffset = k.offset;
        settings.dualOutputAllowed = k.dualOutputAllowed;
        c.publishSettings(settings);
        c.setBlockSlot(kStandIn, ring);
        c.publishStage(kStandIn, k.heldAt);
        body.prepareSlot(0);
        body.launched(0, c);
        ChainBlock block;
        block.context = &c;
        block.slot = 0;
        block.config = &config;
        block.geometry = geometry;
        block.input1 = input.get();
        block.input2 = input.get();
        work.handTo(block);
        body.takeInput(block);
        giveContextTheBlock(c, block);
        c.setBlockSlot(0, ring + 1);
        c.publishStage(0, 1);
        if (k.heldAt == ChainContext::kStageDone)
            body.process(block);
        else
            EXPECT_THROW(body.process(block), ChainStopped);
        EXPECT_FLOAT_EQ(c.passOneLevel.load(), k.level);
        ring = (ring + 2) % c.ringSize();
    }
}

// The stage limit holds in the blocks for which Hear and Difference are enabled, by the block's
// own settings: another thread's block setting the shared switch changes nothing.
TEST(ChainBodyB, TheStageLimitHoldsOnlyInBlocksWithHearAndDifferenceEnabled)
{
    ChainStageControl control;
    control.stageLimit = 40;
    ChainBlockSettings listening;
    listening.diffListening = true;
    const ChainBlockSettings plain;
    struct Case {
        int32_t element;
        bool listeningRuns;
    };
    for (const Case c : {Case{34, true}, Case{40, true}, Case{56, false}, Case{61, false}, Case{63, false}}) {
        for (bool shared : {false, true}) {
            control.setLimitActive(shared);
            EXPECT_EQ(ChainBodyB::stageRuns(&control, c.element, listening), c.listeningRuns) << c.element;
            EXPECT_TRUE(ChainBodyB::stageRuns(&control, c.element, plain)) << c.element;
        }
    }
    EXPECT_TRUE(ChainBodyB::stageRuns(nullptr, 63, listening)) << "no selection: everything runs";
}

// The collect step's view of the four rings: the second channel of every sub-block's new frames.
class RingRecorder : public CollectOutputs {
public:
    explicit RingRecorder(bool fmRings = true) : fmRings_(fmRings)
    {
        for (auto& r : rings_)
            r.reserve(4 * 48000);
    }
    bool collectsFmRings(const Framework&) const override { return fmRings_; }
    void deliverSlot(Framework& framework, const CollectedSubBlock& sb) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int k = 0; k < 4; ++k) {
            const float* ring = framework.collectRing(k);
            int32_t p = framework.collectReadPos(sb.slot, k);
            for (int32_t i = 0; i < framework.collectHop(k); ++i) {
                rings_[k].push_back(ring[2 * static_cast<std::size_t>(p) + 1]);
                if (++p >= framework.ringFrames())
                    p = 0;
            }
        }
    }
    // The root mean square of the last `frames` frames of ring k (-1 when it has fewer).
    double rms(int k, std::size_t frames)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::vector<float>& r = rings_[k];
        if (r.size() < frames)
            return -1.0;
        double sum = 0.0;
        for (std::size_t i = r.size() - frames; i < r.size(); ++i)
            sum += static_cast<double>(r[i]) * r[i];
        return std::sqrt(sum / static_cast<double>(frames));
    }

private:
    bool fmRings_;
    std::mutex mutex_;
    std::vector<float> rings_[4];
};

// One tone (10000 at 1000 Hz, the same on both channels) for a second at 48 kHz, as whole
// blocks of 4096 frames with half of each overlapping the next.
constexpr double kAmplitude = 10000.0;

BlockConfiguration toneBlocks()
{
    BlockConfiguration c = smallBlocks(4096);
    c.order = 12;
    return c;
}

void submitTone(FrameworkB& framework)
{
    const float side[2] = {0.0f, 0.0f};
    for (int t = 0; t < 48000; ++t) {
        const auto v = static_cast<float>(kAmplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * t / 48000.0));
        float frame[2] = {v, v};
        ASSERT_FALSE(framework.submitFrames(frame, side));
    }
}

// The chain step's output blocks take their sources as the chain body leaves them: the FM rings
// the block itself, ring 3 the first tap that the stages marked valid, ring 2 the block while
// the second tap is not valid. Two passes in mode 6 with the mid/side output make them differ:
// the first pass turns the block (the same tone on both channels) into mid and side, so its
// second channel falls silent, while the first tap keeps the tone on both.
TEST(ChainBodyB, EachRingTakesTheBlockOrTheTapItsOutputBlockIsGiven)
{
    RealFft::acquireTables();
    {
        ChainBodyB body;
        RingRecorder recorder;
        FrameworkRig rig(&body, nullptr, &recorder);
        rig.context->initFrameworkB({});
        ChainBlockSettings settings;
        settings.processMode = 6;
        settings.midSideOutput = true;
        rig.context->publishSettings(settings);
        const BlockConfiguration c = toneBlocks();
        ASSERT_TRUE(waitForTransforms(*rig.framework, c));
        ASSERT_TRUE(rig.framework->setRequestedConfig(c));
        ASSERT_NO_FATAL_FAILURE(submitTone(*rig.framework));
        rig.framework->stop();
        EXPECT_TRUE(body.slotTapAValid(0));
        EXPECT_FALSE(body.slotTapBValid(0));
        const std::size_t n = 12000;
        const double tone = kAmplitude / std::sqrt(2.0);
        EXPECT_LT(recorder.rms(0, n), 0.01 * tone) << "ring 0: the block, its side channel";
        EXPECT_LT(recorder.rms(1, n), 0.01 * tone) << "ring 1: the same frames";
        EXPECT_NEAR(recorder.rms(3, n), tone, 0.02 * tone) << "ring 3: the first tap";
        EXPECT_LT(recorder.rms(2, n), 0.01 * tone) << "ring 2: the block (no second tap)";
    }
    RealFft::releaseTables();
}

// Chain body B that notes, block by block, whether its output step wrote the first ring's buffer.
class ProbedBodyB : public ChainBodyB {
public:
    void writeOutputs(ChainBlock& block) override
    {
        constexpr float kMark = 12345.0f;
        block.outputs[0][1] = kMark;
        ChainBodyB::writeOutputs(block);
        if (block.outputs[0][1] != kMark)
            firstRingWritten.store(true);
    }
    std::atomic<bool> firstRingWritten{false};
};

// The composite conversion into the first rings runs in every block, whether or not the collect
// step takes them and whatever the FM and AM cutoffs, so that its state follows the signal also
// while nobody collects those rings.
TEST(ChainBodyB, TheCompositeConversionRunsInEveryBlock)
{
    RealFft::acquireTables();
    const struct {
        bool fmRings, fmCutoff, amCutoff;
    } cases[] = {
        {true, false, false},
        {true, true, true},
        {false, true, false},
        {false, false, true},
        {false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rings " << c.fmRings << " FM " << c.fmCutoff << " AM " << c.amCutoff);
        ProbedBodyB body;
        RingRecorder recorder(c.fmRings);
        FrameworkRig rig(&body, nullptr, &recorder);
        rig.context->initFrameworkB({});
        ChainBlockSettings settings;
        settings.processMode = 1;
        settings.cutoff2Used = c.fmCutoff;
        settings.cutoff3Used = c.amCutoff;
        rig.context->publishSettings(settings);
        const BlockConfiguration config = toneBlocks();
        ASSERT_TRUE(waitForTransforms(*rig.framework, config));
        ASSERT_TRUE(rig.framework->setRequestedConfig(config));
        ASSERT_NO_FATAL_FAILURE(submitTone(*rig.framework));
        rig.framework->stop();
        EXPECT_TRUE(body.firstRingWritten.load());
        const std::size_t n = 12000;
        const double tone = kAmplitude / std::sqrt(2.0);
        if (c.fmRings) {
            EXPECT_NEAR(recorder.rms(0, n), tone, 0.02 * tone) << "ring 0 carries the block";
        }
        EXPECT_NEAR(recorder.rms(2, n), tone, 0.02 * tone) << "ring 2 carries the block in every case";
    }
    RealFft::releaseTables();
}

// The composite call takes framework B's composite gain, 1.0 in a fresh framework: the FM rings
// carry the block times that gain, the rings of the other outputs the block as it is.
TEST(ChainBodyB, TheCompositeCallScalesTheFmRingsByTheFrameworksCompositeGain)
{
    RealFft::acquireTables();
    for (const float gain : {1.0f, 0.5f}) {
        SCOPED_TRACE(testing::Message() << "gain " << gain);
        ChainBodyB body;
        RingRecorder recorder(true);
        FrameworkRig rig(&body, nullptr, &recorder);
        EXPECT_EQ(rig.framework->compositeGain, 1.0f);
        rig.framework->compositeGain = gain;
        const double expected = gain;
        rig.context->initFrameworkB({});
        ChainBlockSettings settings;
        settings.processMode = 1;
        rig.context->publishSettings(settings);
        const BlockConfiguration config = toneBlocks();
        ASSERT_TRUE(waitForTransforms(*rig.framework, config));
        ASSERT_TRUE(rig.framework->setRequestedConfig(config));
        ASSERT_NO_FATAL_FAILURE(submitTone(*rig.framework));
        rig.framework->stop();
        const std::size_t n = 12000;
        const double tone = kAmplitude / std::sqrt(2.0);
        EXPECT_NEAR(recorder.rms(0, n), expected * tone, 0.02 * tone) << "ring 0";
        EXPECT_NEAR(recorder.rms(1, n), expected * tone, 0.02 * tone) << "ring 1";
        EXPECT_NEAR(recorder.rms(2, n), tone, 0.02 * tone) << "ring 2";
        EXPECT_NEAR(recorder.rms(3, n), tone, 0.02 * tone) << "ring 3";
    }
    RealFft::releaseTables();
}

// Every block gives framework B's two emphasis curves the block's two time constants, also while
// the composite call leaves the emphasis out or does not run at all.
TEST(ChainBodyB, EveryBlockGivesTheEmphasisCurvesItsTimeConstants)
{
    RealFft::acquireTables();
    for (const bool fmRings : {true, false}) {
        SCOPED_TRACE(testing::Message() << "FM rings " << fmRings);
        ChainBodyB body;
        RingRecorder recorder(fmRings);
        FrameworkRig rig(&body, nullptr, &recorder);
        const MpxBandSettings shaping;
        TableBlock emphasis;
        rig.framework->createBlocks(FftContext{}, &shaping, &emphasis, 0);
        ASSERT_NE(rig.framework->firstCurve(), nullptr);
        ASSERT_NE(rig.framework->secondCurve(), nullptr);
        rig.framework->chainOptionValueA = 50.0f;
        rig.framework->chainOptionValueB = 75.0f;
        rig.context->initFrameworkB({});
        ChainBlockSettings settings;
        settings.processMode = 1;
        rig.context->publishSettings(settings);
        const BlockConfiguration config = toneBlocks();
        ASSERT_TRUE(waitForTransforms(*rig.framework, config));
        ASSERT_TRUE(rig.framework->setRequestedConfig(config));
        ASSERT_NO_FATAL_FAILURE(submitTone(*rig.framework));
        rig.framework->stop();
        EXPECT_EQ(rig.framework->firstCurve()->timeConstant, 50.0f);
        EXPECT_EQ(rig.framework->secondCurve()->timeConstant, 75.0f);
    }
    RealFft::releaseTables();
}

// The slot's five FFT-domain blocks work in the slot's transform pair, each with the low-pass
// block it keeps its spectrum in: built with order -14 and one extra and one frame buffer.
TEST(ChainBodyB, TheSlotsConversionsWorkInTheSlotsTransformPairWithTheirOwnLowpass)
{
    RealFft::acquireTables();
    {
        ChainBodyB body;
        FrameworkRig rig(&body);
        rig.context->initFrameworkB({});
        BlockConfiguration c = smallBlocks(256);
        ASSERT_TRUE(waitForTransforms(*rig.framework, c));
        ASSERT_TRUE(rig.framework->setRequestedConfig(c));
        ASSERT_TRUE(rig.feedRamp(0, 2048));
        rig.framework->stop();
        const FftContext pair = rig.framework->slotTransform(0);
        ASSERT_NE(pair.scratchArea, nullptr);
        ASSERT_NE(pair.transformWork, nullptr);
        for (int k = 0; k < 5; ++k) {
            const DftBlock* block = rig.framework->slotConversion(0, k);
            ASSERT_NE(block, nullptr) << k;
            EXPECT_EQ(block->scratchArea, pair.scratchArea) << k;
            EXPECT_EQ(block->transformWork, pair.transformWork) << k;
            const FftLowpass* lowpass = block->lowpass();
            ASSERT_NE(lowpass, nullptr) << k;
            EXPECT_EQ(lowpass->extraBufferCount, 1) << k;
            EXPECT_EQ(lowpass->frameBufferCount, 1) << k;
            EXPECT_NE(lowpass->extraBuffer, nullptr) << k;
            EXPECT_NE(lowpass->frameBuffers[0], nullptr) << k;
            EXPECT_EQ(lowpass->frameBuffers[1], nullptr) << k;
            EXPECT_EQ(lowpass->spectrum, nullptr) << "no buffers of its own step";
            EXPECT_EQ(lowpass->inputHalf, nullptr);
        }
    }
    RealFft::releaseTables();
}

// The stages of a block see the slot's own sample-set pool in the descriptor, as they see the
// block's geometry, its overlap ratio, its overlap-add block and the window set
// taken from that block there: blocks through the framework's chain step on each of two slots.
TEST(ChainBodyB, TheDescriptorNamesTheSlotsPoolAndTheBlocksGeometry)
{
    RealFft::acquireTables();
    {
        ChainBodyB body;
        // Before a slot's first block its record holds -1 for every number.
        for (int slot = 0; slot < ChainContext::kMaxSlots; ++slot) {
            const BlockDescriptor& d = body.slotDescriptor(slot);
            EXPECT_EQ(d.frames, -1) << "slot " << slot;
            EXPECT_EQ(d.overlap, -1) << "slot " << slot;
            EXPECT_EQ(d.overlapCopy, -1) << "slot " << slot;
            EXPECT_EQ(d.overlapRatio, -1.0f) << "slot " << slot;
            EXPECT_EQ(d.order, -1) << "slot " << slot;
            EXPECT_EQ(d.sampleRate, -1.0f) << "slot " << slot;
            EXPECT_EQ(d.hop, -1) << "slot " << slot;
            EXPECT_EQ(d.samplePool, nullptr) << "slot " << slot;
        }
        FrameworkRig rig(&body);
        rig.context->initFrameworkB({});
        ASSERT_TRUE(rig.framework->prepareSlots(2));
        rig.framework->setThreadsInUse(2);
        BlockConfiguration c = smallBlocks(256);
        ASSERT_TRUE(waitForTransforms(*rig.framework, c));
        ASSERT_TRUE(rig.framework->setRequestedConfig(c));
        ASSERT_TRUE(rig.feedRamp(0, 4096));
        rig.framework->stop();
        int ran = 0;
        for (int slot = 0; slot < ChainContext::kMaxSlots; ++slot) {
            const SampleSetPool* pool = rig.context->threadPool(slot);
            if (pool == nullptr)
                continue;
            ++ran;
            const BlockDescriptor& d = body.slotDescriptor(slot);
            EXPECT_EQ(d.samplePool, pool) << "slot " << slot;
            EXPECT_EQ(d.frames, 256) << "slot " << slot;
            EXPECT_EQ(d.hop, d.frames - d.overlap) << "slot " << slot;
            EXPECT_EQ(d.overlap, 128) << "slot " << slot;
            EXPECT_EQ(d.overlapRatio, 1.0f) << "slot " << slot << ": 2 x 128 / 256";
            // The block's overlap-add block is its chain geometry's window object, and the
            // block's window is that object's.
            const SpectralGeometryWindows* windows = body.slotWindows(slot, 0);
            ASSERT_NE(windows, nullptr) << "slot " << slot;
            EXPECT_EQ(d.overlapAdd, windows) << "slot " << slot;
            ASSERT_NE(windows->tables(), nullptr) << "slot " << slot;
            ASSERT_NE(d.windowSet, nullptr) << "slot " << slot;
            EXPECT_EQ(d.windowSet->outputWindow, windows->tables()->window()) << "slot " << slot;
            EXPECT_EQ(d.windowSet->captureWindow, windows->tables()->softWindowInv()) << "slot " << slot;
        }
        EXPECT_GE(ran, 2) << "blocks on more than one slot";
    }
    RealFft::releaseTables();
}

// A slot whose weight-table set cannot be had says so with the set's size and still runs: its
// worker is made without it, and its blocks take the slot's own tone window and capture weights
// of 1.
TEST(ChainBodyB, ASlotWhoseTableSetCannotBeHadRunsWithoutIt)
{
    const std::string message = "Memory allocation of size " + std::to_string(sizeof(StftTableSet)) + " failed.\n";
    // Which of a worker's allocations is its table set's: the first of the set's size.
    struct Search {
        long calls = 0;
        long tableSet = -1;
    } search;
    fail_aligned_allocation_after(-1);
    observe_aligned_allocations(
        [](std::size_t size, void*, void* context) {
            auto& s = *static_cast<Search*>(context);
            if (size == sizeof(StftTableSet) && s.tableSet < 0)
                s.tableSet = s.calls;
            ++s.calls;
        },
        &search);
    {
        ChainWorker whole(false);
    }
    observe_aligned_allocations(nullptr, nullptr);
    ASSERT_GE(search.tableSet, 0) << "no allocation of the table set itself";

    RealFft::acquireTables();
    {
        ChainBodyB body;
        FrameworkRig rig(&body);
        rig.context->initFrameworkB({});
        // Slot 1's preparation makes its worker, which allocates the slot's four path sources
        // as well, before its pool and table set; the table set fails.
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(search.tableSet + Framework::kRings);
        const bool prepared = rig.framework->prepareSlots(2);
        fail_aligned_allocation_after(-1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), message);
        ASSERT_TRUE(prepared);
        EXPECT_EQ(rig.framework->slotTableSet(1), nullptr);
        ASSERT_NE(body.slotWindows(1, 0), nullptr);
        EXPECT_EQ(body.slotWindows(1, 0)->tables(), nullptr) << "the banded block works on no tables";
        EXPECT_NE(rig.framework->slotTableSet(0), nullptr);
        rig.framework->setThreadsInUse(2);
        BlockConfiguration c = smallBlocks(256);
        ASSERT_TRUE(waitForTransforms(*rig.framework, c));
        ASSERT_TRUE(rig.framework->setRequestedConfig(c));
        ASSERT_TRUE(rig.feedRamp(0, 4096));
        rig.framework->stop();
        const BlockDescriptor& d = body.slotDescriptor(1);
        ASSERT_EQ(d.frames, 256);
        ASSERT_NE(d.windowSet, nullptr);
        ASSERT_NE(d.windowSet->captureWindow, nullptr);
        for (int32_t i = 0; i < d.frames; ++i)
            ASSERT_EQ(d.windowSet->captureWindow[i], 1.0f) << i;
    }
    RealFft::releaseTables();
}

} // namespace
