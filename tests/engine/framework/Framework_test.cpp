#include "core/MessageChannel.h"
#include "core/TextOutbox.h"
#include "dsp/chain/DiffMonitor.h"
#include "engine/framework/ChainBody.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/ChainFrameBlock.h"
#include "engine/framework/ChainStageControl.h"
#include "engine/framework/CollectOutputs.h"
#include "engine/framework/FrameworkA.h"
#include "engine/framework/FrameworkB.h"
#include "engine/instance/InstanceProcessingSetupB.h"
#include "engine/framework/NormalOutputCollect.h"
#include "engine/framework/PassThroughBody.h"
#include "engine/framework/TimingStats.h"
#include "platform/AlignedAlloc.h"
#include "platform/PerfCounter.h"
#include "tests/engine/framework/FrameworkFixture.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Delivered frame p of a ramp that starts at 1 (input frame i carries i + 1): the pass-through
// chain and the collect step put input frame p - half back at ring frame p, zeros before it.
void expectRampDelivered(const RecordingDelivery& delivery, std::size_t frames, int32_t half)
{
    ASSERT_GE(delivery.frames(), frames);
    for (std::size_t p = 0; p < frames; ++p) {
        const float expected = p < static_cast<std::size_t>(half) ? 0.0f : static_cast<float>(p - half + 1);
        ASSERT_EQ(delivery.left()[p], expected) << "left frame " << p;
        ASSERT_EQ(delivery.right()[p], -expected) << "right frame " << p;
    }
}

// The returned frames of the block entry are the input, delayed: once they start, every frame is
// the one after the frame before it.
void expectDelayedRamp(const std::vector<float>& returned)
{
    std::size_t start = 0;
    while (start < returned.size() / 2 && returned[2 * start] == 0.0f)
        ++start;
    ASSERT_LT(start, returned.size() / 2) << "nothing came back";
    EXPECT_EQ(returned[2 * start], 1.0f);
    for (std::size_t t = start; t < returned.size() / 2; ++t) {
        ASSERT_EQ(returned[2 * t], static_cast<float>(t - start + 1)) << "frame " << t;
        ASSERT_EQ(returned[2 * t + 1], -static_cast<float>(t - start + 1)) << "frame " << t;
    }
}

struct ThreadCase {
    int threads;
};

class BlockOrder : public ::testing::TestWithParam<ThreadCase> {};

TEST_P(BlockOrder, BlocksLeaveInSubmissionOrder)
{
    RecordingDelivery delivery;
    FrameworkRig rig(nullptr, &delivery);
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(rig.framework->prepareSlots(GetParam().threads));
    rig.framework->setThreadsInUse(GetParam().threads);
    std::vector<float> returned;
    ASSERT_TRUE(rig.feedRamp(1, 128 * 200, &returned));
    rig.framework->stop();
    expectDelayedRamp(returned);
    // With chain threads the last blocks may still be in flight at the stop.
    expectRampDelivered(delivery, 128 * (200 - 8), 128);
    EXPECT_EQ(rig.framework->launches(), 200);
}

INSTANTIATE_TEST_SUITE_P(ChainThreads, BlockOrder,
                         ::testing::Values(ThreadCase{0}, ThreadCase{1}, ThreadCase{3}, ThreadCase{7}),
                         [](const auto& info) { return "Threads" + std::to_string(info.param.threads); });

// Notes the framework's gathered-frame count each time a block runs.
class GatheredAtProcess : public PassThroughBody {
public:
    void process(ChainBlock& block) override
    {
        PassThroughBody::process(block);
        if (framework != nullptr && blocks < kBlocks)
            gathered[blocks++] = framework->fillCount();
    }
    static constexpr int kBlocks = 4;
    const Framework* framework = nullptr;
    int32_t gathered[kBlocks] = {};
    int blocks = 0;
};

// Without chain threads the launcher runs the block on the submitting thread first and clears
// the gathered frames after it: the block runs while its hop still counts as gathered.
TEST(FrameworkB, AnInlineBlockRunsBeforeTheGatheredFramesAreCleared)
{
    GatheredAtProcess body;
    FrameworkRig rig(&body);
    body.framework = rig.framework.get();
    rig.framework->setThreadsInUse(0);
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(rig.feedRamp(0, 128 * 3));
    ASSERT_EQ(body.blocks, 3);
    for (int b = 0; b < body.blocks; ++b)
        EXPECT_EQ(body.gathered[b], 128) << "block " << b;
    EXPECT_EQ(rig.framework->fillCount(), 0);
    EXPECT_EQ(rig.framework->nextSlot(), 0);
}

TEST(FrameworkB, DefaultsLaunchEvery8192FramesAndOneThreadWaitsForItsBlock)
{
    RecordingDelivery delivery;
    FrameworkRig rig(nullptr, &delivery);
    EXPECT_TRUE(rig.framework->slotReady(0)) << "slot 0's worker exists from construction";
    EXPECT_FALSE(rig.framework->slotReady(1));
    ASSERT_TRUE(rig.feedRamp(1, 8191));
    EXPECT_EQ(rig.framework->launches(), 0);
    ASSERT_TRUE(rig.feedRamp(8192, 1));
    EXPECT_EQ(rig.framework->launches(), 1);
    EXPECT_EQ(rig.framework->collectWritePos(3), 8192);
    // The submit that launched returned only after that block was collected; the collect thread
    // hands the slot back before it delivers, so the delivery itself may follow a moment later.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (delivery.blocks() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(delivery.blocks(), 1);
    EXPECT_EQ(rig.framework->slotBlockStart(0), 175616 - 8192) << "the block is the newest 16,384 frames";
    EXPECT_FALSE(rig.framework->slotReady(1)) << "one chain thread never builds another worker";
}

// Before every block the chain step gives the slot's FFT-frame block of the chain body the
// slot's sample-set pool, the block's channel count and the chain geometry's frame size.
TEST(FrameworkB, TheChainStepGivesTheSlotsFrameBlockItsPoolAndTheBlocksShape)
{
    FrameworkRig rig;
    const ChainFrameBlock* block = rig.context->slotStorage(0).frameBlock.get();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->pool, nullptr) << "before the slot's first block";
    EXPECT_EQ(block->frameSize, 0);
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256, 1)));
    ASSERT_TRUE(rig.feedRamp(1, 128 * 8));
    rig.framework->stop();
    ASSERT_GE(rig.framework->launches(), 1);
    EXPECT_NE(block->pool, nullptr);
    EXPECT_EQ(block->pool, rig.context->threadPool(0)) << "the slot's own pool";
    EXPECT_EQ(block->channelCount, 1);
    EXPECT_EQ(block->frameSize, 256);
    EXPECT_EQ(block->frameSize, rig.framework->slotGeometry(0)[0].frameSize);
    const DiffMonitor* monitor = rig.context->diffMonitors[0].get();
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->pool, rig.context->threadPool(0)) << "the monitor takes the slot's pool too";
    EXPECT_EQ(monitor->heldSet, nullptr);
}

// Before every block the chain step copies the slot's stage-0 geometry and the block's shape into
// the chain context, and hands the context's frame flag to the slot's frame block.
TEST(FrameworkB, TheChainStepCopiesTheBlocksGeometryIntoTheContext)
{
    FrameworkRig rig;
    ChainContext& c = *rig.context;
    EXPECT_TRUE(c.frameFlag);
    EXPECT_FALSE(c.overlapMismatch.load());
    EXPECT_EQ(c.slotBlockFrames[0], 0);
    c.frameFlag = false;
    const InstanceProcessingSetupB::Owner setup = InstanceProcessingSetupB::create();
    setup->modeFlag.store(true);
    c.initFrameworkB({.setupB = setup.get()});
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256, 1)));
    ASSERT_TRUE(rig.feedRamp(1, 128 * 8));
    rig.framework->stop();
    ASSERT_GE(rig.framework->launches(), 1);
    const FrameGeometry& g0 = rig.framework->slotGeometry(0)[0];
    EXPECT_EQ(c.slotShapeKey[0], 8);
    EXPECT_EQ(c.slotBlockFrames[0], 256);
    EXPECT_EQ(c.slotOverlapFrames[0], 128);
    EXPECT_EQ(c.slotOverlapFrames2[0], 128);
    EXPECT_EQ(c.slotHopFrames[0], 128);
    EXPECT_FALSE(c.overlapMismatch.load());
    EXPECT_EQ(c.frameCount[0], 256);
    EXPECT_EQ(c.channelCount.load(), 1);
    EXPECT_EQ(c.slotBlockDescriptors[0], &g0);
    EXPECT_FALSE(c.slotStorage(0).frameBlock->modeFlag) << "the context's frame flag";
    EXPECT_FALSE(setup->modeFlag.load()) << "processing setup B's mode byte takes the frame flag too";
}

// A body that marks its block done in the chain, and then leaves another stage at the block's
// ring position in its output step.
class EarlyDoneBody : public PassThroughBody {
public:
    void process(ChainBlock& block) override
    {
        PassThroughBody::process(block);
        block.publishDone();
    }
    void writeOutputs(ChainBlock& block) override
    {
        PassThroughBody::writeOutputs(block);
        block.context->publishStage(block.slot, 50);
    }
};

// After the body's outputs the chain step marks the block done once more, also when the body
// marked it already: its ring position ends at 99 and its predecessor's at 0.
TEST(FrameworkB, TheChainStepMarksABlockDoneOnceMoreAfterItsOutputs)
{
    EarlyDoneBody body;
    FrameworkRig rig(&body);
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(rig.feedRamp(1, 128));
    rig.framework->stop();
    ASSERT_EQ(rig.framework->launches(), 1);
    EXPECT_EQ(rig.context->stageCounter(0), 99);
    EXPECT_EQ(rig.context->stageCounter(7), 0);
}

// Before every block the chain step switches the stage limit by the context's Hear and Difference
// flag, whatever the switch held before and whatever the body does with it.
TEST(FrameworkB, TheChainStepSwitchesTheStageLimitByTheContextsHearAndDifferenceFlag)
{
    for (const bool listening : {false, true}) {
        FrameworkRig rig;
        const InstanceProcessingSetupB::Owner setup = InstanceProcessingSetupB::create();
        ChainStageControl& control = setup->stageControl;
        control.setLimitActive(!listening);
        rig.context->initFrameworkB({.setupB = setup.get()});
        ChainBlockSettings settings;
        settings.diffListening = listening;
        rig.context->publishSettings(settings);
        ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256, 1)));
        ASSERT_TRUE(rig.feedRamp(1, 128 * 8));
        rig.framework->stop();
        ASSERT_GE(rig.framework->launches(), 1);
        EXPECT_EQ(control.limitIsActive(), listening) << "listening " << listening;
    }
}

TEST(FrameworkB, ThreeThreadsRotateOverSlotsPreparedBeforehand)
{
    FrameworkRig rig;
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(rig.framework->prepareSlots(3));
    EXPECT_EQ(rig.framework->slotsPrepared(), 3);
    EXPECT_TRUE(rig.framework->slotReady(2));
    EXPECT_FALSE(rig.framework->slotReady(3)) << "no slot beyond the count asked for";
    rig.framework->setThreadsInUse(3);
    std::vector<int> slots;
    for (int block = 0; block < 5; ++block) {
        ASSERT_TRUE(rig.feedRamp(0, 128));
        slots.push_back(rig.framework->nextSlot());
    }
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 0, 1, 2}));
    EXPECT_FALSE(rig.framework->slotReady(3));
    EXPECT_EQ(rig.framework->slotSequence(0), 3) << "sequence numbers run on modulo 8";
}

TEST(FrameworkB, ARaisedThreadCountIsBuiltOffTheSubmittingThreadAndJoinsTheRotationReady)
{
    // The user raises the thread count while audio runs: the submitting thread goes on with the
    // slots it has, never building one (several MB and a thread each), and the rotation widens
    // once the set-up thread has handed the new slots over.
    RecordingDelivery delivery;
    FrameworkRig rig(nullptr, &delivery);
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    rig.framework->setThreadsInUse(1);
    ASSERT_TRUE(rig.feedRamp(1, 128 * 8));
    int64_t next = 1 + 128 * 8;
    HeapCallCounter submitting;
    rig.framework->setThreadsInUse(7);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (rig.framework->slotsInUse() < 7 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(rig.feedRamp(next, 128));
        next += 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(rig.feedRamp(next, 128 * 16));
    next += 128 * 16;
    const HeapCalls calls = submitting.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_EQ(rig.framework->slotsInUse(), 7);
    EXPECT_EQ(rig.framework->slotsPrepared(), 7);
    rig.framework->stop();
    // No gap and no repeat while the rotation widened (as far as the recording holds).
    expectRampDelivered(delivery, std::min(static_cast<std::size_t>(next - 1 - 128 * 8), delivery.left().size()), 128);
}

TEST(FrameworkB, ALowerThreadCountTakesEffectWhenTheRotationIsBackAtSlotZero)
{
    FrameworkRig rig;
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(rig.framework->prepareSlots(3));
    rig.framework->setThreadsInUse(3);
    ASSERT_TRUE(rig.feedRamp(0, 128));
    ASSERT_EQ(rig.framework->nextSlot(), 1);
    rig.framework->setThreadsInUse(1);
    std::vector<int> slots;
    for (int block = 0; block < 4; ++block) {
        ASSERT_TRUE(rig.feedRamp(0, 128));
        slots.push_back(rig.framework->nextSlot());
    }
    EXPECT_EQ(slots, (std::vector<int>{2, 0, 0, 0}));
}

TEST(FrameworkB, SwitchingToInlineAndBackKeepsTheOrder)
{
    RecordingDelivery delivery;
    FrameworkRig rig(nullptr, &delivery);
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    int64_t next = 1;
    for (int threads : {3, 0, 2, 0, 1, 3}) {
        ASSERT_TRUE(rig.framework->prepareSlots(threads));
        rig.framework->setThreadsInUse(threads);
        ASSERT_TRUE(rig.feedRamp(next, 128 * 12));
        next += 128 * 12;
    }
    rig.framework->stop();
    // The returned frames' delay follows the number of blocks in flight; the delivered stream has
    // no gap and no repeat across the switches.
    expectRampDelivered(delivery, 128 * (6 * 12 - 8), 128);
}

TEST(FrameworkB, AWiderRotationHandsBackSilenceNeverOlderFrames)
{
    // Slots 1 and 2 keep the positions of their blocks from the first three-thread spell; when
    // the rotation widens again they have no new block yet, and reading those positions would
    // hand back frames from long ago (and read frames the collect thread may be rewriting).
    FrameworkRig rig;
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    std::vector<float> returned;
    int64_t next = 1;
    for (int threads : {3, 1, 3, 0, 2, 3}) {
        ASSERT_TRUE(rig.framework->prepareSlots(threads));
        rig.framework->setThreadsInUse(threads);
        ASSERT_TRUE(rig.feedRamp(next, 128 * 12, &returned));
        next += 128 * 12;
    }
    float last = 0.0f;
    std::size_t sounding = 0;
    for (std::size_t t = 0; t < returned.size() / 2; ++t) {
        const float v = returned[2 * t];
        if (v == 0.0f)
            continue;
        ++sounding;
        ASSERT_GT(v, last) << "frame " << t << " goes back in the stream";
        ASSERT_EQ(returned[2 * t + 1], -v) << "frame " << t;
        last = v;
    }
    EXPECT_GT(sounding, returned.size() / 4) << "the processed frames come back between the switches";
}

TEST(FrameworkB, OneChannelLeavesTheSecondChannelAlone)
{
    FrameworkRig rig;
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256, 1)));
    std::vector<float> returned;
    ASSERT_TRUE(rig.feedRamp(1, 128 * 8, &returned));
    for (std::size_t t = 0; t < returned.size() / 2; ++t)
        ASSERT_EQ(returned[2 * t + 1], -static_cast<float>(t + 1)) << "the caller's second value stays";
    const float* ring = rig.framework->collectRing(3);
    for (int p = 0; p < 128 * 8; ++p)
        ASSERT_EQ(ring[2 * p + 1], 0.0f);
    EXPECT_EQ(ring[2 * 300], 300.0f - 127.0f);
}

// The device side's restart of the stream: the next frame goes in at ring position 0 and the
// count of frames toward the next block starts afresh, so the first launch after it comes once a
// hop of frames (block minus overlap) has been queued, its block the block length behind the
// write position, wrapped to the ring's end. What the ring held beyond the new frames stays, and
// each launch moves the block start on by its hop. Inline and with one chain thread, and before
// and after a first launch.
TEST(FrameworkB, AStreamRestartLaunchesOneHopAfterItsFirstFrame)
{
    struct Case {
        int threads;
        int32_t queuedBefore;  // frames of a ramp from 0 queued before the restart
    };
    constexpr int32_t kRing = 175616;
    for (const Case c : {Case{1, 100}, Case{1, 300}, Case{0, 300}}) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.queuedBefore << " frames before");
        FrameworkRig rig;
        rig.framework->setThreadsInUse(c.threads);
        ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
        ASSERT_TRUE(rig.feedRamp(0, c.queuedBefore));
        const int64_t launched = rig.framework->launches();
        rig.framework->requestPositionReset();
        ASSERT_TRUE(rig.feedRamp(1000, 127));
        EXPECT_EQ(rig.framework->launches(), launched) << "a hop less one frame launches nothing";
        EXPECT_EQ(rig.framework->ringWrite(), 127);
        EXPECT_EQ(rig.framework->fillCount(), 127);
        EXPECT_EQ(rig.framework->inputRing()[0], 1000.0f) << "the first frame went in at position 0";
        if (c.queuedBefore > 150) {
            EXPECT_EQ(rig.framework->inputRing()[2 * 150], 150.0f) << "the ring's contents stay";
        }
        const int slot = rig.framework->nextSlot();
        ASSERT_TRUE(rig.feedRamp(1127, 1));
        EXPECT_EQ(rig.framework->launches(), launched + 1) << "the hop's last frame launches";
        EXPECT_EQ(rig.framework->slotBlockStart(slot), kRing - 256 + 128) << "256 frames behind position 128";
        EXPECT_EQ(rig.framework->ringWrite(), 128);
        EXPECT_EQ(rig.framework->fillCount(), 0);
        EXPECT_EQ(rig.framework->blockStart(), 0) << "the launch moved the block start on by one hop";
        ASSERT_TRUE(rig.feedRamp(1128, 128));
        EXPECT_EQ(rig.framework->launches(), launched + 2) << "then one launch per hop, as before";
    }
}

// One ring frame's case: the chain's value for a stored frame and for the overlap frame at the
// same offset, and what the ring then holds there.
struct RingValueCase {
    float stored;
    float overlap;
    float expectedStored;
    float expectedSum;  // the previous block's stored frame plus this block's overlap frame
};

// The pass-through chain whose ring-3 output carries the cases, frame j of the overlap and frame j
// after it taking case j % 8.
class RingCaseBody : public PassThroughBody {
public:
    explicit RingCaseBody(const std::vector<RingValueCase>& cases) : cases_(cases) {}
    void writeOutputs(ChainBlock& block) override
    {
        PassThroughBody::writeOutputs(block);
        const int32_t overlap = block.geometry[2].overlap;
        for (int c = 0; c < block.config->samplesPerFrame; ++c) {
            float* out = block.outputs[3] + c * ChainWorker::kPlaneFloats;
            for (int32_t j = 0; j < overlap; ++j) {
                const RingValueCase& k = cases_[static_cast<std::size_t>(j) % cases_.size()];
                out[j] = k.overlap;
                out[overlap + j] = k.stored;
            }
        }
    }

private:
    const std::vector<RingValueCase>& cases_;
};

// The collect rings store the chain's values bit for bit, not-a-number, infinities, denormals
// and -0.0 included, and overlap-add them by one single-precision addition each: a NaN or an
// infinity propagates as the addition gives it.
TEST(FrameworkB, ChainValuesEnterTheRingsBitForBit)
{
    // A NaN with a payload of its own, so that a store that made another NaN of it would show.
    const float nan = std::bit_cast<float>(0x7FC12345u);
    const float inf = std::numeric_limits<float>::infinity();
    const float denormal = 1e-40f;
    const float largest = std::numeric_limits<float>::max();
    const float anyNan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<RingValueCase> cases = {
        {nan, 0.25f, nan, anyNan},
        {0.5f, nan, 0.5f, anyNan},
        {inf, -inf, inf, anyNan},
        {-inf, 1.0f, -inf, -inf},
        {denormal, 0.0f, denormal, denormal},
        {-0.0f, -0.0f, -0.0f, -0.0f},
        {largest, largest, largest, inf},  // a finite sum that overflows stays what it gives
        {1.5f, -0.25f, 1.5f, 1.25f},
    };
    // Compared bit for bit: -0.0, denormals and the NaN's payload are what they were; a sum that
    // is not a number is only asked to be one.
    auto bits = [](float x) { return std::bit_cast<uint32_t>(x); };
    for (int channels : {2, 1}) {
        SCOPED_TRACE(channels);
        RingCaseBody body(cases);
        FrameworkRig rig(&body);
        ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256, channels)));
        ASSERT_TRUE(rig.feedRamp(1, 128 * 8));
        const float* ring = rig.framework->collectRing(3);
        const int32_t write = rig.framework->collectWritePos(3);
        ASSERT_GE(write, 128);
        for (int32_t j = 0; j < 128; ++j) {
            const RingValueCase& k = cases[static_cast<std::size_t>(j) % cases.size()];
            for (int c = 0; c < 2; ++c) {
                const float stored = c < channels ? k.expectedStored : 0.0f;
                const float sum = c < channels ? k.expectedSum : 0.0f;
                ASSERT_EQ(bits(ring[2 * (write + j) + c]), bits(stored)) << "stored frame " << j << " channel " << c;
                const float held = ring[2 * (write - 128 + j) + c];
                if (std::isnan(sum))
                    ASSERT_TRUE(std::isnan(held)) << "overlapped frame " << j << " channel " << c;
                else
                    ASSERT_EQ(bits(held), bits(sum)) << "overlapped frame " << j << " channel " << c;
            }
        }
    }
}

TEST(FrameworkB, AConfigurationThatDoesNotFitIsRefusedWithACheck)
{
    ScopedCheckLog log;
    FrameworkRig rig;
    BlockConfiguration tooLong = smallBlocks(256);
    tooLong.inputBlockFrames = 30000;
    EXPECT_FALSE(rig.framework->setRequestedConfig(tooLong));
    BlockConfiguration threeChannels = smallBlocks(256);
    threeChannels.samplesPerFrame = 3;
    EXPECT_FALSE(rig.framework->setRequestedConfig(threeChannels));
    EXPECT_EQ(rig.framework->requestedConfig().inputBlockFrames, 16384) << "the previous one stays";
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], checkLine("block configuration does not fit the framework's buffers"));
}

// A body that fails on chosen blocks (counted over all slots) and passes the others through.
class FailingBody : public PassThroughBody {
public:
    std::atomic<int> blocks{0};
    std::vector<int> failOn;
    void process(ChainBlock& block) override
    {
        const int n = blocks.fetch_add(1);
        for (int f : failOn) {
            if (f == n)
                throw std::runtime_error("stage failed");
        }
        PassThroughBody::process(block);
    }
};

TEST(FrameworkB, AFailingBlockIsSilencedAndTheFollowingBlocksGoOn)
{
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        MessageChannel::process().clearPending();
        const int countBefore = MessageChannel::process().count();
        FailingBody body;
        body.failOn = {4};
        RecordingDelivery delivery;
        FrameworkRig rig(&body, &delivery);
        ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
        ASSERT_TRUE(rig.framework->prepareSlots(threads));
        rig.framework->setThreadsInUse(threads);
        testing::internal::CaptureStderr();
        ASSERT_TRUE(rig.feedRamp(1, 128 * 30)) << "no hang after the failure";
        rig.framework->stop();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("ProcessingChain Thread"), std::string::npos) << err;
        EXPECT_EQ(MessageChannel::process().kind(), MessageChannel::KIND_MESSAGE) << "a counted warning";
        EXPECT_EQ(MessageChannel::process().count(), countBefore + 1);
        const int failedSlot = 4 % threads;
        EXPECT_EQ(rig.framework->crashCount(failedSlot), 1);
        EXPECT_FALSE(rig.framework->threadNeedsStart(failedSlot)) << "a later launch restarted its thread";
        ASSERT_GE(delivery.frames(), 128u * 20);
        // Block 4 covers ring frames 512..767; its new half (640..767) is silence, the frames
        // before and after come through.
        for (std::size_t p = 0; p < 128u * 20; ++p) {
            const bool silenced = p >= 640 && p < 768;
            const float expected = p < 128 || silenced ? 0.0f : static_cast<float>(p - 127);
            ASSERT_EQ(delivery.left()[p], expected) << "frame " << p;
        }
    }
}

// A slot's worker start allocates, in this order, its four work buffers (33,792 bytes each but
// the last, the second tap, of 200,704), its two input buffers and then its four output buffers
// (200,704 bytes each), the framework's path sources of paths 0 to 3. Failing allocation n shows
// which buffer it is: its size, and the path sources the slot holds by then (they are the
// framework's and stay when the worker fails).
TEST(FrameworkB, AWorkerStartAllocatesItsOutputBuffersAfterItsInputs)
{
    struct Case {
        long failAt;
        std::size_t size;
        int pathSourcesHeld;
    };
    const Case cases[] = {{0, 33792, 0}, {2, 33792, 0}, {3, 200704, 0}, {4, 200704, 0}, {5, 200704, 0},
                          {6, 200704, 0}, {7, 200704, 1}, {9, 200704, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        ScopedCheckLog log;
        FrameworkRig rig;
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(c.failAt);
        const bool prepared = rig.framework->prepareSlots(2);
        fail_aligned_allocation_after(-1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(prepared);
        EXPECT_EQ(err.rfind("Memory allocation of size " + std::to_string(c.size) + " failed.\n", 0), 0u) << err;
        int held = 0;
        for (int path = 0; path < Framework::kRings; ++path)
            held += rig.framework->pathSource(path, 1) != nullptr ? 1 : 0;
        EXPECT_EQ(held, c.pathSourcesHeld);
        EXPECT_EQ(rig.framework->pathSource(0, 1) != nullptr, c.pathSourcesHeld > 0);
        EXPECT_EQ(rig.framework->slotsPrepared(), 1);
    }
}

// A failed chain thread asks for its restart as the last step of its failure, after it has
// handed its block back: the request may come a moment after the block has been collected.
bool awaitRestartRequest(const Framework& framework, int slot)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!framework.threadNeedsStart(slot) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return framework.threadNeedsStart(slot);
}

// A body whose first block waits in the middle of its stages until it is let go and whose second
// block fails; the others pass through.
class HeldThenFailingBody : public PassThroughBody {
public:
    std::atomic<int> blocks{0};
    std::atomic<bool> letGo{false};
    void process(ChainBlock& block) override
    {
        const int n = blocks.fetch_add(1);
        if (n == 0) {
            // Held in the middle of its stages: the next block may pass its input section.
            block.context->publishStage(block.slot, 50);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!letGo.load() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (n == 1)
            throw std::runtime_error("stage failed");
        PassThroughBody::process(block);
    }
};

// The failure of a chain thread in its steps' order: the block is handed back (its 99 once the
// block before it is done, the slot's flags cleared, its output ready), then the failure is
// counted and marked as a counted warning, and the restart is asked for last. So while block 0
// still runs, the failed block 1 has asked for nothing.
TEST(FrameworkB, AFailedThreadHandsItsBlockBackBeforeItCountsItAndAsksForItsRestart)
{
    MessageChannel::process().clearPending();
    const int countBefore = MessageChannel::process().count();
    HeldThenFailingBody body;
    FrameworkRig rig(&body);
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(rig.framework->prepareSlots(2));
    rig.framework->setThreadsInUse(2);
    testing::internal::CaptureStderr();
    std::atomic<bool> fed{false};
    // Two launches, block 0 on slot 0 and block 1 on slot 1; the submit then waits for block 0.
    std::thread feeder([&] { fed = rig.feedRamp(1, 256); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (body.blocks.load() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool bothRan = body.blocks.load() >= 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(bothRan);
    EXPECT_FALSE(rig.framework->threadNeedsStart(1)) << "no restart before the block is handed back";
    EXPECT_EQ(rig.framework->crashCount(1), 0) << "counted after the hand-back";
    body.letGo = true;
    feeder.join();
    EXPECT_TRUE(fed);
    ASSERT_TRUE(awaitRestartRequest(*rig.framework, 1));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ProcessingChain Thread"), std::string::npos) << err;
    EXPECT_TRUE(rig.framework->threadRecord(1).startFlag);
    EXPECT_EQ(rig.framework->launches(), 2);
    EXPECT_EQ(rig.context->stageCounter(rig.framework->slotSequence(1)), ChainContext::kStageDone);
    EXPECT_EQ(rig.framework->crashCount(1), 1);
    EXPECT_EQ(MessageChannel::process().kind(), MessageChannel::KIND_MESSAGE) << "a counted warning";
    EXPECT_EQ(MessageChannel::process().count(), countBefore + 1);
    rig.framework->stop();
    MessageChannel::process().clearPending();
}

// The stop has joined every chain thread: a submission after it must not start a new thread
// for a slot whose thread ended on a failure (nothing would ever join it).
TEST(FrameworkB, AStoppedFrameworkRestartsNoFailedChainThread)
{
    FailingBody body;
    body.failOn = {0};
    FrameworkRig rig(&body);
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(rig.feedRamp(1, 128)) << "the failed block is handed back";
    ASSERT_TRUE(awaitRestartRequest(*rig.framework, 0));
    (void)testing::internal::GetCapturedStderr();
    rig.framework->stop();
    EXPECT_FALSE(rig.feedRamp(129, 128)) << "the launch reports the stop";
    EXPECT_TRUE(rig.framework->threadNeedsStart(0)) << "no thread was started after the stop";
    EXPECT_EQ(rig.framework->launches(), 1);
}

TEST(FrameworkB, TenFailuresOfASlotWithinTenMinutesAreAnError)
{
    FailingBody body;
    for (int i = 0; i < 10; ++i)
        body.failOn.push_back(i);
    FrameworkRig rig(&body);
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    testing::internal::CaptureStderr();
    for (int block = 0; block < 10; ++block) {
        MessageChannel::process().clearPending();
        ASSERT_TRUE(rig.feedRamp(0, 128));
        ASSERT_TRUE(awaitRestartRequest(*rig.framework, 0)) << "failure " << block + 1;
        const int expected = block < 9 ? MessageChannel::KIND_MESSAGE : MessageChannel::KIND_ERROR;
        EXPECT_EQ(MessageChannel::process().kind(), expected) << "failure " << block + 1;
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(rig.framework->crashCount(0), 10);
    MessageChannel::process().clearPending();
}

// A framework B whose chain-thread failures happen at given times after its construction (the
// time that seeds the slots' rings).
class TimedFailureFramework : public FrameworkB {
public:
    TimedFailureFramework(Links links, std::vector<int64_t> offsetsMs)
        : FrameworkB(links), offsets(std::move(offsetsMs)), constructed(crashTime(0, 0))
    {
    }
    ~TimedFailureFramework() override { stop(); }

protected:
    int64_t failureClockMs() const override
    {
        const std::size_t i = std::min<std::size_t>(next++, offsets.size() - 1);
        return constructed + offsets[i];
    }

private:
    const std::vector<int64_t> offsets;
    const int64_t constructed;
    mutable std::atomic<std::size_t> next{0};
};

// From the tenth failure on, a chain thread's failure is an error when the failure it replaces in
// the ring, the tenth before it, lies at most 599,999 ms back; how close the two oldest held
// times lie to each other does not count.
TEST(FrameworkB, AChainThreadsFailureIsAnErrorWhenTheTenthFailureBeforeItLiesWithinTheSpan)
{
    struct Failure {
        int64_t atMs; // after the construction
        bool error;
    };
    const Failure failures[] = {
        {1000, false}, {2000, false}, {3000, false}, {4000, false}, {5000, false},
        {6000, false}, {7000, false}, {8000, false}, {9000, false},
        // 600,000 ms after the construction, though the construction and the first failure, the
        // two oldest held times, lie 1,000 ms apart.
        {600000, false},
        // 599,999 ms after the first failure.
        {600999, true},
        // Long after the second failure, though the second and the third lie 1,000 ms apart.
        {1300000, false},
    };
    FailingBody body;
    std::vector<int64_t> times;
    for (std::size_t i = 0; i < std::size(failures); ++i) {
        body.failOn.push_back(static_cast<int>(i));
        times.push_back(failures[i].atMs);
    }
    std::unique_ptr<ChainContext> context = ChainContext::forFrameworkB(nullptr);
    Framework::Links links;
    links.context = context.get();
    links.body = &body;
    TimedFailureFramework framework(links, times);
    ASSERT_TRUE(framework.setRequestedConfig(smallBlocks(256)));
    testing::internal::CaptureStderr();
    for (std::size_t i = 0; i < std::size(failures); ++i) {
        MessageChannel::process().clearPending();
        for (int n = 0; n < 128; ++n) {
            float frame[2] = {0.0f, 0.0f};
            const float side[2] = {0.5f, 0.5f};
            ASSERT_FALSE(framework.submitFrames(frame, side));
        }
        ASSERT_TRUE(awaitRestartRequest(framework, 0)) << "failure " << i + 1;
        EXPECT_EQ(MessageChannel::process().kind(),
                  failures[i].error ? MessageChannel::KIND_ERROR : MessageChannel::KIND_MESSAGE)
            << "failure " << i + 1;
    }
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(framework.crashCount(0), static_cast<int32_t>(std::size(failures)));
    framework.stop();
    MessageChannel::process().clearPending();
}

// A body that notes the stage label each block carries when the framework hands it its input and
// when its processing starts, then leaves a label of its own behind.
class LabelNotingBody : public PassThroughBody {
public:
    std::mutex mutex;
    std::vector<std::string> atInput;
    std::vector<std::string> atProcess;
    void takeInput(ChainBlock& block) override
    {
        note(atInput, block);
        PassThroughBody::takeInput(block);
    }
    void process(ChainBlock& block) override
    {
        note(atProcess, block);
        *block.label = "last stage";
        PassThroughBody::process(block);
    }

private:
    void note(std::vector<std::string>& into, const ChainBlock& block)
    {
        std::lock_guard<std::mutex> guard(mutex);
        into.emplace_back(*block.label != nullptr ? *block.label : "(none)");
    }
};

// Every block starts under the framework's own label, whatever the block before left, and comes
// to its processing under the input section's.
TEST(FrameworkB, EveryBlockStartsUnderTheFrameworksLabel)
{
    for (int threads : {0, 2}) {
        SCOPED_TRACE(threads);
        LabelNotingBody body;
        FrameworkRig rig(&body);
        ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
        if (threads > 0) {
            ASSERT_TRUE(rig.framework->prepareSlots(threads));
            rig.framework->setThreadsInUse(threads);
        }
        ASSERT_TRUE(rig.feedRamp(0, 128 * 8));
        rig.framework->stop();
        std::lock_guard<std::mutex> guard(body.mutex);
        ASSERT_GE(body.atInput.size(), 4u);
        for (const std::string& label : body.atInput)
            EXPECT_EQ(label, "Framework");
        for (const std::string& label : body.atProcess)
            EXPECT_EQ(label, "Zidud_OZ PC IN");
    }
}

// Framework A or B with a chain context of its own (reading the given placements), the given
// body and slots 0 .. max(threads, 1) - 1 prepared, running with that many chain threads.
struct StepRig {
    StepRig(bool frameworkA, ChainBody* body, int threads, const PlacementSource* placements = nullptr)
        : a(frameworkA),
          context(frameworkA ? ChainContext::forFrameworkA(placements) : ChainContext::forFrameworkB(placements))
    {
        Framework::Links links;
        links.context = context.get();
        links.body = body;
        if (frameworkA)
            framework = std::make_unique<FrameworkA>(links);
        else
            framework = std::make_unique<FrameworkB>(links);
        EXPECT_TRUE(framework->setRequestedConfig(smallBlocks(frameworkA ? 128 : 256)));
        EXPECT_TRUE(framework->prepareSlots(std::max(threads, 1)));
        framework->setThreadsInUse(threads);
    }
    // Feeds blocks hops of a ramp; false when the framework was stopping.
    bool feedBlocks(int blocks)
    {
        const int frames = (a ? 64 : 128) * blocks;
        for (int n = 1; n <= frames; ++n) {
            float frame[2] = {static_cast<float>(n), -static_cast<float>(n)};
            const float side[2] = {0.0f, 0.0f};
            const bool stopping = a ? static_cast<FrameworkA&>(*framework).feedFrame(frame, frame)
                                    : static_cast<FrameworkB&>(*framework).submitFrames(frame, side);
            if (stopping)
                return false;
        }
        return true;
    }
    bool a;
    std::unique_ptr<ChainContext> context;
    std::unique_ptr<Framework> framework;
};

// A body whose input transform takes long and whose chain takes no time at all; it notes, block by
// block, when its input transform returned and when its output step began.
class SlowInputBody : public PassThroughBody {
public:
    static constexpr int kInputMs = 20;
    std::mutex mutex;
    std::vector<int64_t> inputDone;
    std::vector<int64_t> outputStart;
    void takeInput(ChainBlock& block) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(kInputMs));
        PassThroughBody::takeInput(block);
        std::lock_guard<std::mutex> guard(mutex);
        inputDone.push_back(perfCounter());
    }
    void writeOutputs(ChainBlock& block) override
    {
        {
            std::lock_guard<std::mutex> guard(mutex);
            outputStart.push_back(perfCounter());
        }
        PassThroughBody::writeOutputs(block);
    }
};

// The slot's busy time runs from after the input transform to the end of the chain body: it is
// no longer than from the transform's end to the output step's start, and the transform counts
// in the idle time before it; both frameworks, on a chain thread and inline alike.
TEST(Framework, TheSlotsBusyTimeLeavesOutTheInputTransform)
{
    for (const bool frameworkA : {false, true}) {
        for (int threads : {0, 1}) {
            SCOPED_TRACE(testing::Message() << (frameworkA ? "framework A" : "framework B") << ", threads "
                                            << threads);
            SlowInputBody body;
            StepRig rig(frameworkA, &body, threads);
            ASSERT_TRUE(rig.feedBlocks(4));
            rig.framework->stop();
            const TimingStats& timing = rig.framework->timing(0);
            ASSERT_GE(timing.index(), 1);
            std::lock_guard<std::mutex> guard(body.mutex);
            ASSERT_GE(body.outputStart.size(), static_cast<std::size_t>(timing.index()));
            const float inputTicks =
                static_cast<float>(SlowInputBody::kInputMs) * 1e-3f * static_cast<float>(perfFrequency());
            for (int i = 0; i < timing.index(); ++i) {
                const auto span = static_cast<float>(body.outputStart[i] - body.inputDone[i]);
                EXPECT_LE(timing.busy(i), span) << "block " << i;
                if (i > 0) {
                    EXPECT_GE(timing.idle(i), inputTicks) << "block " << i;
                }
            }
        }
    }
}

// Counts the reads of the main placement of slot 0 and places nothing.
class CountingPlacements : public PlacementSource {
public:
    bool placement(int record, CpuPlacement& out) const override
    {
        if (record == 0)
            mainReads.fetch_add(1, std::memory_order_acq_rel);
        out = CpuPlacement{};
        return false;
    }
    mutable std::atomic<int> mainReads{0};
};

// A body that notes how often slot 0's main placement had been read when its input transform and
// when its chain body ran, and the stage its block's ring entry showed as its output step began.
class StepOrderBody : public PassThroughBody {
public:
    explicit StepOrderBody(const CountingPlacements& placements) : placements_(placements) {}
    std::mutex mutex;
    std::vector<int> readsAtInput;
    std::vector<int> readsAtChain;
    std::vector<int32_t> stageAtOutput;
    void takeInput(ChainBlock& block) override
    {
        note(readsAtInput, placements_.mainReads.load());
        PassThroughBody::takeInput(block);
    }
    void process(ChainBlock& block) override
    {
        note(readsAtChain, placements_.mainReads.load());
        PassThroughBody::process(block);
    }
    void writeOutputs(ChainBlock& block) override
    {
        note(stageAtOutput, block.context->stageCounter(block.sequence));
        PassThroughBody::writeOutputs(block);
    }

private:
    template <class T>
    void note(std::vector<T>& into, T value)
    {
        std::lock_guard<std::mutex> guard(mutex);
        into.push_back(value);
    }
    const CountingPlacements& placements_;
};

// Every block applies the slot's placements after its input transform and before its chain body;
// both frameworks, on a chain thread and inline alike.
TEST(Framework, TheChainStepPlacesItsThreadsAfterTheInputTransform)
{
    for (const bool frameworkA : {false, true}) {
        for (int threads : {0, 1}) {
            SCOPED_TRACE(testing::Message() << (frameworkA ? "framework A" : "framework B") << ", threads "
                                            << threads);
            CountingPlacements placements;
            StepOrderBody body(placements);
            StepRig rig(frameworkA, &body, threads, &placements);
            ASSERT_TRUE(rig.feedBlocks(4));
            rig.framework->stop();
            std::lock_guard<std::mutex> guard(body.mutex);
            ASSERT_GE(body.readsAtChain.size(), 3u);
            for (std::size_t i = 0; i < body.readsAtChain.size(); ++i) {
                EXPECT_EQ(body.readsAtInput[i], static_cast<int>(i)) << "block " << i;
                EXPECT_EQ(body.readsAtChain[i], static_cast<int>(i) + 1) << "block " << i;
            }
        }
    }
}

// Framework A marks a block done once more as soon as the collect step has taken the slot's
// previous block, before the block's output; framework B only after its outputs, whose step gives
// the block's own mark. A body whose chain marks nothing shows which.
TEST(Framework, FrameworkAMarksABlockDoneAgainBeforeItsOutputFrameworkBAfter)
{
    struct Case {
        bool frameworkA;
        int32_t stageAtOutput;
    };
    const Case cases[] = {{true, ChainContext::kStageDone}, {false, 12}};
    for (const Case& c : cases) {
        for (int threads : {0, 1}) {
            SCOPED_TRACE(testing::Message() << (c.frameworkA ? "framework A" : "framework B") << ", threads "
                                            << threads);
            CountingPlacements placements;
            StepOrderBody body(placements);
            StepRig rig(c.frameworkA, &body, threads);
            ASSERT_TRUE(rig.feedBlocks(4));
            rig.framework->stop();
            std::lock_guard<std::mutex> guard(body.mutex);
            ASSERT_GE(body.stageAtOutput.size(), 3u);
            for (std::size_t i = 0; i < body.stageAtOutput.size(); ++i)
                EXPECT_EQ(body.stageAtOutput[i], c.stageAtOutput) << "block " << i;
        }
    }
}

// A chain thread woken while the framework has no chain context takes the wake and does nothing:
// the slot takes no block, times nothing and keeps its input queued, and once the context is
// attached the framework runs its blocks as ever.
TEST(Framework, AChainThreadWokenWithoutAContextTakesTheWakeAndDoesNothing)
{
    for (const bool frameworkA : {false, true}) {
        SCOPED_TRACE(frameworkA ? "framework A" : "framework B");
        auto context = frameworkA ? ChainContext::forFrameworkA(nullptr) : ChainContext::forFrameworkB(nullptr);
        Framework::Links links;
        std::unique_ptr<Framework> framework;
        if (frameworkA)
            framework = std::make_unique<FrameworkA>(links);
        else
            framework = std::make_unique<FrameworkB>(links);
        ASSERT_TRUE(framework->prepareSlots(1));
        // The launcher wakes no slot before the context is there: the test wakes slot 0 itself.
        Event& work = const_cast<Event&>(framework->slotEvent(Framework::SlotEvent::Work, 0));
        work.set();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (work.isSet() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(work.isSet()) << "the wake was taken";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(framework->timing(0).index(), 0) << "no pass ran";
        EXPECT_TRUE(framework->slotEvent(Framework::SlotEvent::Idle, 0).isSet());
        EXPECT_TRUE(framework->slotEvent(Framework::SlotEvent::OutputFree, 0).isSet());
        EXPECT_FALSE(framework->slotEvent(Framework::SlotEvent::OutputReady, 0).isSet());
        framework->attachChainContext(context.get());
        ASSERT_TRUE(framework->setRequestedConfig(smallBlocks(frameworkA ? 128 : 256)));
        framework->setThreadsInUse(1);
        const int hop = frameworkA ? 64 : 128;
        for (int n = 1; n <= hop * 4; ++n) {
            float frame[2] = {static_cast<float>(n), -static_cast<float>(n)};
            const float side[2] = {0.0f, 0.0f};
            ASSERT_FALSE(frameworkA ? static_cast<FrameworkA&>(*framework).feedFrame(frame, frame)
                                    : static_cast<FrameworkB&>(*framework).submitFrames(frame, side));
        }
        framework->stop();
        EXPECT_GE(framework->timing(0).index(), 3) << "the blocks ran once the context came";
    }
}

// A body whose blocks take varying time in a section that carries state: the blocks must still
// pass it in launch order.
class SectionOrderBody : public PassThroughBody {
public:
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> started{0};
    void process(ChainBlock& block) override
    {
        const int n = started.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds((n * 7919) % 900));
        block.context->waitThenPublish(block.slot, 20);
        std::lock_guard<std::mutex> guard(mutex);
        order.push_back(block.sequence);
    }
};

TEST(FrameworkB, BlocksPassAStatefulSectionInLaunchOrderAcrossSevenThreads)
{
    SectionOrderBody body;
    FrameworkRig rig(&body);
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(rig.framework->prepareSlots(7));
    rig.framework->setThreadsInUse(7);
    ASSERT_TRUE(rig.feedRamp(0, 128 * 60));
    rig.framework->stop();
    ASSERT_GE(body.order.size(), 50u);
    for (std::size_t i = 0; i < body.order.size(); ++i)
        ASSERT_EQ(body.order[i], static_cast<int>(i % 8)) << "block " << i;
}

// Output work that holds the collect step in its first block until released (or stopped): the
// slot's turn of the next block never comes meanwhile.
class HeldOutputs : public NormalOutputCollect {
public:
    Event release;
    std::atomic<bool> first{true};
    void deliverSlot(Framework& framework, const CollectedSubBlock& subBlock) override
    {
        if (first.exchange(false)) {
            while (!release.wait(5) && !framework.stopRequested()) {
            }
        }
        NormalOutputCollect::deliverSlot(framework, subBlock);
    }
};

TEST(FrameworkB, StopReleasesASubmitWaitingForItsTurnAndEveryThread)
{
    HeldOutputs outputs;
    FrameworkRig rig(nullptr, nullptr, &outputs);
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    std::atomic<bool> returned{false};
    std::atomic<bool> stopFlag{false};
    std::thread submitter([&] {
        float frame[2] = {1.0f, 1.0f};
        const float side[2] = {};
        for (int i = 0; i < 256 && !stopFlag; ++i)
            stopFlag = rig.framework->submitFrames(frame, side);
        returned = true;
    });
    // The second launch waits for a turn the held collect step does not give.
    while (rig.framework->launches() < 2)
        std::this_thread::yield();
    EXPECT_FALSE(returned.load());
    rig.framework->stop();
    submitter.join();
    EXPECT_TRUE(stopFlag.load()) << "the block entry reports the stop";
    EXPECT_TRUE(rig.framework->collectStopped());
}

// After a stop a frame that completes no hop is still queued and handed back by the return
// mode; only a launch (which the stop refuses) ends the call with the frame as it came.
TEST(FrameworkB, AStoppedFrameworkStillQueuesAndHandsBackAFrameThatLaunchesNothing)
{
    struct Case {
        int32_t source;
        float left, right;
    };
    for (const Case c : {Case{FrameworkB::kSourceSilence, 0.0f, 0.0f}, Case{FrameworkB::kSourceProcessed, 0.0f, 0.0f},
                         Case{FrameworkB::kSourceDry, 1.0f, 2.0f}}) {
        SCOPED_TRACE(c.source);
        FrameworkRig rig;
        ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
        rig.framework->normalSource.store(c.source);
        ASSERT_TRUE(rig.feedRamp(1, 100));
        rig.framework->stop();
        float frame[2] = {1.0f, 2.0f};
        const float side[2] = {};
        EXPECT_FALSE(rig.framework->submitFrames(frame, side)) << "no launch was due";
        EXPECT_EQ(frame[0], c.left);
        EXPECT_EQ(frame[1], c.right);
        EXPECT_EQ(rig.framework->ringWrite(), 101) << "the frame was queued";
        EXPECT_EQ(rig.framework->fillCount(), 101);
        EXPECT_FLOAT_EQ(rig.framework->inputRing()[2 * 100 + 1], 2.0f);
        // The frame that completes the hop launches nothing now: it comes back as it went in.
        ASSERT_FALSE(rig.feedRamp(102, 27));
        EXPECT_EQ(rig.framework->launches(), 0);
    }
}

TEST(FrameworkB, StopWithoutAnyBlockReleasesTheWaitingCollectThread)
{
    FrameworkRig rig;
    rig.framework->stop();
    EXPECT_TRUE(rig.framework->collectStopped());
    // The collect lock's own events are left alone: nothing waited on them, and they stay clear.
    EXPECT_FALSE(rig.framework->collectWakePending());
    EXPECT_FALSE(rig.framework->collectReleasePending());
    rig.framework->stop();
}

// Blocks that wait in the chain until the test lets their slot go (or the framework stops): a
// slot holds its blocks from the one numbered holdFrom on.
class GatedBody : public PassThroughBody {
public:
    void process(ChainBlock& block) override
    {
        PassThroughBody::process(block);
        const int n = started[block.slot].fetch_add(1) + 1;
        if (n < holdFrom[block.slot])
            return;
        while (!open[block.slot].load() && !block.framework->stopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int holdFrom[2] = {2, 1};
    std::atomic<bool> open[2] = {false, false};
    std::atomic<int> started[2] = {0, 0};
};

// The stop waits for the blocks in flight from slot 0 again after each busy slot: a block launched
// on slot 0 after the check passed it, while slot 1's block still ran, is let finish before the
// stop flags go up.
TEST(FrameworkB, StopWaitsForASlotLaunchedAgainAfterItsCheck)
{
    GatedBody body;
    FrameworkRig rig(&body);
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(rig.framework->prepareSlots(2));
    rig.framework->setThreadsInUse(2);
    auto waitFor = [](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    };
    // Slot 0's first block passes, slot 1's first block is held.
    ASSERT_TRUE(rig.feedRamp(1, 256));
    ASSERT_TRUE(waitFor([&] { return body.started[1].load() == 1; }));
    std::thread stopper([&] { rig.framework->stop(); });
    // The check has passed the idle slot 0 and waits for slot 1; slot 0 takes its next block,
    // which waits in the stage ring for slot 1's.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::thread submitter([&] { rig.feedRamp(257, 128); });
    ASSERT_TRUE(waitFor([&] { return rig.framework->launches() == 3; }));
    // Slot 1's block ends; slot 0's goes on into the chain, where it is held.
    body.open[1] = true;
    ASSERT_TRUE(waitFor([&] { return body.started[0].load() == 2 || rig.framework->stopRequested(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(rig.framework->stopRequested()) << "slot 0's block still runs";
    body.open[0] = true;
    stopper.join();
    submitter.join();
    EXPECT_TRUE(rig.framework->stopRequested());
}

// The fields a fresh framework starts with: silent until the block set-up gives it its gain, one
// chain thread, placements anywhere, the settings values' defaults and nothing in flight.
TEST(FrameworkB, AFreshFrameworkStartsSilentWithItsRecordsDefaults)
{
    auto context = ChainContext::forFrameworkB(nullptr);
    Framework::Links links;
    links.context = context.get();
    FrameworkB framework(links);
    EXPECT_EQ(framework.returnGain.load(), 1.0f);
    // The output scale leads the record, right after the table pointer.
    const auto* base = reinterpret_cast<const char*>(static_cast<const Framework*>(&framework));
    EXPECT_EQ(reinterpret_cast<const char*>(&framework.returnGain) - base, static_cast<std::ptrdiff_t>(sizeof(void*)));
    EXPECT_EQ(framework.outputGain.load(), 0.0f);
    EXPECT_EQ(framework.threadsInUse(), 1);
    for (const CpuPlacement& p : {framework.outputTargetValues(), framework.entryPlacement}) {
        EXPECT_EQ(p.core, kCpuCoreAny);
        EXPECT_EQ(p.mask, 0xFFFFFFFFu);
        EXPECT_FALSE(p.forced);
    }
    EXPECT_STREQ(framework.settingsText, "");
    EXPECT_EQ(framework.settingsValue, 0);
    EXPECT_EQ(framework.settingsLevel, 0.005f);
    EXPECT_FALSE(framework.settingsFlagA);
    EXPECT_FALSE(framework.settingsFlagB);
    EXPECT_EQ(framework.queuedFrames(), 0);
    // The four collect rings, silent, lie in ring order, directly followed by the silent delivery
    // block.
    const std::ptrdiff_t ringFloats = 2 * FrameworkB::kShape.ringFrames;
    const float* ring0 = framework.collectRing(0);
    for (int k = 0; k < Framework::kRings; ++k)
        EXPECT_EQ(framework.collectRing(k) - ring0, k * ringFloats) << "ring " << k;
    EXPECT_EQ(framework.deliveryBlock() - ring0, Framework::kRings * ringFloats);
    const std::ptrdiff_t total = Framework::kRings * ringFloats + 2 * 25088;
    EXPECT_EQ(std::count(ring0, ring0 + total, 0.0f), total);
    framework.stop();
}

// The FM switch-over's two flags and its count are framework B's own, one entry per chain slot,
// in their order, and its construction clears them: storage full of other bytes gives clear
// entries.
TEST(FrameworkB, TheAlternateFlagsAndTheirCountAreItsOwnInTheirOrderAndStartClear)
{
    auto context = ChainContext::forFrameworkB(nullptr);
    Framework::Links links;
    links.context = context.get();
    struct alignas(FrameworkB) Storage {
        unsigned char bytes[sizeof(FrameworkB)];
    };
    auto storage = std::make_unique<Storage>();
    std::memset(storage->bytes, 0xA5, sizeof storage->bytes);
    FrameworkB& framework = *::new (storage->bytes) FrameworkB(links);
    EXPECT_EQ(sizeof framework.fmAltPending, 7u);
    EXPECT_EQ(sizeof framework.fmAltReady, 7u);
    EXPECT_EQ(sizeof framework.fmAltCount, 7 * sizeof(int32_t));
    const auto at = [](const auto& field) { return reinterpret_cast<const char*>(&field); };
    EXPECT_LT(at(framework.fmAltPending), at(framework.fmAltReady));
    EXPECT_LT(at(framework.fmAltReady), at(framework.fmAltCount));
    for (int i = 0; i < 7; ++i) {
        EXPECT_FALSE(framework.fmAltPending[i]) << "slot " << i;
        EXPECT_FALSE(framework.fmAltReady[i].load()) << "slot " << i;
        EXPECT_EQ(framework.fmAltCount[i], 0) << "slot " << i;
    }
    framework.~FrameworkB();
}

// Framework B's own fields keep their order among themselves (the composite gain, the
// alternate switch-over's test result, copy and count, setup B's link, the self-test control),
// and the self-test control lies inside the framework, its two switches with it.
TEST(FrameworkB, ItsOwnFieldsKeepTheirOrderAndHoldTheSelfTestControlInside)
{
    auto context = ChainContext::forFrameworkB(nullptr);
    Framework::Links links;
    links.context = context.get();
    auto framework = std::make_unique<FrameworkB>(links);
    const auto at = [](const auto& field) { return reinterpret_cast<const char*>(&field); };
    SelfTest& control = framework->selfTestControl();
    const std::vector<const char*> order = {at(framework->compositeGain), at(framework->fmAltPending),
                                            at(framework->fmAltReady),   at(framework->fmAltCount),
                                            at(framework->setupBLink),   at(control)};
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1], order[i]) << "field " << i;
    const char* begin = at(*framework);
    const char* end = begin + sizeof(FrameworkB);
    for (const char* inside : {at(control), at(control.settings().send), at(control.settings().check)}) {
        EXPECT_GE(inside, begin);
        EXPECT_LT(inside, end);
    }
    framework->stop();
}

// The record's working fields lie in their order with their start values: the geometry flags,
// outputActive before the output gain, the chain options and the processor reference after the
// output scale and before the placements; the links, then the collect hooks among the delivery
// state (the delay bank between the display capture and the processing state), the normal
// source after them and the collect mode; each slot's thread record names its framework and slot
// once its worker exists (slot 0 of framework B from construction on).
TEST(FrameworkB, TheRecordsWorkingFieldsStartInTheirOrderAndTheThreadRecordsNameTheirSlot)
{
    auto context = ChainContext::forFrameworkB(nullptr);
    Framework::Links links;
    links.context = context.get();
    FrameworkB framework(links);
    const auto at = [](const auto& field) { return reinterpret_cast<const char*>(&field); };
    const std::vector<const char*> order = {
        at(framework.returnGain),        at(framework.blockOptionFlags),  at(framework.heavyProcessingBlock),
        at(framework.geometryLateFlags), at(framework.outputActive),      at(framework.outputGain),
        at(framework.chainOptionFlag),   at(framework.chainOptionActive), at(framework.chainOptionValueA),
        at(framework.chainOptionValueB), at(framework.processor),         at(framework.entryPlacement),
        at(framework.ioHubLink),         at(framework.link1),             at(framework.link2),
        at(framework.deliveryFlag),      at(framework.deliveryValue),     at(framework.tiltEnabled),
        at(framework.tiltFilter),        at(framework.displayCapture),    at(framework.delayBank),
        at(framework.processingState),   at(framework.normalSource),      at(framework.deliveryTail),
        at(framework.collectMode),       at(framework.settingsText)};
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1], order[i]) << "field " << i;
    EXPECT_FALSE(framework.tiltEnabled.load());
    EXPECT_EQ(framework.tiltFilter.load(), nullptr);
    EXPECT_EQ(framework.displayCapture.load(), nullptr);
    EXPECT_EQ(framework.processingState.load(), nullptr);
    EXPECT_FALSE(framework.outputActive.load());
    EXPECT_EQ(framework.processor.load(), nullptr);
    EXPECT_EQ(framework.normalSource.load(), FrameworkB::kSourceProcessed);
    for (uint8_t flag : framework.blockOptionFlags)
        EXPECT_EQ(flag, 0);
    EXPECT_EQ(framework.heavyProcessingBlock, 0);
    EXPECT_FALSE(framework.geometryLateFlags[0]);
    EXPECT_FALSE(framework.geometryLateFlags[1]);
    EXPECT_EQ(framework.link1, nullptr);
    EXPECT_EQ(framework.link2, nullptr);
    EXPECT_FALSE(framework.deliveryFlag);
    EXPECT_EQ(framework.deliveryValue, 0);
    EXPECT_EQ(framework.delayBank.load(), nullptr);
    EXPECT_EQ(framework.deliveryTail, 0);
    EXPECT_EQ(framework.collectMode.load(), 2);

    EXPECT_EQ(framework.threadRecord(0).framework, &framework);
    EXPECT_EQ(framework.threadRecord(0).slotIndex, 0);
    EXPECT_FALSE(framework.threadRecord(0).startFlag);
    for (int slot = 1; slot < framework.slots(); ++slot) {
        EXPECT_EQ(framework.threadRecord(slot).framework, nullptr) << slot;
        EXPECT_EQ(framework.threadRecord(slot).slotIndex, 0) << slot;
    }
    ASSERT_TRUE(framework.prepareSlots(3));
    EXPECT_EQ(framework.threadRecord(2).framework, &framework);
    EXPECT_EQ(framework.threadRecord(2).slotIndex, 2);

    // The block geometry's restart clears the delivery state and sets the mode to 2 again; the
    // delay bank, the per-block control's, stays.
    DelayBank* const bank = reinterpret_cast<DelayBank*>(&framework);
    framework.deliveryFlag = true;
    framework.deliveryValue = 5;
    framework.deliveryTail = 7;
    framework.delayBank.store(bank);
    framework.collectMode.store(0);
    framework.restartDelivery();
    EXPECT_FALSE(framework.deliveryFlag);
    EXPECT_EQ(framework.deliveryValue, 0);
    EXPECT_EQ(framework.deliveryTail, 0);
    EXPECT_EQ(framework.collectMode.load(), 2);
    EXPECT_EQ(framework.delayBank.load(), bank);
    framework.delayBank.store(nullptr);
    framework.stop();
}

// Right after construction each slot's events have their start states: idle, output free and the
// records token set, work and output ready clear, the turn clear for slot 0 alone; no slot holds a
// launch configuration yet. Each kind is one
// array with an event per slot, the kinds in the order idle, work, output ready, output free,
// turn; framework B has slot 0 ready, framework A none until its first use.
TEST(Framework, SlotEventsStartInTheirStatesAsOneArrayPerKind)
{
    using E = Framework::SlotEvent;
    const E kinds[] = {E::Idle, E::Work, E::OutputReady, E::OutputFree, E::Turn};
    const auto check = [&](Framework& framework, bool slot0Ready) {
        EXPECT_EQ(framework.slotReady(0), slot0Ready);
        for (int slot = 0; slot < framework.slots(); ++slot) {
            SCOPED_TRACE(slot);
            EXPECT_TRUE(framework.slotEvent(E::Idle, slot).isSet());
            EXPECT_FALSE(framework.slotEvent(E::Work, slot).isSet());
            EXPECT_FALSE(framework.slotEvent(E::OutputReady, slot).isSet());
            EXPECT_TRUE(framework.slotEvent(E::OutputFree, slot).isSet());
            EXPECT_EQ(framework.slotEvent(E::Turn, slot).isSet(), slot > 0);
            const BlockConfiguration& config = framework.slotConfig(slot);
            EXPECT_EQ(config.order, 0) << "no block launched yet";
            EXPECT_EQ(config.blockFrames, 0);
            EXPECT_EQ(config.inputRate, 0.0f);
            EXPECT_EQ(config.samplesPerFrame, 0);
            BinarySemaphore& token = framework.slotRecordsEvent(slot);
            EXPECT_TRUE(token.acquire(0)) << "the records token is free";
            token.release();
            if (slot > 0) {
                EXPECT_FALSE(framework.slotReady(slot));
            }
        }
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            const Event* first = &framework.slotEvent(kinds[k], 0);
            for (int slot = 1; slot < framework.slots(); ++slot)
                EXPECT_EQ(&framework.slotEvent(kinds[k], slot), first + slot) << "kind " << k << " slot " << slot;
            if (k > 0) {
                EXPECT_LT(&framework.slotEvent(kinds[k - 1], 0), first) << "kind " << k;
            }
        }
        framework.stop();
    };
    {
        auto context = ChainContext::forFrameworkB(nullptr);
        Framework::Links links;
        links.context = context.get();
        FrameworkB framework(links);
        check(framework, true);
    }
    {
        auto context = ChainContext::forFrameworkA(nullptr);
        Framework::Links links;
        links.context = context.get();
        FrameworkA framework(links);
        check(framework, false);
    }
}

// The path sources are the framework's, one member per path in the order 0, 1, 3, 2: slot 0's
// four from construction on (cleared, on a 64-byte boundary, two planes each), a further slot's
// from its worker set-up on. The chain step writes a slot's block into them and the gather reads
// it from there: the frames stored behind ring 3's write position are the source's.
TEST(FrameworkB, ThePathSourcesAreTheFrameworksAndTheGatherReadsThem)
{
    FrameworkRig rig;
    Framework& framework = *rig.framework;
    const auto at = [&](int path) { return reinterpret_cast<const char*>(&framework.pathSourceEntry(path, 0)); };
    EXPECT_LT(at(0), at(1));
    EXPECT_LT(at(1), at(3));
    EXPECT_LT(at(3), at(2));
    const std::size_t floats = ChainWorker::kTwoPlaneFloats;
    for (int path = 0; path < Framework::kRings; ++path) {
        const float* source = framework.pathSource(path, 0);
        ASSERT_NE(source, nullptr) << "path " << path;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(source) % 64, 0u) << "path " << path;
        EXPECT_EQ(std::count(source, source + floats, 0.0f), static_cast<std::ptrdiff_t>(floats)) << "path " << path;
        for (int slot = 1; slot < framework.slots(); ++slot)
            EXPECT_EQ(framework.pathSource(path, slot), nullptr) << "path " << path << ", slot " << slot;
    }
    ASSERT_TRUE(framework.prepareSlots(2));
    for (int path = 0; path < Framework::kRings; ++path) {
        EXPECT_NE(framework.pathSource(path, 1), nullptr) << "path " << path;
        for (int other = 0; other < path; ++other)
            EXPECT_NE(framework.pathSource(path, 1), framework.pathSource(other, 1));
        EXPECT_EQ(framework.pathSource(path, 2), nullptr) << "path " << path;
    }

    // Inline blocks, all in slot 0.
    ASSERT_TRUE(framework.setRequestedConfig(smallBlocks(256)));
    framework.setThreadsInUse(0);
    ASSERT_TRUE(rig.feedRamp(1, 128 * 6));
    const FrameGeometry& g = framework.slotGeometry(0)[2];
    ASSERT_EQ(g.frameSize, 256);
    const float* source = framework.pathSource(3, 0);
    const float* ring = framework.collectRing(3);
    const int32_t write = framework.collectWritePos(3);
    bool sounding = false;
    for (int32_t i = 0; i < g.overlap; ++i) {
        const std::size_t frame = static_cast<std::size_t>((write + i) % framework.ringFrames());
        sounding = sounding || source[g.hop + i] != 0.0f;
        ASSERT_EQ(ring[2 * frame], source[g.hop + i]) << "frame " << i;
        ASSERT_EQ(ring[2 * frame + 1], source[ChainWorker::kPlaneFloats + g.hop + i]) << "frame " << i;
    }
    EXPECT_TRUE(sounding) << "the slot's block is in its path source";
    framework.stop();
}

TEST(FrameworkB, StartAndStopAHundredTimes)
{
    RecordingDelivery delivery(1 << 12);
    for (int round = 0; round < 100; ++round) {
        FrameworkRig rig(nullptr, &delivery);
        ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
        // The slots asked for are built on the set-up thread meanwhile: some rounds stop it while
        // it is building one.
        rig.framework->setThreadsInUse(round % 4);
        ASSERT_TRUE(rig.feedRamp(0, 128 * (round % 5)));
    }
}

TEST(FrameworkB, FramesInFlightChangeAtomicallyAndNeverGoBelowZero)
{
    FrameworkRig rig;
    rig.framework->addQueuedFrames(300);
    rig.framework->lowerQueuedFrames(512);
    EXPECT_EQ(rig.framework->queuedFrames(), 0);

    // Many threads adding and lowering at once lose nothing.
    rig.framework->addQueuedFrames(1000000);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                rig.framework->addQueuedFrames(3);
                rig.framework->lowerQueuedFrames(2);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(rig.framework->queuedFrames(), 1000000 + 4 * 10000);
}

// Output work that notes the frames in flight when the collect step asks whether the FM rings are
// gathered for a slot, when the slot's output work begins and when the slot's pass has ended.
class InFlightAtFmQuestion : public NormalOutputCollect {
public:
    bool collectsFmRings(const Framework& framework) const override
    {
        seenAtQuestion = framework.queuedFrames();
        return false;
    }
    void deliverSlot(Framework& framework, const CollectedSubBlock& subBlock) override
    {
        if (slots < kSlots) {
            atQuestion[slots] = seenAtQuestion;
            atOutputWork[slots] = framework.queuedFrames();
            newFrames[slots] = subBlock.geometry[2].hop;
        }
        NormalOutputCollect::deliverSlot(framework, subBlock);
    }
    void afterSlot(Framework& framework, const CollectedSubBlock& subBlock) override
    {
        NormalOutputCollect::afterSlot(framework, subBlock);
        if (slots < kSlots)
            atPassEnd[slots++] = framework.queuedFrames();
    }
    static constexpr int kSlots = 4;
    mutable int32_t seenAtQuestion = -1;
    int32_t atQuestion[kSlots] = {};
    int32_t atOutputWork[kSlots] = {};
    int32_t atPassEnd[kSlots] = {};
    int32_t newFrames[kSlots] = {};
    int slots = 0;
};

// The collect step reads the FM output's switch for a slot first and lowers the frames in flight
// by the slot's new frames right after it, before the rings are fed: the question still sees the
// count the slot's block left, the output work and the end of the pass see it lowered.
TEST(FrameworkB, TheFramesInFlightAreLoweredBeforeTheRingsAreFed)
{
    InFlightAtFmQuestion outputs;
    FrameworkRig rig(nullptr, nullptr, &outputs);
    rig.framework->setThreadsInUse(0);
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    rig.framework->addQueuedFrames(100000);
    ASSERT_TRUE(rig.feedRamp(0, 128 * 3));
    ASSERT_GE(outputs.slots, 2);
    for (int i = 0; i < outputs.slots; ++i) {
        EXPECT_EQ(outputs.newFrames[i], 128) << "slot pass " << i;
        EXPECT_EQ(outputs.atQuestion[i] - outputs.atOutputWork[i], 128) << "slot pass " << i;
        EXPECT_EQ(outputs.atOutputWork[i], outputs.atPassEnd[i]) << "slot pass " << i;
    }
}

// Output work that gathers the FM rings for the first two slot passes only and notes, at each
// pass, the rings' last geometry records and write positions.
class FmRecordsOutputs : public NormalOutputCollect {
public:
    bool collectsFmRings(const Framework&) const override { return passes < 2; }
    void deliverSlot(Framework& framework, const CollectedSubBlock& subBlock) override
    {
        if (passes < kPasses) {
            Pass& p = pass[passes];
            p.own = framework.slotGeometry(subBlock.slot);
            p.fmActive = subBlock.fmRingsActive;
            for (int k = 0; k < 4; ++k) {
                p.geometry[k] = framework.collectGeometry(k);
                p.writePos[k] = framework.collectWritePos(k);
            }
            ++passes;
        }
        NormalOutputCollect::deliverSlot(framework, subBlock);
    }
    struct Pass {
        const FrameGeometry* own = nullptr;
        const FrameGeometry* geometry[4] = {};
        int32_t writePos[4] = {};
        bool fmActive = false;
    };
    static constexpr int kPasses = 4;
    Pass pass[kPasses];
    int passes = 0;
};

// Each gather starts by clearing ring 0's last record; the rings it then gathers take the slot's
// records (FM rings its FM-rate record, the others its normal-rate one). While the FM rings are
// not gathered ring 0's record stays null, which takes the FM paths out of the output work, and
// ring 1's record and both FM write positions keep what the last FM gather left.
TEST(FrameworkB, TheGatherLeavesEachRingTheRecordOfItsLastBlock)
{
    FmRecordsOutputs outputs;
    FrameworkRig rig(nullptr, nullptr, &outputs);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(rig.framework->collectGeometry(k), nullptr) << "ring " << k;
    rig.framework->setThreadsInUse(0);
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(rig.feedRamp(0, 128 * 5));
    ASSERT_EQ(outputs.passes, FmRecordsOutputs::kPasses);
    for (int i = 0; i < FmRecordsOutputs::kPasses; ++i) {
        const FmRecordsOutputs::Pass& p = outputs.pass[i];
        const bool fm = i < 2;
        EXPECT_EQ(p.fmActive, fm) << "pass " << i;
        EXPECT_EQ(p.geometry[0], fm ? &p.own[4] : nullptr) << "pass " << i;
        EXPECT_EQ(p.geometry[1], &p.own[4]) << "pass " << i;
        EXPECT_EQ(p.geometry[2], &p.own[2]) << "pass " << i;
        EXPECT_EQ(p.geometry[3], &p.own[2]) << "pass " << i;
        if (!fm) {
            EXPECT_EQ(p.writePos[0], outputs.pass[1].writePos[0]) << "pass " << i;
            EXPECT_EQ(p.writePos[1], outputs.pass[1].writePos[1]) << "pass " << i;
        }
    }
}

// The resynchronisation after a flush takes the frames gathered toward the next block off the
// balance, gives back those it took off the time before and never leaves the balance negative;
// the gathering itself goes on where it stands.
TEST(FrameworkB, AResynchronisationSettlesTheGatheredFramesOnce)
{
    FrameworkRig rig;
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(rig.feedRamp(0, 100));
    rig.framework->addQueuedFrames(500);
    EXPECT_EQ(rig.framework->settleGatheredFrames(), 100);
    EXPECT_EQ(rig.framework->queuedFrames(), 400) << "the first time nothing comes back";
    ASSERT_TRUE(rig.feedRamp(100, 20));
    EXPECT_EQ(rig.framework->settleGatheredFrames(), 120);
    EXPECT_EQ(rig.framework->queuedFrames(), 400 + 100 - 120);
    rig.framework->lowerQueuedFrames(1000);
    ASSERT_TRUE(rig.feedRamp(120, 5));
    EXPECT_EQ(rig.framework->settleGatheredFrames(), 125);
    EXPECT_EQ(rig.framework->queuedFrames(), 0) << "120 back, 125 off: not below 0";
    EXPECT_EQ(rig.framework->ringWrite(), 125) << "the gathering is not restarted";
    EXPECT_EQ(rig.framework->fillCount(), 125);
}

// The engine side's frame balance: frames come off in one step; a balance left negative asks
// the block entry to restart its gathering, and the gathered frames, which the restart drops,
// leave the balance too (those of a reset still pending coming back first).
TEST(FrameworkB, AnOverdrawnBalanceRestartsTheGathering)
{
    struct Case {
        int32_t balance;
        int32_t consumed;
        int32_t again;          // consumed once more before the next frame (0: not)
        int32_t expected;
        bool reset;
    };
    const Case cases[] = {
        {500, 80, 0, 420, false},
        {180, 80, 0, 100, false},
        {50, 80, 0, -30 - 100, true},
        {50, 80, 10, -30 - 100 - 10 + 100 - 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balance << " - " << c.consumed << " - " << c.again);
        FrameworkRig rig;
        ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
        ASSERT_TRUE(rig.feedRamp(0, 100));
        rig.framework->addQueuedFrames(c.balance);
        // The flush's resynchronisation runs on the device's audio thread: no heap call.
        HeapCallCounter counter;
        rig.framework->consumeFrames(c.consumed);
        if (c.again > 0)
            rig.framework->consumeFrames(c.again);
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
        EXPECT_EQ(rig.framework->queuedFrames(), c.expected);
        EXPECT_EQ(rig.framework->positionResetPending(), c.reset);
        EXPECT_EQ(rig.framework->resetFill(), c.reset ? 100 : 0);
        ASSERT_TRUE(rig.feedRamp(100, 1));
        EXPECT_EQ(rig.framework->ringWrite(), c.reset ? 1 : 101);
        EXPECT_EQ(rig.framework->fillCount(), c.reset ? 1 : 101);
        EXPECT_FALSE(rig.framework->positionResetPending());
    }
}

// The frames a resynchronisation sees while a position reset is pending are dropped by the reset:
// the next resynchronisation takes the new gathering off whole and gives nothing back.
TEST(FrameworkB, AResynchronisationAfterAnOverdrawGivesBackNoDroppedFrames)
{
    FrameworkRig rig;
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(rig.feedRamp(0, 100));
    rig.framework->addQueuedFrames(50);
    rig.framework->consumeFrames(80);
    EXPECT_EQ(rig.framework->settleGatheredFrames(), 100);
    EXPECT_EQ(rig.framework->queuedFrames(), 0) << "not below 0";
    ASSERT_TRUE(rig.feedRamp(100, 30));
    ASSERT_EQ(rig.framework->fillCount(), 30) << "the gathering started again";
    rig.framework->addQueuedFrames(1000);
    EXPECT_EQ(rig.framework->settleGatheredFrames(), 30);
    EXPECT_EQ(rig.framework->queuedFrames(), 1000 - 30);
}

TEST(FrameworkB, TheEngineSideGetsTheCountWhileTheCollectMutexIsFree)
{
    FrameworkRig rig;
    rig.framework->addQueuedFrames(4096);
    int32_t frames = 0;
    EXPECT_TRUE(rig.framework->takeCollected(frames));
    EXPECT_EQ(frames, 4096);
}

// The engine side's hold lasts from its take to its give-back; a give-back after a take that
// found the mutex held leaves it with its holder.
TEST(FrameworkB, TheEngineSideHoldsTheCollectMutexUntilItGivesItBack)
{
    FrameworkRig rig;
    Framework& framework = *rig.framework;
    auto takenElsewhere = [&framework] {
        bool taken = false;
        std::thread other([&] {
            int32_t frames = 0;
            taken = framework.takeCollected(frames);
            framework.giveCollected();
        });
        other.join();
        return taken;
    };
    int32_t frames = 0;
    ASSERT_TRUE(framework.takeCollected(frames));
    EXPECT_FALSE(takenElsewhere()) << "the hold ended with the take";
    EXPECT_FALSE(takenElsewhere()) << "a give-back after a failed take released the holder's mutex";
    framework.giveCollected();
    EXPECT_TRUE(takenElsewhere()) << "the give-back kept the mutex";
    framework.giveCollected();
    EXPECT_TRUE(takenElsewhere()) << "a give-back holding nothing took the mutex";
}

// Output work that, once, asks for the engine's turn from another thread while the collect step
// holds the collect mutex: the engine side finds it held and leaves the collect step a request.
class ContendedOutputs : public NormalOutputCollect {
public:
    std::atomic<bool> once{true};
    std::atomic<bool> engineGotIt{true};
    void deliverSlot(Framework& framework, const CollectedSubBlock& subBlock) override
    {
        if (once.exchange(false)) {
            std::thread engine([&] {
                int32_t frames = 0;
                engineGotIt = framework.takeCollected(frames);
            });
            engine.join();
        }
        NormalOutputCollect::deliverSlot(framework, subBlock);
    }
};

TEST(FrameworkB, CollectStepGivesTheEngineSideItsTurnAndSaysSoWhenItNeverCame)
{
    ContendedOutputs outputs;
    FrameworkRig rig(nullptr, nullptr, &outputs);
    ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(256)));
    // Notes an earlier test of this process left in the outbox are written first.
    TextOutbox::process().flush();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(rig.feedRamp(0, 128 * 3));
    // The collect thread only queues its notes; the outbox writes them.
    std::fflush(stdout);
    const int written = TextOutbox::process().flush();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(outputs.engineGotIt.load());
    EXPECT_EQ(written, 2);
    EXPECT_EQ(out,
              "Timed out on BLOCK_COLLECT_RELEASED_EVENT\n"
              "Block collect thread lock was not yet released\n");
}

// Output work that counts the slot passes that have ended (afterSlot runs after the pass's
// releases).
class CountedPasses : public NormalOutputCollect {
public:
    std::atomic<int> ended{0};
    void afterSlot(Framework& framework, const CollectedSubBlock& subBlock) override
    {
        NormalOutputCollect::afterSlot(framework, subBlock);
        ended.fetch_add(1, std::memory_order_acq_rel);
    }
};

class RecordsToken : public testing::TestWithParam<int> {};

// The end of a slot's pass gives the slot's records token back even when its hand-back found
// the token held elsewhere (the collect thread then went on without it) or, inline, took none:
// a token that was lost comes back with the slot's next pass.
TEST_P(RecordsToken, EveryPassEndsWithTheSlotsTokenFree)
{
    CountedPasses outputs;
    FrameworkRig rig(nullptr, nullptr, &outputs);
    Framework& framework = *rig.framework;
    framework.setThreadsInUse(GetParam());
    ASSERT_TRUE(framework.setRequestedConfig(smallBlocks(256)));
    auto passesEnded = [&outputs](int passes) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (outputs.ended.load() < passes && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return outputs.ended.load() >= passes;
    };
    // The first block lays the slot's records out; the token is not held meanwhile.
    ASSERT_TRUE(rig.feedRamp(0, 128));
    ASSERT_EQ(framework.launches(), 1);
    ASSERT_TRUE(passesEnded(1));
    BinarySemaphore& token = framework.slotRecordsEvent(0);
    ASSERT_TRUE(token.acquire(0)) << "the token is free between passes";
    // The next block's pass runs while this thread holds the token.
    ASSERT_TRUE(rig.feedRamp(128, 128));
    ASSERT_EQ(framework.launches(), 2);
    ASSERT_TRUE(passesEnded(2));
    EXPECT_TRUE(token.acquire(0)) << "the pass's end left the token taken";
    token.release();
}

INSTANTIATE_TEST_SUITE_P(ChainThreads, RecordsToken, testing::Values(1, 0));

// Output work that notes the input start each slot pass hands it (the dry read-out's start).
class InputStartNoted : public NormalOutputCollect {
public:
    static constexpr int kPasses = 8;
    std::atomic<int> passes{0};
    int32_t inputStart[kPasses] = {};
    void deliverSlot(Framework& framework, const CollectedSubBlock& subBlock) override
    {
        const int n = passes.load(std::memory_order_relaxed);
        if (n < kPasses)
            inputStart[n] = subBlock.dryStart;
        NormalOutputCollect::deliverSlot(framework, subBlock);
        passes.store(n + 1, std::memory_order_release);
    }
    bool await(int n) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (passes.load(std::memory_order_acquire) < n && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return passes.load(std::memory_order_acquire) >= n;
    }
};

// A body whose second block waits in the chain until it is let go.
class HeldSecondBody : public PassThroughBody {
public:
    std::atomic<int> blocks{0};
    std::atomic<bool> letGo{false};
    void process(ChainBlock& block) override
    {
        if (blocks.fetch_add(1) == 1) {
            while (!letGo.load() && !block.framework->stopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        PassThroughBody::process(block);
    }
};

// The slot's input start is the one its chain step published with the block, not the launcher's
// record: while the slot's next block is launched and still in the chain, the published start
// is still the last block's, and the pass of the next block takes the start published with it.
TEST(FrameworkB, TheHandBackTakesTheInputStartTheChainSlotPublished)
{
    InputStartNoted outputs;
    HeldSecondBody body;
    FrameworkRig rig(&body, nullptr, &outputs);
    Framework& framework = *rig.framework;
    EXPECT_EQ(framework.slotInputPos(0), 0) << "nothing published yet";
    framework.setThreadsInUse(1);
    ASSERT_TRUE(framework.setRequestedConfig(smallBlocks(256)));
    ASSERT_TRUE(rig.feedRamp(0, 128));
    ASSERT_TRUE(outputs.await(1));
    const int32_t first = framework.slotBlockStart(0);
    EXPECT_EQ(framework.slotInputPos(0), first);
    EXPECT_EQ(outputs.inputStart[0], first);

    std::thread feeder([&] { rig.feedRamp(128, 128); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (body.blocks.load() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int32_t second = framework.slotBlockStart(0);
    EXPECT_EQ(second, (first + 128) % framework.ringFrames()) << "the launcher recorded the next block";
    EXPECT_EQ(framework.slotInputPos(0), first) << "the held block is not published yet";
    body.letGo = true;
    feeder.join();
    ASSERT_TRUE(outputs.await(2));
    EXPECT_EQ(framework.slotInputPos(0), second);
    EXPECT_EQ(outputs.inputStart[1], second);
    framework.stop();
}

// A block that fails is handed back with its own input start: the dry read-out of its pass
// starts one hop after the block before it, as for any other block, and does not play that
// block's input again.
TEST(FrameworkB, AFailedBlocksPassTakesItsOwnInputStart)
{
    InputStartNoted outputs;
    FailingBody body;
    body.failOn = {2};
    FrameworkRig rig(&body, nullptr, &outputs);
    Framework& framework = *rig.framework;
    framework.setThreadsInUse(1);
    ASSERT_TRUE(framework.setRequestedConfig(smallBlocks(256)));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(rig.feedRamp(0, 128 * 5));
    ASSERT_TRUE(outputs.await(5));
    framework.stop();
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(framework.crashCount(0), 1);
    for (int p = 1; p < 5; ++p)
        EXPECT_EQ(outputs.inputStart[p], (outputs.inputStart[p - 1] + 128) % framework.ringFrames()) << "pass " << p;
}

TEST(FrameworkA, WrapsItsShortRingsAndKeepsTheOrderInlineAndThreaded)
{
    for (int threads : {0, 1, 3}) {
        SCOPED_TRACE(threads);
        RecordingDelivery delivery(1 << 20, 1);
        auto context = ChainContext::forFrameworkA(nullptr);
        Framework::Links links;
        links.context = context.get();
        FrameworkA framework(links);
        framework.ioHubLink.store(&delivery);
        const std::atomic<bool> lowLatencyOn{true};
        framework.linkConnectionEnabled(&lowLatencyOn);
        framework.setDeliveryGain(1.0f);
        EXPECT_FALSE(framework.slotReady(0)) << "framework A's slots come when its feed asks for them";
        ASSERT_TRUE(framework.setRequestedConfig(smallBlocks(128)));
        ASSERT_TRUE(framework.prepareSlots(std::max(threads, 1)));
        framework.setThreadsInUse(threads);
        for (int n = 1; n <= 64 * 200; ++n) {
            const float frame[2] = {static_cast<float>(n), -static_cast<float>(n)};
            float out[2] = {};
            ASSERT_FALSE(framework.feedFrame(frame, out));
        }
        framework.stop();
        // 12,800 frames cross the 3,072-frame rings four times.
        expectRampDelivered(delivery, 64 * (200 - 4), 64);
        EXPECT_LT(framework.slotSequence(0), 4) << "four sequence numbers";
    }
}

} // namespace

// An inline collect pass before the framework has its chain context runs no pass and does not
// return either: it tests again until the context comes or a stop is requested, which ends it.
TEST(FrameworkB, AnInlineCollectPassWithoutAContextWaitsUntilTheStop)
{
    Framework::Links links;
    FrameworkB framework(links);
    ASSERT_EQ(framework.chainContext(), nullptr);
    std::atomic<bool> returned{false};
    std::thread pass([&] {
        framework.collectInlinePass();
        returned.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned.load()) << "no context: the pass waits";
    framework.stop();
    pass.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(framework.chainContext(), nullptr);
}

// A framework built without its chain context (framework B, whose context its owner builds near
// the end) builds its slots all the same; those it built meanwhile, the first one and those its
// set-up thread built on request, get the context's part of them when the context is attached.
TEST(FrameworkB, AFrameworkGivenItsContextLaterReadiesTheSlotsItBuiltWithoutOne)
{
    Framework::Links links;
    FrameworkB framework(links);
    EXPECT_EQ(framework.chainContext(), nullptr);
    framework.requestSlots(2);
    for (int i = 0; i < 2000 && framework.slotsPrepared() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(framework.slotsPrepared(), 2);
    auto context = std::make_unique<ChainContext>(8, 7, nullptr);
    ASSERT_FALSE(context->slotReady(0));
    framework.attachChainContext(context.get());
    EXPECT_EQ(framework.chainContext(), context.get());
    EXPECT_TRUE(context->slotReady(0));
    EXPECT_TRUE(context->slotReady(1));
    EXPECT_FALSE(context->slotReady(2));
    framework.stop();
}
