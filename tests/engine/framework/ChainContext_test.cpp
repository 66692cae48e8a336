#include "core/MessageChannel.h"
#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/ChainStageHost.h"
#include "dsp/chain/DiffMonitor.h"
#include "dsp/chain/SampleSetPool.h"
#include "dsp/chain/SharedRurezSettings.h"
#include "dsp/chain/ZidudChain.h"
#include "dsp/chain/FftLowpass.h"
#include "engine/framework/BlockDelayBuffer.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/ChainFrameBlock.h"
#include "engine/framework/ChainStageControl.h"
#include "engine/instance/InstanceProcessingSetupB.h"
#include "tests/engine/framework/FailingLaneContext.h"
#include "platform/AlignedAlloc.h"
#include "platform/PerfCounter.h"
#include "platform/RealFft.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <cstdint>
#include <iterator>
#include <memory>
#include <cmath>
#include <numbers>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(StageRing, TheFirstBlockFindsItsPredecessorDone)
{
    ChainContext context(8, 7, nullptr);
    EXPECT_EQ(context.stageCounter(7), 99);
    EXPECT_EQ(context.stageCounter(0), -1);
    context.setBlockSlot(0, 0);
    for (int stage : {1, 4, 12, 35})
        context.waitThenPublish(0, stage);
    EXPECT_EQ(context.stageCounter(0), 35);
}

// A block marked done once more after its outputs: the mark goes back only while the next block
// has not freed its ring slot. Put back after the next block was done, it would stand when the
// block after the next one waits on that slot, which would run ahead of the slot's next block.
TEST(StageRing, ADoneMarkGivenAgainNeverComesBackOnceTheNextBlockFreedIt)
{
    ChainContext context(8, 7, nullptr);
    context.setBlockSlot(0, 0);
    context.setBlockSlot(1, 1);
    context.publishStage(0, 50);
    context.publishDoneAgain(0);
    EXPECT_EQ(context.stageCounter(0), 99) << "a block not yet freed is marked done";
    EXPECT_EQ(context.stageCounter(7), 0);
    // The next block is done: it frees this block's slot, and the mark given again leaves it so.
    context.publishStage(1, 99);
    EXPECT_EQ(context.stageCounter(0), 0);
    context.publishDoneAgain(0);
    EXPECT_EQ(context.stageCounter(0), 0);
    EXPECT_EQ(context.stageCounter(1), 99);
}

TEST(StageRing, AWaitNeedsAGreaterStageAndWakesAtEachPublication)
{
    ChainContext context(8, 7, nullptr);
    context.setBlockSlot(0, 0);
    context.setBlockSlot(1, 1);
    context.publishStage(0, 10);
    std::atomic<bool> entered{false};
    std::thread next([&] {
        context.waitThenPublish(1, 12);
        entered = true;
    });
    for (int stage : {11, 12}) {
        context.publishStage(0, stage);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(entered.load()) << "predecessor at " << stage;
    }
    context.publishStage(0, 14);
    next.join();
    EXPECT_TRUE(entered.load());
    EXPECT_EQ(context.stageCounter(1), 12);
}

TEST(StageRing, NinetyNineFreesThePreviousSlotAndTheRingWraps)
{
    ChainContext context(4, 3, nullptr);
    // Blocks 0..5 one after another on one thread: block k takes slot k mod 4.
    for (int block = 0; block <= 5; ++block) {
        context.setBlockSlot(0, block);
        context.waitThenPublish(0, 1);
        context.waitThenPublish(0, 30);
        context.publishStage(0, 99);
        if (block == 5) {
            EXPECT_EQ(context.stageCounter(0), 0) << "block 4's slot is free once block 5 is done";
            EXPECT_EQ(context.stageCounter(1), 99);
        }
    }
    context.setBlockSlot(0, 8);
    context.publishStage(0, 1);
    EXPECT_EQ(context.stageCounter(0), 1);
}

TEST(StageRing, AStopWakesEveryStageWait)
{
    ChainContext context(8, 7, nullptr);
    context.setBlockSlot(1, 1);
    std::atomic<bool> stopped{false};
    std::thread waiter([&] {
        try {
            context.waitThenPublish(1, 4);
        } catch (const ChainStopped&) {
            stopped = true;
        }
    });
    context.requestStageStop();
    waiter.join();
    EXPECT_TRUE(stopped.load());
    EXPECT_EQ(context.stageCounter(1), -1) << "nothing published";
}

// A new context: its published values and per-block members at their start values, its fields in
// the record's order, and every thread entry on its own 64-byte boundary knowing its slot and
// entry, with its owner only once the thread runs.
TEST(ChainContextRecord, StartValuesOrderAndThreadEntries)
{
    for (bool frameworkB : {true, false}) {
        SCOPED_TRACE(frameworkB);
        const int64_t before = processClockMs();
        auto context = frameworkB ? ChainContext::forFrameworkB(nullptr) : ChainContext::forFrameworkA(nullptr);
        ChainContext& c = *context;
        EXPECT_TRUE(c.hearAndDifferenceEnabled.load());
        EXPECT_FALSE(c.modeSixActive.load());
        EXPECT_FALSE(c.twoPassActive.load());
        EXPECT_FALSE(c.clWaitRequest.load());
        EXPECT_EQ(c.passOneLevel.load(), 1.0f);
        EXPECT_EQ(c.effectiveCutoff.load(), 100000.0f);
        EXPECT_EQ(c.channelCount.load(), 2);
        EXPECT_EQ(c.ndTap, nullptr);
        EXPECT_TRUE(c.frameFlag);
        EXPECT_FALSE(c.overlapMismatch.load());
        // The last published results start as slot 0's.
        EXPECT_EQ(c.lastResultA.load(), c.slotResultA[0].load());
        EXPECT_EQ(c.lastResultB.load(), c.slotResultB[0][0].load());
        EXPECT_EQ(c.setupB, nullptr) << "linked by the init functions";
        EXPECT_EQ(c.stageControl(), nullptr);
        for (int slot = 0; slot < c.slots(); ++slot) {
            EXPECT_EQ(c.frameCount[slot], 0);
            EXPECT_EQ(c.slotBlockDescriptors[slot], nullptr);
            // Framework B's slot 0 has its storage from the construction on, every other slot's
            // FFT work pairs start empty.
            const bool started = frameworkB && slot == 0;
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(c.firstFftWork[slot][k].transformWork == nullptr, !started) << slot << "/" << k;
                EXPECT_EQ(c.secondFftWork[slot][k].transformWork == nullptr, !started) << slot << "/" << k;
            }
            EXPECT_EQ(c.diffMonitors[slot] == nullptr, !started) << slot;
            for (int entry = 0; entry < 2; ++entry) {
                const ChainContext::ThreadEntry& e = c.threadEntry(slot, entry);
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&e) % 64, 0u);
                EXPECT_EQ(e.slotIndex, slot);
                EXPECT_EQ(e.entryIndex, entry);
                const bool running = frameworkB && slot == 0 && entry == 1;
                EXPECT_EQ(e.owner, running ? &c : nullptr) << slot << "/" << entry;
                EXPECT_FALSE(e.crashed);
                EXPECT_EQ(e.failureCount, 0);
                EXPECT_EQ(e.failureIndex, 0);
                for (int32_t t : e.failureTimes) {
                    EXPECT_GE(t, static_cast<int32_t>(before)) << "the construction's time";
                    EXPECT_EQ(t, e.failureTimes[0]);
                }
                EXPECT_FALSE(c.laneRestart[slot][entry]);
            }
        }
        const std::uintptr_t at[] = {reinterpret_cast<std::uintptr_t>(&c.frameCount),
                                     reinterpret_cast<std::uintptr_t>(&c.hearAndDifferenceEnabled),
                                     reinterpret_cast<std::uintptr_t>(&c.firstFftWork),
                                     reinterpret_cast<std::uintptr_t>(&c.secondFftWork),
                                     reinterpret_cast<std::uintptr_t>(&c.diffMonitors),
                                     reinterpret_cast<std::uintptr_t>(&c.bypass),
                                     reinterpret_cast<std::uintptr_t>(&c.inputGain),
                                     reinterpret_cast<std::uintptr_t>(&c.clLowpass1),
                                     reinterpret_cast<std::uintptr_t>(&c.clLowpass2),
                                     reinterpret_cast<std::uintptr_t>(&c.lowpassSettings),
                                     reinterpret_cast<std::uintptr_t>(&c.modeSixActive),
                                     reinterpret_cast<std::uintptr_t>(&c.threadEntry(0, 0)),
                                     reinterpret_cast<std::uintptr_t>(&c.twoPassActive),
                                     reinterpret_cast<std::uintptr_t>(&c.passOneLevel),
                                     reinterpret_cast<std::uintptr_t>(&c.effectiveCutoff),
                                     reinterpret_cast<std::uintptr_t>(&c.ndTap),
                                     reinterpret_cast<std::uintptr_t>(&c.inputTaps),
                                     reinterpret_cast<std::uintptr_t>(&c.lowpassTaps),
                                     reinterpret_cast<std::uintptr_t>(&c.slotBlockDescriptors),
                                     reinterpret_cast<std::uintptr_t>(&c.channelCount),
                                     reinterpret_cast<std::uintptr_t>(&c.setupB)};
        for (std::size_t i = 1; i < std::size(at); ++i)
            EXPECT_LT(at[i - 1], at[i]) << "field " << i;
        // The settings publish refreshes the Hear and Difference copy.
        ChainContext::ChainSettings settings;
        settings.diffListening = false;
        c.publishSettings(settings);
        EXPECT_FALSE(c.hearAndDifferenceEnabled.load());
    }
}

// The chain's settings members lie in the record, in its order between the geometry copies and
// the stage ring, and start as a block's settings before any store: processing on, mode 6,
// unity gains, every tap and low-pass switch clear but the roll-off variant and END's second
// routing, and no block with the mode-six behaviour yet. A store of the chain settings writes
// them, and the launcher's read takes them from the record.
TEST(ChainContextRecord, SettingsMembersLieInTheRecordWithTheirStartValues)
{
    for (bool frameworkB : {true, false}) {
        SCOPED_TRACE(frameworkB);
        auto context = frameworkB ? ChainContext::forFrameworkB(nullptr) : ChainContext::forFrameworkA(nullptr);
        ChainContext& c = *context;
        struct Start {
            const char* name;
            double value, expected;
        };
        const Start starts[] = {
            {"bypass", double(c.bypass.load()), 0},
            {"tapInputAtEntry", double(c.tapInputAtEntry.load()), 0},
            {"inputGain", double(c.inputGain.load()), 1.0},
            {"tapInputAfterPrEtc", double(c.tapInputAfterPrEtc.load()), 0},
            {"prEtcLowpassOn", double(c.prEtcLowpassOn.load()), 0},
            {"biyfMode", double(c.biyfMode.load()), 0},
            {"secondLowpassOn", double(c.secondLowpassOn.load()), 0},
            {"rollOffVariant", double(c.rollOffVariant.load()), 1},
            {"secondLowpassAllowed", double(c.secondLowpassAllowed.load()), 0},
            {"secondLowpassOptionA", double(c.secondLowpassOptionA.load()), 0},
            {"secondLowpassOptionB", double(c.secondLowpassOptionB.load()), 1},
            {"secondLowpassLate", double(c.secondLowpassLate.load()), 0},
            {"secondLowpassEarly", double(c.secondLowpassEarly.load()), 0},
            {"tapInputAfterLp2Etc", double(c.tapInputAfterLp2Etc.load()), 0},
            {"midSideOutput", double(c.midSideOutput.load()), 0},
            {"cutoffSource1On", double(c.cutoffSource1On.load()), 0},
            {"clFinalLowpassOn", double(c.clFinalLowpassOn.load()), 0},
            {"outputGain", double(c.outputGain.load()), 1.0},
            {"modeSixExtension", double(c.modeSixExtension.load()), 0},
            {"modeThreeSwitch", double(c.modeThreeSwitch.load()), 0},
            {"endRoutingSwitch", double(c.endRoutingSwitch.load()), 1},
            {"passOneReduction", double(c.passOneReduction.load()), 0.0},
            {"processingMode", double(c.processingMode.load()), 6},
            {"modeSixActive", double(c.modeSixActive.load()), 0},
            {"cutoffSource2On", double(c.cutoffSource2On.load()), 0},
            {"cutoffSource3On", double(c.cutoffSource3On.load()), 0},
        };
        for (const Start& f : starts)
            EXPECT_EQ(f.value, f.expected) << f.name;

        const std::uintptr_t at[] = {
            reinterpret_cast<std::uintptr_t>(&c.slotShapeKey),
            reinterpret_cast<std::uintptr_t>(&c.slotHopFrames),
            reinterpret_cast<std::uintptr_t>(&c.slotBlockFrames),
            reinterpret_cast<std::uintptr_t>(&c.slotOverlapFrames),
            reinterpret_cast<std::uintptr_t>(&c.overlapMismatch),
            reinterpret_cast<std::uintptr_t>(&c.frameCount),
            reinterpret_cast<std::uintptr_t>(&c.hearAndDifferenceEnabled),
            reinterpret_cast<std::uintptr_t>(&c.bypass),
            reinterpret_cast<std::uintptr_t>(&c.tapInputAtEntry),
            reinterpret_cast<std::uintptr_t>(&c.inputGain),
            reinterpret_cast<std::uintptr_t>(&c.tapInputAfterPrEtc),
            reinterpret_cast<std::uintptr_t>(&c.prEtcLowpassOn),
            reinterpret_cast<std::uintptr_t>(&c.clLowpass1),
            reinterpret_cast<std::uintptr_t>(&c.lowpassSettings),
            reinterpret_cast<std::uintptr_t>(&c.biyfMode),
            reinterpret_cast<std::uintptr_t>(&c.secondLowpassOn),
            reinterpret_cast<std::uintptr_t>(&c.rollOffVariant),
            reinterpret_cast<std::uintptr_t>(&c.secondLowpassAllowed),
            reinterpret_cast<std::uintptr_t>(&c.secondLowpassOptionA),
            reinterpret_cast<std::uintptr_t>(&c.secondLowpassOptionB),
            reinterpret_cast<std::uintptr_t>(&c.secondLowpassLate),
            reinterpret_cast<std::uintptr_t>(&c.secondLowpassEarly),
            reinterpret_cast<std::uintptr_t>(&c.tapInputAfterLp2Etc),
            reinterpret_cast<std::uintptr_t>(&c.midSideOutput),
            reinterpret_cast<std::uintptr_t>(&c.cutoffSource1On),
            reinterpret_cast<std::uintptr_t>(&c.clFinalLowpassOn),
            reinterpret_cast<std::uintptr_t>(&c.outputGain),
            reinterpret_cast<std::uintptr_t>(&c.modeSixExtension),
            reinterpret_cast<std::uintptr_t>(&c.modeThreeSwitch),
            reinterpret_cast<std::uintptr_t>(&c.endRoutingSwitch),
            reinterpret_cast<std::uintptr_t>(&c.passOneReduction),
            reinterpret_cast<std::uintptr_t>(&c.processingMode),
            reinterpret_cast<std::uintptr_t>(&c.modeSixActive),
            reinterpret_cast<std::uintptr_t>(&c.threadEntry(0, 0)),
            reinterpret_cast<std::uintptr_t>(&c.twoPassActive),
            reinterpret_cast<std::uintptr_t>(&c.passOneLevel),
            reinterpret_cast<std::uintptr_t>(&c.cutoffSource2On),
            reinterpret_cast<std::uintptr_t>(&c.cutoffSource3On),
            reinterpret_cast<std::uintptr_t>(&c.effectiveCutoff),
            reinterpret_cast<std::uintptr_t>(&c.slotBlockDescriptors),
            reinterpret_cast<std::uintptr_t>(&c.channelCount),
            reinterpret_cast<std::uintptr_t>(&c.setupB),
        };
        for (std::size_t i = 1; i < std::size(at); ++i)
            EXPECT_LT(at[i - 1], at[i]) << "field " << i;

        ChainContext::ChainSettings stored;
        stored.processingOff = true;
        stored.prEtcGain = 0.5f;
        stored.processMode = 3;
        stored.separateOutputs = true;
        stored.cutoff3Used = true;
        stored.levelOffset = 0.25f;
        c.publishSettings(stored);
        EXPECT_TRUE(c.bypass.load());
        EXPECT_EQ(c.inputGain.load(), 0.5f);
        EXPECT_EQ(c.processingMode.load(), 3);
        EXPECT_TRUE(c.modeThreeSwitch.load());
        EXPECT_TRUE(c.cutoffSource3On.load());
        EXPECT_EQ(c.passOneReduction.load(), 0.25f);
        c.processingMode.store(5);
        c.outputGain.store(2.0f);
        ChainContext::ChainSettings launched;
        ASSERT_TRUE(c.readSettings(launched));
        EXPECT_EQ(launched.processMode, 5) << "the block's mode is the record's";
        EXPECT_EQ(launched.endGain, 2.0f);
        EXPECT_TRUE(launched.processingOff);
        EXPECT_EQ(launched.prEtcGain, 0.5f);
    }
}

TEST(InputSection, StepsThroughItsStagesAndLeavesSetZeroOnTheStack)
{
    ChainContext context(8, 7, nullptr);
    SampleSetPoolPtr pool(SampleSetPool::create());
    context.setBlockSlot(0, 0);
    context.setThreadPool(0, pool.get());
    context.inputStageWord[0] = 7;
    context.inputStageWord[1] = 7;
    const char* label = nullptr;
    context.runInputSection(0, label);
    EXPECT_STREQ(label, "Zidud_OZ PC IN");
    EXPECT_EQ(context.inputStageWord[0], 0) << "the block clears its slot's word";
    EXPECT_EQ(context.inputStageWord[1], 7) << "and no other slot's";
    EXPECT_EQ(context.stageCounter(0), 12);
    EXPECT_FALSE(pool->inUse(0));
    EXPECT_EQ(pool->lastFreedIndex(), 0);
    EXPECT_EQ(pool->freedEntry(0), 0);
}

TEST(InputSection, TheNextBlockLeavesOnlyAfterItsPredecessorEnteredTheBody)
{
    ChainContext context(8, 7, nullptr);
    SampleSetPoolPtr pools[2] = {SampleSetPoolPtr(SampleSetPool::create()), SampleSetPoolPtr(SampleSetPool::create())};
    for (int t = 0; t < 2; ++t) {
        context.setBlockSlot(t, t);
        context.setThreadPool(t, pools[t].get());
    }
    const char* label0 = nullptr;
    context.runInputSection(0, label0);
    std::atomic<bool> left{false};
    std::thread second([&] {
        const char* label1 = nullptr;
        context.runInputSection(1, label1);
        left = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(left.load());
    EXPECT_EQ(context.stageCounter(1), 11) << "block 1 waits to enter 12";
    context.publishStage(0, 14);
    second.join();
    EXPECT_EQ(context.stageCounter(1), 12);
}

TEST(SecondThread, AnswersEveryWakeUntilTheContextGoes)
{
    auto context = ChainContext::forFrameworkB(nullptr);
    EXPECT_TRUE(context->slotReady(0));
    EXPECT_TRUE(context->secondThreadHandle(0).valid());
    EXPECT_FALSE(context->slotReady(1));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(context->pingSecondThread(0, 5000));
    // A second thread names its slot's stage as it starts; a slot without one has no stage text.
    EXPECT_STREQ(context->secondThreadText(0), "ProcessingChain Thread");
    EXPECT_EQ(context->secondThreadText(2), nullptr);
    context->startSecondThread(2);
    EXPECT_TRUE(context->pingSecondThread(2, 5000));
    EXPECT_STREQ(context->secondThreadText(2), "ProcessingChain Thread");
    const auto& storage = context->slotStorage(2);
    EXPECT_EQ(storage.small[ChainContext::SlotStorage::kSmallFloats - 1], 9029.0f);
    EXPECT_EQ(storage.small[0], 0.0f);
    EXPECT_EQ(storage.scratch[ChainContext::SlotStorage::kScratchBytes - 1], 0);
}

// Starting a slot's second thread fills its record afresh: this context, lane 1 of the slot, no
// failure, and no restart asked for.
TEST(SecondThread, StartingItFillsItsRecordAndClearsItsRestartRequest)
{
    ChainContext context(4, 3, nullptr);
    context.laneRestart[2][1] = true;
    context.startSecondThread(2);
    const ChainContext::ThreadEntry& e = context.threadEntry(2, 1);
    EXPECT_EQ(e.owner, &context);
    EXPECT_EQ(e.entryIndex, 1);
    EXPECT_EQ(e.slotIndex, 2);
    EXPECT_FALSE(e.crashed);
    EXPECT_FALSE(context.laneRestart[2][1]);
    EXPECT_TRUE(context.pingSecondThread(2, 5000));
}

// A placement table that notes, for each read of a second thread's entry, whether that thread
// existed at the time.
class NotingPlacements : public PlacementSource {
public:
    const ChainContext* context = nullptr;
    mutable std::vector<bool> threadExisted;
    bool placement(int record, CpuPlacement& out) const override
    {
        if (record % 2 == 1 && context != nullptr)
            threadExisted.push_back(context->secondThreadHandle(record / 2).valid());
        out = CpuPlacement{};
        out.core = kCpuCoreUseMask;
        out.mask = 1;
        return true;
    }
};

// The second thread's placement is taken from the table before the thread is created and
// applied to the new thread right after.
TEST(SecondThread, ItsPlacementIsTakenBeforeTheThreadAndAppliedToIt)
{
    NotingPlacements placements;
    ChainContext context(8, 7, &placements);
    placements.context = &context;
    context.startSecondThread(3);
    ASSERT_TRUE(context.secondThreadHandle(3).valid());
    EXPECT_EQ(placements.threadExisted, std::vector<bool>{false}) << "one read, before the thread";
    const CpuPlacementState& applied = context.secondaryPlacementState(3);
    EXPECT_TRUE(applied.active);
    EXPECT_EQ(applied.appliedMask, 1u);
    EXPECT_TRUE(context.pingSecondThread(3, 5000));
}

// A context whose second threads the system refuses.
class NoThreadContext : public ChainContext {
public:
    NoThreadContext() : ChainContext(8, 7, nullptr) {}

protected:
    bool createLaneThread(int /*slot*/, int /*lane*/) override { return false; }
};

// A second thread that cannot be had leaves the slot with all its storage and blocks, and
// without a second thread: nothing is thrown, and nothing waits for the thread.
TEST(SecondThread, AThreadThatCannotBeHadLeavesTheSlotItsStorageWithoutTheThread)
{
    NoThreadContext context;
    EXPECT_NO_THROW(context.startSecondThread(2));
    const ChainContext::SlotStorage& s = context.slotStorage(2);
    EXPECT_NE(s.scratch, nullptr);
    EXPECT_NE(s.small, nullptr);
    EXPECT_NE(s.frameBlock, nullptr);
    EXPECT_NE(s.framedLowpass, nullptr);
    EXPECT_EQ(context.firstFftWork[2][0].scratchArea, s.scratch.get());
    EXPECT_NE(context.secondFftWork[2][1].transformWork, nullptr);
    EXPECT_NE(context.diffMonitors[2], nullptr);
    EXPECT_NE(context.clLowpass2[2], nullptr);
    const ChainContext::ThreadEntry& e = context.threadEntry(2, 1);
    EXPECT_EQ(e.owner, &context);
    EXPECT_EQ(e.slotIndex, 2);
    EXPECT_FALSE(context.secondThreadHandle(2).valid());
    EXPECT_FALSE(e.running.load());
    EXPECT_FALSE(context.pingSecondThread(2, 10));
}

// Calls the chain step's restart until the failed thread has ended and a new one took its record,
// once: a new thread that fails at once asks for a restart again, which is the next failure's.
bool restartOnceEnded(FailingLaneContext& context, int slot)
{
    const int started = context.failures.load();
    const auto restarted = [&] { return !context.laneRestart[slot][1].load() || context.failures.load() != started; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!restarted() && std::chrono::steady_clock::now() < deadline) {
        context.restartLanes(slot, 2);
        if (!restarted())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return restarted();
}

// A second thread that fails reports under its thread's name as a counted message, marks its
// record crashed, answers once more, enters the failure's time in its ring of ten and asks to be
// started again; the restart, for blocks of two channels only, gives the lane a new thread.
TEST(SecondThread, AFailureIsReportedAndCountedAndTheRestartGivesANewThread)
{
    MessageChannel::process().clearPending();
    const int countBefore = MessageChannel::process().count();
    const auto before = static_cast<int32_t>(processClockMs());
    FailingLaneContext context(1);
    const auto built = static_cast<int32_t>(processClockMs());
    testing::internal::CaptureStderr();
    context.startSecondThread(1);
    ASSERT_TRUE(context.awaitRestartRequest(1));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ProcessingChain Thread"), std::string::npos) << err;
    EXPECT_EQ(MessageChannel::process().kind(), MessageChannel::KIND_MESSAGE);
    EXPECT_EQ(MessageChannel::process().count(), countBefore + 1);
    const ChainContext::ThreadEntry& e = context.threadEntry(1, 1);
    EXPECT_TRUE(e.crashed.load());
    EXPECT_TRUE(e.doneEvent.isSet()) << "the failing thread answers once more";
    EXPECT_EQ(e.failureCount, 1);
    EXPECT_EQ(e.failureIndex, 1);
    EXPECT_GE(e.failureTimes[0], before);
    EXPECT_EQ(e.failureTimes[1], e.failureTimes[9]) << "the others keep the construction's time";
    EXPECT_GE(e.failureTimes[1], before);
    EXPECT_LE(e.failureTimes[1], built);
    context.restartLanes(1, 1);
    EXPECT_TRUE(context.laneRestart[1][1].load()) << "a block of one channel has no second thread";
    ASSERT_TRUE(restartOnceEnded(context, 1));
    EXPECT_FALSE(e.crashed.load());
    EXPECT_EQ(e.owner, &context);
    // The first answer may be the failed thread's last one.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(context.pingSecondThread(1, 5000)) << "the new thread answers, wake " << i;
    MessageChannel::process().clearPending();
}

TEST(SecondThread, TenFailuresWithinTenMinutesAreAnError)
{
    FailingLaneContext context(10);
    MessageChannel::process().clearPending();
    testing::internal::CaptureStderr();
    context.startSecondThread(0);
    for (int failure = 1; failure <= 10; ++failure) {
        ASSERT_TRUE(context.awaitRestartRequest(0)) << "failure " << failure;
        EXPECT_EQ(MessageChannel::process().kind(),
                  failure < 10 ? MessageChannel::KIND_MESSAGE : MessageChannel::KIND_ERROR)
            << "failure " << failure;
        EXPECT_EQ(context.threadEntry(0, 1).failureCount, failure);
        EXPECT_EQ(context.threadEntry(0, 1).failureIndex, failure % 10);
        MessageChannel::process().clearPending();
        ASSERT_TRUE(restartOnceEnded(context, 0));
    }
    (void)testing::internal::GetCapturedStderr();
    EXPECT_TRUE(context.pingSecondThread(0, 5000));
    MessageChannel::process().clearPending();
}

// A failing-lane context whose failures happen at given times after the context's construction
// (the time that seeds the rings).
class TimedFailureContext : public FailingLaneContext {
public:
    explicit TimedFailureContext(std::vector<int64_t> offsetsMs)
        : FailingLaneContext(static_cast<int>(offsetsMs.size())), offsets(std::move(offsetsMs)),
          constructed(threadEntry(0, 1).failureTimes[0])
    {
    }
    ~TimedFailureContext() override { stopLanes(); }

protected:
    int64_t failureClockMs() const override { return constructed + offsets[next++]; }

private:
    const std::vector<int64_t> offsets;
    const int64_t constructed;
    mutable std::atomic<std::size_t> next{0};
};

// From the tenth failure on, the failure is an error when the two oldest of the ten times held
// before it (the one it replaces and the one after that) lie at most 599,999 ms apart, however
// long ago those failures were: the span up to the new failure does not count.
TEST(SecondThread, TheTwoOldestHeldTimesDecideWhetherAFailureIsAnError)
{
    struct Failure {
        int64_t atMs; // after the construction
        bool error;
    };
    const Failure failures[] = {
        {599999, false}, {1199999, false}, {1200999, false}, {1201999, false}, {1202999, false},
        {1203999, false}, {1204999, false}, {1205999, false}, {1206999, false},
        // The construction and the first failure: 599,999 ms apart.
        {1900000, true},
        // The first and the second: 600,000 ms apart.
        {2000000, false},
        // The second and the third: 1,000 ms apart, the second 900,001 ms before this one.
        {2100000, true},
    };
    std::vector<int64_t> times;
    for (const Failure& f : failures)
        times.push_back(f.atMs);
    TimedFailureContext context(times);
    MessageChannel::process().clearPending();
    testing::internal::CaptureStderr();
    context.startSecondThread(0);
    for (std::size_t i = 0; i < std::size(failures); ++i) {
        ASSERT_TRUE(context.awaitRestartRequest(0)) << "failure " << i + 1;
        EXPECT_EQ(MessageChannel::process().kind(),
                  failures[i].error ? MessageChannel::KIND_ERROR : MessageChannel::KIND_MESSAGE)
            << "failure " << i + 1;
        MessageChannel::process().clearPending();
        ASSERT_TRUE(restartOnceEnded(context, 0));
    }
    (void)testing::internal::GetCapturedStderr();
    MessageChannel::process().clearPending();
}

// The teardown leaves no block waiting for its predecessor (99 in every ring entry) and joins
// every second thread it started, one that ended through a failure as well.
TEST(ChainContextTeardown, PublishesNinetyNineEverywhereAndJoinsTheSecondThreads)
{
    for (int ring : {4, 8}) {
        SCOPED_TRACE(ring);
        FailingLaneContext context(1, ring, ring - 1);
        testing::internal::CaptureStderr();
        context.startSecondThread(0);
        ASSERT_TRUE(context.awaitRestartRequest(0));
        (void)testing::internal::GetCapturedStderr();
        MessageChannel::process().clearPending();
        context.startSecondThread(2);
        context.setBlockSlot(0, 1);
        context.publishStage(0, 5);
        context.stopLanes();
        for (int i = 0; i < ring; ++i)
            EXPECT_EQ(context.stageCounter(i), 99) << "entry " << i;
        for (int slot : {0, 2}) {
            EXPECT_FALSE(context.secondThreadHandle(slot).valid()) << "slot " << slot << " joined";
            EXPECT_FALSE(context.threadEntry(slot, 1).running.load());
        }
    }
}

// A context whose second threads, once their loop has ended, note whether the teardown took the
// answer they gave as they stopped (waiting at most 2 s for it), before they return.
class AnswerProbeContext : public ChainContext {
public:
    AnswerProbeContext() : ChainContext(4, 3, nullptr) {}
    ~AnswerProbeContext() override { stopLanes(); }

    std::atomic<int> answersTaken{0};
    std::atomic<int> answersLeft{0};

protected:
    void runLane(int slot, int lane) override
    {
        ChainContext::runLane(slot, lane);
        const Event& done = threadEntry(slot, lane).doneEvent;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (done.isSet() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++(done.isSet() ? answersLeft : answersTaken);
    }
};

// The teardown waits for each started second thread's answer to the stop before it joins the
// thread, so the answer is taken while the thread still runs.
TEST(ChainContextTeardown, TakesEachSecondThreadsAnswerToTheStopBeforeJoiningIt)
{
    AnswerProbeContext context;
    context.startSecondThread(0);
    context.startSecondThread(2);
    context.stopLanes();
    EXPECT_EQ(context.answersTaken.load(), 2);
    EXPECT_EQ(context.answersLeft.load(), 0);
}

// A second thread that ended through a failure answered once; when a wake took that answer, the
// thread has none left to give the teardown, which still ends (it stops waiting once the thread
// has returned).
TEST(ChainContextTeardown, EndsWhenAFailedThreadsLastAnswerWasTakenBefore)
{
    FailingLaneContext context(1);
    testing::internal::CaptureStderr();
    context.startSecondThread(1);
    ASSERT_TRUE(context.awaitRestartRequest(1));
    (void)testing::internal::GetCapturedStderr();
    MessageChannel::process().clearPending();
    EXPECT_TRUE(context.pingSecondThread(1, 5000)) << "the wake takes the failure's answer";
    EXPECT_FALSE(context.threadEntry(1, 1).doneEvent.isSet());
    context.stopLanes();
    EXPECT_FALSE(context.secondThreadHandle(1).valid());
}

// The blocks every slot's body shares and the slot's own low-pass blocks are each left out when
// their storage cannot be had: the set-up says so and goes on, and the stage that would run the
// missing block leaves its work out. Whichever of these allocations fails, exactly that block is
// missing and every other one is there.
TEST(ChainContextBlocks, ABlockWhoseStorageCannotBeHadIsLeftOutAndTheSetUpGoesOn)
{
    const InstanceProcessingSetupB::Owner setup = InstanceProcessingSetupB::create();
    ChainContext::FrameworkBLinks links;
    links.setupB = setup.get();
    auto missing = [](ChainContext& c) {
        const ChainContext::SlotStorage& s = c.slotStorage(3);
        const ZidudShared& z = c.zidudShared();
        std::vector<std::string> names;
        if (c.prEtcLowpass() == nullptr)
            names.emplace_back("PR ETC low-pass");
        if (c.lpEtcLowpass() == nullptr)
            names.emplace_back("LP ETC low-pass");
        if (c.lpEtcLowpass2() == nullptr)
            names.emplace_back("second LP ETC low-pass");
        if (c.lp2EtcLowpass() == nullptr)
            names.emplace_back("LP2 ETC low-pass");
        if (c.rdsSender() == nullptr)
            names.emplace_back("RDS sender");
        if (c.clLowpass1[3] == nullptr)
            names.emplace_back("first C/L low-pass");
        if (s.frameBlock == nullptr)
            names.emplace_back("frame block");
        if (c.diffMonitors[3] == nullptr)
            names.emplace_back("difference monitor");
        if (c.clLowpass2[3] == nullptr)
            names.emplace_back("second C/L low-pass");
        // The framed low-pass keeps its place without a frame buffer it could not have.
        if (s.framedLowpass == nullptr)
            names.emplace_back("framed low-pass");
        else if (s.framedLowpass->frameBuffers[0] == nullptr || s.framedLowpass->frameBuffers[1] == nullptr)
            names.emplace_back("framed low-pass buffer");
        // What the body is given is what the context holds.
        EXPECT_EQ(z.prEtcLowpass, c.prEtcLowpass());
        EXPECT_EQ(z.lpEtcLowpass, c.lpEtcLowpass());
        EXPECT_EQ(z.lpEtcSecondLowpass, c.lpEtcLowpass2());
        EXPECT_EQ(z.lp2EtcLowpass, c.lp2EtcLowpass());
        EXPECT_EQ(z.rurezSender, c.rdsSender());
        return names;
    };
    auto build = [&](ChainContext& c) {
        c.initFrameworkB(links);
        c.startSecondThread(3);
    };

    fail_aligned_allocation_after(-1);
    long total = 0;
    {
        ChainContext c(8, 7, nullptr);
        build(c);
        total = aligned_allocations_counted();
        EXPECT_TRUE(missing(c).empty());
    }
    std::vector<std::string> seen;
    for (long n = 0; n < total; ++n) {
        ChainContext c(8, 7, nullptr);
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(n);
        bool threw = false;
        try {
            build(c);
        } catch (const std::bad_alloc&) {
            threw = true; // the slot's work storage: the slot is not prepared
        }
        fail_aligned_allocation_after(-1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Memory allocation of size "), std::string::npos) << "allocation " << n;
        if (threw) {
            EXPECT_FALSE(c.slotReady(3)) << "allocation " << n;
            continue;
        }
        const std::vector<std::string> names = missing(c);
        ASSERT_EQ(names.size(), 1u) << "allocation " << n;
        seen.push_back(names[0]);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"PR ETC low-pass", "LP ETC low-pass", "second LP ETC low-pass",
                                              "LP2 ETC low-pass", "RDS sender", "frame block",
                                              "difference monitor", "first C/L low-pass", "second C/L low-pass", "framed low-pass",
                                              "framed low-pass buffer", "framed low-pass buffer"}));
}

// A slot's storage as the second thread's start lays it out: its two FFT work pairs, the scratch
// area and the small and large work buffers, the plain order-13 frame block with nothing held and
// its flag set, the two C/L low-passes without buffers of their own, the third with its two frame
// buffers for frames of up to 2^14, and the six per-slot values at 0.
// Framework B's context reads the display record's capture blocks through the slot addresses it
// is given: a pair from each of the first seven set addresses (slots 0..3, 8..17), one block from
// each of the last three (18, 20, 21), a pair from each display address (24..29). An empty first
// set address keeps no set block, an empty slot-24 address no display block, whatever the other
// addresses hold; an empty later address keeps none of its own slots.
TEST(ChainContextCaptureLinks, BlocksAreReadThroughTheSlotAddressesAndAnEmptyFirstAddressKeepsNone)
{
    // One small block per used slot of the set and of the display record.
    std::vector<std::unique_ptr<BlockDelayBuffer>> owned;
    auto block = [&owned] {
        owned.push_back(std::make_unique<BlockDelayBuffer>(FftContext{}, 8000, 1, false));
        return owned.back().get();
    };
    BlockDelayBuffer* set[ChainContext::kCaptureSetSlots] = {};
    for (int e = 0; e < ChainContext::kCaptureSetSlots; ++e)
        if (e < 4 || (e >= 8 && e != 19))
            set[e] = block();
    BlockDelayBuffer* display[30] = {};
    for (int e = 24; e < 30; ++e)
        display[e] = block();

    struct Case {
        const char* name;
        int emptySetAddress;     // index into the set addresses, -1: none empty
        int emptyDisplayAddress; // index into the display addresses, -1: none empty
    };
    const Case cases[] = {
        {"every address given", -1, -1},
        {"no first set address", 0, -1},
        {"no slot-24 address", -1, 0},
        {"no address of set slot 16", 6, -1},
        {"no address of display slot 26", -1, 1},
        {"no address of set slot 20", 8, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ChainContext::FrameworkBLinks links;
        for (int a = 0; a < 10; ++a)
            if (a != k.emptySetAddress)
                links.setSlots[a] = &set[ChainContext::kSetAddressSlots[a]];
        for (int a = 0; a < 3; ++a)
            if (a != k.emptyDisplayAddress)
                links.displaySlots[a] = &display[ChainContext::kDisplayAddressSlots[a]];
        ChainContext c(8, 7, nullptr);
        c.initFrameworkB(links);

        // The set slots the empty address would have given, or all of them.
        auto setKept = [&](int slot) {
            if (k.emptySetAddress == 0)
                return false;
            if (k.emptySetAddress < 0)
                return true;
            const int first = ChainContext::kSetAddressSlots[k.emptySetAddress];
            const int count = k.emptySetAddress < ChainContext::kSetAddressPairs ? 2 : 1;
            return slot < first || slot >= first + count;
        };
        auto expectSet = [&](const CaptureBlock* kept, int slot) {
            EXPECT_EQ(kept, setKept(slot) ? set[slot] : nullptr) << "set slot " << slot;
        };
        expectSet(c.ndTap, 2);
        expectSet(c.outputTaps[0], 16);
        expectSet(c.outputTaps[1], 17);
        expectSet(c.inputTaps[0], 20);
        expectSet(c.inputTaps[1], 21);
        for (std::size_t f = 0; f < std::size(ChainContext::kFurtherSetSlots); ++f)
            expectSet(c.furtherSetBlocks[f], ChainContext::kFurtherSetSlots[f]);
        for (int p = 0; p < 3; ++p) {
            const bool kept = k.emptyDisplayAddress != 0 && k.emptyDisplayAddress != p;
            for (int ch = 0; ch < 2; ++ch) {
                const CaptureBlock* expected = kept ? display[24 + 2 * p + ch] : nullptr;
                EXPECT_EQ(c.lowpassTaps[p][ch], expected) << "display slot " << 24 + 2 * p + ch;
                EXPECT_EQ(c.zidudShared().prEtcCapturePair[p][ch], expected) << "the chain's pair";
            }
        }
        EXPECT_EQ(c.zidudShared().ndCapture, c.ndTap);
        EXPECT_EQ(c.zidudShared().outputCapture[1], c.outputTaps[1]);
        EXPECT_EQ(c.zidudShared().inputCapture[0], c.inputTaps[0]);
    }
}

TEST(ChainContextBlocks, ASlotsStorageHoldsItsFrameBlockAndThreeLowpasses)
{
    ChainContext context(8, 7, nullptr);
    context.startSecondThread(2);
    const ChainContext::SlotStorage& s = context.slotStorage(2);
    EXPECT_EQ(s.small[ChainContext::SlotStorage::kSmallFloats - 1], 9029.0f);
    EXPECT_EQ(s.small[0], 0.0f);
    EXPECT_EQ(s.largeB[ChainContext::SlotStorage::kLargeFloats - 1], 0.0f);

    // The first pair {the slot's scratch area, a work buffer} and {null, a work buffer}; the
    // second pair {null, a work buffer} twice; four buffers of their own.
    const FftContext* first = context.firstFftWork[2];
    const FftContext* second = context.secondFftWork[2];
    EXPECT_EQ(first[0].scratchArea, s.scratch.get());
    EXPECT_EQ(first[1].scratchArea, nullptr);
    EXPECT_EQ(second[0].scratchArea, nullptr);
    EXPECT_EQ(second[1].scratchArea, nullptr);
    const float* buffers[] = {first[0].transformWork, first[1].transformWork, second[0].transformWork,
                              second[1].transformWork};
    for (std::size_t i = 0; i < std::size(buffers); ++i) {
        ASSERT_NE(buffers[i], nullptr) << i;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(buffers[i], buffers[j]) << i << " " << j;
    }

    ASSERT_NE(s.frameBlock, nullptr);
    const ChainFrameBlock& f = *s.frameBlock;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&f) % 64, 0u);
    EXPECT_EQ(f.frameOrder, 13);
    EXPECT_EQ(f.frameLength, 8192);
    EXPECT_EQ(f.halfLength, 4096);
    EXPECT_EQ(f.hopLength, 1024);
    EXPECT_EQ(f.runFlag, 0);
    EXPECT_EQ(f.runValueA + f.runValueB + f.runValueC, 0);
    EXPECT_EQ(f.setA, nullptr);
    EXPECT_EQ(f.setB, nullptr);
    EXPECT_EQ(f.pool, nullptr);
    EXPECT_EQ(f.channelCount, 0);
    EXPECT_TRUE(f.modeFlag);

    // The difference monitor: a frame block with the base's defaults, holding nothing, without a
    // pool, enabled.
    ASSERT_NE(context.diffMonitors[2], nullptr);
    const DiffMonitor& m = *context.diffMonitors[2];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&m) % 64, 0u);
    EXPECT_EQ(m.frameOrder, 13);
    EXPECT_EQ(m.frameLength, 8192);
    EXPECT_EQ(m.hopLength, 1024);
    EXPECT_EQ(m.heldSet, nullptr);
    EXPECT_EQ(m.pool, nullptr);
    EXPECT_EQ(m.blockFrames, 0);
    EXPECT_TRUE(m.enabled);

    for (const FftLowpass* plain : {context.clLowpass1[2].get(), context.clLowpass2[2].get()}) {
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->frameBufferCount, 0);
        EXPECT_EQ(plain->frameBuffers[0], nullptr);
        EXPECT_EQ(plain->spectrum, nullptr);
    }
    ASSERT_NE(s.framedLowpass, nullptr);
    const FftLowpass& framed = *s.framedLowpass;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&framed) % 64, 0u);
    EXPECT_EQ(framed.frameBufferCount, 2);
    EXPECT_EQ(framed.extraBufferCount, 0);
    EXPECT_NE(framed.frameBuffers[0], nullptr);
    EXPECT_NE(framed.frameBuffers[1], nullptr);
    EXPECT_EQ(framed.frameBuffers[2], nullptr);
    EXPECT_EQ(framed.extraBuffer, nullptr);
    EXPECT_EQ(framed.spectrum, nullptr) << "frame buffers only";
    for (int32_t v : s.values)
        EXPECT_EQ(v, 0);
}

// A stage host that runs every stage and keeps nothing: for stages whose own result is read.
class RunEveryStageHost : public ChainStageHost {
public:
    void handOff(int32_t) override {}
    void publish(int32_t) override {}
    float* claimSet(const char*) override { return nullptr; }
    void releaseSet(float*) override {}
    bool stageRuns(int32_t) override { return true; }
};

// A block of 256 frames of order 8 at 48 kHz over a flat window.
struct FlatBlock {
    static constexpr int kFrames = 256;
    FlatBlock() = default;
    FlatBlock(const FlatBlock&) = delete;  // the window set points into this block's window
    FlatBlock& operator=(const FlatBlock&) = delete;
    std::vector<float> window = std::vector<float>(kBlockChannelStride, 1.0f);
    BlockWindowSet windows{window.data(), window.data()};
    BlockDescriptor desc = [this] {
        BlockDescriptor d;
        d.frames = kFrames;
        d.order = 8;
        d.overlap = d.overlapCopy = d.hop = kFrames / 2;
        d.sampleRate = 48000.0f;
        d.windowSet = &windows;
        return d;
    }();
};

// A chain context of either framework, built as its framework builds it.
std::unique_ptr<ChainContext> builtContext(bool frameworkA)
{
    auto context = frameworkA ? ChainContext::forFrameworkA(nullptr) : ChainContext::forFrameworkB(nullptr);
    if (frameworkA) {
        context->initFrameworkA({});
        context->startSecondThread(0);
    } else {
        context->initFrameworkB({});
    }
    return context;
}

// The stage PR ETC as each framework's chain context has it run: both low-pass the block with the
// context's block at 250 Hz above the limit's cutoff, never below 16 kHz (a 20 kHz tone goes),
// then apply the stage's gain.
TEST(ChainContextBlocks, EachFrameworksPrEtcStageLowpassesAboveTheCutoffThenAppliesItsGain)
{
    RealFft::acquireTables();
    constexpr int kStride = kBlockChannelStride;
    constexpr int kFrames = FlatBlock::kFrames;
    const FlatBlock flat;
    const BlockDescriptor& desc = flat.desc;
    using Host = RunEveryStageHost;
    ChainBlockSettings settings;
    settings.prEtcLowpassOn = true;
    settings.bandLimitOn = true;
    settings.bandLimit.cutoffHz = 15000.0f;
    settings.prEtcGain = 2.0f;

    struct Case {
        float cutoffHz;
        float lowpassCutoff;
    };
    const Case cases[] = {{15000.0f, 16000.0f}, {15800.0f, 16050.0f}, {100000.0f, 100250.0f}};
    for (const bool frameworkA : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(frameworkA ? "framework A" : "framework B");
        SCOPED_TRACE(c.cutoffHz);
        settings.bandLimit.cutoffHz = c.cutoffHz;
        auto context = builtContext(frameworkA);
        ASSERT_NE(context->prEtcLowpass(), nullptr);
        EXPECT_EQ(context->zidudShared().prEtcLowpass, context->prEtcLowpass());
        ZidudSlot slot;
        slot.fftContext = context->firstFftWork[0][0];
        std::vector<float> samples(2 * kStride, 0.0f);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kFrames; ++i)
                samples[static_cast<std::size_t>(ch * kStride + i)] =
                    static_cast<float>(1000.0 * std::sin(2.0 * std::numbers::pi * 20000.0 * i / 48000.0));
        ZidudBlock block;
        block.samples = samples.data();
        block.frames = kFrames;
        block.channelCount = 2;
        block.descriptor = &desc;
        Host host;
        ZidudChain chain(host, context->zidudShared(), slot, settings, block);
        chain.entry();
        chain.prEtcStage();
        EXPECT_EQ(context->prEtcLowpass()->settings->cutoffHz, c.lowpassCutoff);
        EXPECT_EQ(context->prEtcLowpass()->frameOrder, 8);
        double energy = 0.0;
        for (const float v : samples)
            energy += static_cast<double>(v) * v;
        const double rms = std::sqrt(energy / (2 * kFrames));
        if (c.lowpassCutoff < 20000.0f)
            EXPECT_LT(rms, 0.05 * 2000.0) << "the tone above the cutoff is gone";
        else
            EXPECT_GT(rms, 0.5 * 2000.0) << "the tone below the cutoff stays, doubled";
      }
    }
    RealFft::releaseTables();
}

// The stage LP ETC as each framework's chain context has it run: both carry the band-limit
// record's low cut with the low-pass by what the block listens to. Listening to the low cut alone
// opens the cut-off so that only the low cut acts; listening to the cut alone keeps the low cut
// off; a cutoff from the second source alone keeps it off too. The low cut's corner and half-bin
// mode are written in every case.
TEST(ChainContextBlocks, EachFrameworksLpEtcCarriesTheLowCutByWhatTheBlockListensTo)
{
    RealFft::acquireTables();
    constexpr int kStride = kBlockChannelStride;
    constexpr int kFrames = FlatBlock::kFrames;
    const FlatBlock flat;
    const BlockDescriptor& desc = flat.desc;
    using Host = RunEveryStageHost;
    ChainBlockSettings settings;
    // One pass, so that the second source's cutoff is the block's.
    settings.processMode = 1;
    settings.bandLimit.cutoffHz = 1000.0f;
    settings.bandLimit.highpassOn = true;
    settings.bandLimit.highpassHz = 120.0f;
    settings.bandLimit.secondCutoffHz = 2000.0f;
    settings.highpassHalfBinMode = true;
    struct Case {
        const char* name;
        bool ownCutoff, listenCut, listenLowCut;
        float cutoff;
        bool lowCutOn;
    };
    const Case cases[] = {
        {"neither listened to", true, false, false, 1000.0f, true},
        {"the cut alone", true, true, false, 1000.0f, false},
        {"the low cut alone", true, false, true, ZidudChain::kNoCutoff, true},
        {"both", true, true, true, 1000.0f, true},
        {"the second source's cutoff alone", false, false, false, 2000.0f, false},
    };
    for (const bool frameworkA : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(frameworkA ? "framework A" : "framework B");
        SCOPED_TRACE(c.name);
        settings.bandLimitOn = c.ownCutoff;
        settings.cutoff2Used = !c.ownCutoff;
        settings.bandLimit.secondCutoffOn = !c.ownCutoff;
        settings.bandLimit.listenLowpassDifference = c.listenCut;
        settings.bandLimit.listenHighpassDifference = c.listenLowCut;
        auto context = builtContext(frameworkA);
        FftLowpass* lowpass = context->zidudShared().lpEtcLowpass;
        ASSERT_NE(lowpass, nullptr);
        lowpass->settings->highpassHz = 77.0f;
        lowpass->settings->highpassHalfBin = false;
        ZidudSlot slot;
        slot.fftContext = context->firstFftWork[0][0];
        std::vector<float> samples(2 * kStride, 1.0f);
        ZidudBlock block;
        block.samples = samples.data();
        block.frames = kFrames;
        block.channelCount = 2;
        block.descriptor = &desc;
        Host host;
        ZidudChain chain(host, context->zidudShared(), slot, settings, block);
        chain.entry();
        chain.lpEtcStage();
        EXPECT_EQ(lowpass->settings->cutoffHz, c.cutoff);
        EXPECT_EQ(lowpass->settings->highpassOn, c.lowCutOn);
        EXPECT_EQ(lowpass->settings->highpassHz, 120.0f);
        EXPECT_TRUE(lowpass->settings->highpassHalfBin);
      }
    }
    RealFft::releaseTables();
}

// The stretch from AG-C to HIYF2 over each framework's shared record. It reads the BIYF place
// from the context at each of its two points, as the settings publish has left it then (the
// place is rewritten here at hand-off 25), whatever the block's launch copy holds; and only
// framework A's body latches the HIYF value there: framework B's stretch keeps no state and asks
// the stage control nothing.
TEST(ChainContextBlocks, TheBiyfPointsReadThePlaceInForceAndOnlyFrameworkALatchesHiyf)
{
    class Host : public ChainStageHost {
    public:
        explicit Host(ChainContext& context) : context_(context) {}
        void handOff(int32_t stage) override
        {
            if (stage == 25)
                context_.biyfMode.store(placeAt25);
        }
        void publish(int32_t) override {}
        float* claimSet(const char*) override { return nullptr; }
        void releaseSet(float*) override {}
        bool stageRuns(int32_t element) override
        {
            asked.push_back(element);
            return true;
        }
        void labelled(const char* text) override { labels.emplace_back(text); }
        int32_t placeAt25 = 0;
        std::vector<int32_t> asked;
        std::vector<std::string> labels;

    private:
        ChainContext& context_;
    };
    const std::string agc = "Zidud_OZ PC AG-C", biyf0 = "Zidud_OZ PC BIYF0", hiyf0 = "Zidud_OZ PC HIYF0",
                      mb3 = "Zidud_OZ PC MB3", biyf2 = "Zidud_OZ PC BIYF2", hiyf2 = "Zidud_OZ PC HIYF2";
    struct Case {
        bool frameworkA;
        int32_t launched;   // the block's launch copy of the place
        int32_t at20, at25; // the place in force after hand-off 20 and after hand-off 25
        int32_t hiyfPosition;
        std::vector<std::string> labels;
        bool latched;
    };
    const Case cases[] = {
        {false, 1, 0, 2, 0, {agc, biyf0, hiyf0, mb3, biyf2, hiyf2}, false},
        {false, 0, 2, 0, 2, {agc, hiyf0, mb3, hiyf2}, false},
        {false, 2, 1, 2, 1, {agc, hiyf0, mb3, biyf2, hiyf2}, false},
        {false, 0, 0, 0, 0, {agc, biyf0, hiyf0, mb3, hiyf2}, false},
        {true, 1, 0, 2, 0, {agc, biyf0, hiyf0, mb3, biyf2, hiyf2}, true},
        {true, 0, 2, 2, 2, {agc, hiyf0, mb3, biyf2, hiyf2}, true},
    };
    constexpr uint32_t kBefore = 0xdeadbeefu;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << (k.frameworkA ? "framework A" : "framework B") << " launched " << k.launched
                                        << " places " << k.at20 << ", " << k.at25 << " hiyf " << k.hiyfPosition);
        ChainContext context(k.frameworkA ? 4 : 8, k.frameworkA ? 3 : 7, nullptr);
        if (k.frameworkA)
            context.initFrameworkA({});
        else
            context.initFrameworkB({});
        context.zidudShared().hiyfCurrent = kBefore;
        ChainBlockSettings settings;
        settings.biyfPosition = k.launched;
        settings.hiyfPosition = k.hiyfPosition;
        context.biyfMode.store(k.at20);
        Host host(context);
        host.placeAt25 = k.at25;
        ZidudSlot slot;
        std::vector<float> samples(2 * kBlockChannelStride, 0.0f);
        ZidudBlock block;
        block.samples = samples.data();
        block.frames = 0;
        ZidudChain chain(host, context.zidudShared(), slot, settings, block);
        chain.labelStages();
        EXPECT_EQ(host.labels, k.labels);
        // The values of positions 0 and 2 are 0: a latch shows as the value taken.
        EXPECT_EQ(context.zidudShared().hiyfCurrent, k.latched ? 0u : kBefore);
        EXPECT_EQ(!host.asked.empty(), k.latched) << "the stage control is asked only by a latch";
    }
}

// The frame block gives back to the pool the sets it holds when it goes; one without sets or
// without a pool gives back nothing.
TEST(ChainContextBlocks, TheFrameBlockGivesBackTheSetsItHolds)
{
    SampleSetPoolPtr pool(SampleSetPool::create());
    ASSERT_NE(pool, nullptr);
    ChainFrameBlock* block = new_aligned<ChainFrameBlock>();
    ASSERT_NE(block, nullptr);
    block->pool = pool.get();
    block->setA = claim_ss(pool.get(), "A");
    block->setB = claim_ss(pool.get(), "B");
    float* kept = claim_ss(pool.get(), "kept");
    ASSERT_TRUE(pool->inUse(0) && pool->inUse(1) && pool->inUse(2));
    delete_aligned(block);
    EXPECT_FALSE(pool->inUse(0));
    EXPECT_FALSE(pool->inUse(1));
    EXPECT_TRUE(pool->inUse(2));
    release_ss(pool.get(), kept);
    delete_aligned(new_aligned<ChainFrameBlock>());
}

// The difference monitor gives back to its pool a set it still holds when it goes (a block that
// failed between capture and apply); one holding nothing gives back nothing.
TEST(ChainContextBlocks, TheDiffMonitorGivesBackTheSetItHolds)
{
    SampleSetPoolPtr pool(SampleSetPool::create());
    ASSERT_NE(pool, nullptr);
    DiffMonitor* monitor = new_aligned<DiffMonitor>();
    ASSERT_NE(monitor, nullptr);
    monitor->pool = pool.get();
    monitor->heldSet = claim_ss(pool.get(), "DIFF_MUS");
    float* kept = claim_ss(pool.get(), "kept");
    ASSERT_TRUE(pool->inUse(0) && pool->inUse(1));
    delete_aligned(monitor);
    EXPECT_FALSE(pool->inUse(0));
    EXPECT_TRUE(pool->inUse(1));
    release_ss(pool.get(), kept);
    DiffMonitor* idle = new_aligned<DiffMonitor>();
    ASSERT_NE(idle, nullptr);
    idle->pool = pool.get();
    delete_aligned(idle);
    EXPECT_EQ(pool->lastFreedIndex(), 1) << "nothing more went back";
}

struct ResolveCase {
    int element;
    bool stageLimitActive;
    int limit;
    int variant30;
    int resolved;
    bool runs;
};

// The record in its order: the stage switches, the stop stage, the settings side's previous
// choice, the limit switch, then the six variant words (those of 27, 30, 46, 57, 15 and 35).
TEST(ChainStageControl, TheRecordKeepsItsFieldsInOrder)
{
    ChainStageControl control;
    const auto at = [&](const void* field) { return reinterpret_cast<std::uintptr_t>(field); };
    const std::uintptr_t fields[] = {at(&control.elementFlags[ChainStageControl::kElements - 1]),
                                     at(&control.stageLimit), at(&control.chosenStage), at(&control.stageLimitActive),
                                     at(&control.variant27), at(&control.variant30), at(&control.variant46),
                                     at(&control.variant57), at(&control.variant15), at(&control.variant35)};
    for (std::size_t i = 1; i < std::size(fields); ++i)
        EXPECT_LT(fields[i - 1], fields[i]) << "field " << i;
}

TEST(ChainStageControl, ResolvesVariantsAndTheStageLimit)
{
    const ResolveCase cases[] = {
        {30, true, 99, 0, 31, true},  {15, true, 99, 0, 42, true},  {35, true, 99, 0, 35, true},
        {61, true, 99, 0, 61, true},  {57, true, 99, 0, 62, true},  {46, true, 99, 0, 46, true},
        {32, true, 99, 2, 52, true},  {30, true, 40, 1, 43, false}, {34, true, 40, 1, 34, true},
        {34, true, 34, 0, 34, true},  {56, true, 34, 0, 56, false}, {56, false, 34, 0, 56, true},
        {30, false, 0, 2, 51, true},
    };
    for (const ResolveCase& c : cases) {
        ChainStageControl control;
        control.stageLimitActive = c.stageLimitActive;
        control.stageLimit = c.limit;
        control.variant30 = c.variant30;
        const auto r = control.resolveStage(c.element);
        EXPECT_EQ(r.element, c.resolved) << "element " << c.element;
        EXPECT_EQ(r.runs, c.runs) << "element " << c.element;
        // A block's own switch decides, whatever the shared one says.
        control.stageLimitActive = !c.stageLimitActive;
        EXPECT_EQ(control.resolveStage(c.element, c.stageLimitActive).runs, c.runs) << "element " << c.element;
    }
}

// The settings side rewrites the selection while chain threads resolve stages: every answer is
// one the selection could give at some moment (the race checker watches the rest).
TEST(ChainStageControl, ResolvesWhileTheSettingsSideRewritesTheSelection)
{
    ChainStageControl control;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) {
            control.stageLimit = (i % 2) != 0 ? 40 : 99;
            control.variant30 = i % 3;
            control.elementFlags[i % ChainStageControl::kElements] = (i % 2) != 0;
            control.setLimitActive((i % 4) != 0);
        }
        done = true;
    });
    bool done2 = false;
    do {
        done2 = done.load();
        const auto r = control.resolveStage(30, true);
        EXPECT_TRUE(r.element == 31 || r.element == 43 || r.element == 51) << r.element;
        EXPECT_TRUE(r.runs || r.element > 40) << "only a stage above a limit is held back";
    } while (!done2);
    writer.join();
}

} // namespace

// Framework A's context makes its PR ETC and LP ETC low-pass blocks only; framework B's makes the
// two second LP ETC ones as well.
TEST(ChainContext, FrameworkAsContextMakesNoSecondLowpassBlocks)
{
    for (const bool frameworkA : {false, true}) {
        SCOPED_TRACE(frameworkA ? "framework A" : "framework B");
        auto context = frameworkA ? ChainContext::forFrameworkA(nullptr) : ChainContext::forFrameworkB(nullptr);
        fail_aligned_allocation_after(-1);
        if (frameworkA)
            context->initFrameworkA({});
        else
            context->initFrameworkB({});
        EXPECT_EQ(aligned_allocations_counted(), frameworkA ? 2 : 4);
        EXPECT_NE(context->prEtcLowpass(), nullptr);
        EXPECT_NE(context->lpEtcLowpass(), nullptr);
        EXPECT_EQ(context->zidudShared().lpEtcSecondLowpass == nullptr, frameworkA);
        EXPECT_EQ(context->zidudShared().lp2EtcLowpass == nullptr, frameworkA);
    }
}
