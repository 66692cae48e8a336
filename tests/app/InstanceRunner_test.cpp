#include "app/InstanceRunner.h"
#include "audio_io/DriftResampler.h"
#include "core/MessageChannel.h"
#include "engine/framework/FrameworkB.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/InstanceProcessor.h"
#include "settings/Scheduler.h"
#include "tests/app/RunnerStarts.h"
#include "tests/engine/framework/FrameworkFixture.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfenv>
#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Waits (yielding) until the condition holds; false after 20 s.
template <class Condition>
bool eventually(Condition condition)
{
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// A per-sample step that writes down every sample and second-input sample (into storage made
// up front), and can hold the first sample of a block until released.
class WatchedStep : public SampleStep {
public:
    explicit WatchedStep(std::size_t capacity = 1 << 20) : samples(capacity), seconds(capacity), captured(capacity) {}
    void runBlock(InstanceProcessor& processor, float* sample, float, bool setUp, int32_t, float second) override
    {
        if (setUp) {
            entered.set();
            if (holdBlocks.load())
                gate.wait();
            if (throwOnce.exchange(false))
                throw std::runtime_error("per-sample step failed");
        }
        const std::size_t at = count.load(std::memory_order_relaxed);
        if (at < samples.size()) {
            samples[at] = *sample;
            seconds[at] = second;
            captured[at] = processor.blockFromDevice;
        }
        count.store(at + 1, std::memory_order_release);
    }
    std::vector<float> samples;
    std::vector<float> seconds;
    // Whether the sample's block came from a device, as the step saw it.
    std::vector<char> captured;
    std::atomic<std::size_t> count{0};
    std::atomic<bool> holdBlocks{false};
    std::atomic<bool> throwOnce{false};
    Event entered;
    Event gate;
};

struct RunnerRig {
    RunnerRig() { processor.setSampleStep(&step); }
    ~RunnerRig()
    {
        releaseHeld();
        runner.stop();
        processor.setSampleStep(nullptr);
    }
    // Writes `frames` frames whose left samples count on from `first` (right: negative).
    bool write(int32_t frames, int32_t first, bool withSecond = false, bool fromDevice = true)
    {
        std::vector<float> in(2 * frames);
        std::vector<float> in2(2 * frames);
        for (int32_t i = 0; i < frames; ++i) {
            in[2 * i] = static_cast<float>(first + i);
            in[2 * i + 1] = -static_cast<float>(first + i);
            in2[2 * i] = in2[2 * i + 1] = 0.5f;
        }
        return runner.writeBlock(frames, 48000, in.data(), withSecond ? in2.data() : nullptr, fromDevice);
    }
    // Starts the runner and has the processing thread hold its first block (`frames` frames) in
    // the per-sample step, which keeps the processing mutex held, until releaseHeld().
    bool startHoldingABlock(int32_t frames)
    {
        step.holdBlocks = true;
        startWith(runner, &processor);
        return runner.attachedProcessor() == &processor && write(frames, 0) && step.entered.wait(20000);
    }
    void releaseHeld()
    {
        step.holdBlocks = false;
        step.gate.set();
    }

    WatchedStep step;
    InstanceProcessor processor;
    InstanceRunner runner;
};

TEST(BlockRing, RoomEndsBeforeTheReadPosition)
{
    EXPECT_FALSE(InstanceRunner::blockFits(0, 10, 10)) << "0 + 10 is not less than 10";
    EXPECT_TRUE(InstanceRunner::blockFits(0, 10, 8));
    EXPECT_TRUE(InstanceRunner::blockFits(100, 262000, 2 * 130949));
    EXPECT_FALSE(InstanceRunner::blockFits(100, 262000, 2 * 130950));
    EXPECT_TRUE(InstanceRunner::blockFits(262140, 262140, 8)) << "an empty ring wraps";
    EXPECT_FALSE(InstanceRunner::blockFits(0, 0, 262144)) << "a full ring would look empty";
}

TEST(ProcessingThread, TakesEveryBlockInOrderAcrossTheRingEnd)
{
    RunnerRig rig;
    startWith(rig.runner, &rig.processor);
    ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    constexpr int kBlocks = 40;
    constexpr int kFrames = 4096;
    // Every third block is the substitute of an input without a device.
    for (int b = 0; b < kBlocks; ++b)
        ASSERT_TRUE(rig.write(kFrames, b * kFrames, b % 2 == 1, b % 3 != 0));
    ASSERT_TRUE(eventually([&] { return rig.runner.blocksTaken() == kBlocks; }));
    EXPECT_EQ(rig.runner.ringReadIndex(), (kBlocks * 2 * kFrames) % InstanceRunner::kRingEntries);
    ASSERT_EQ(rig.step.count.load(), static_cast<std::size_t>(2 * kBlocks * kFrames));
    for (int i = 0; i < kBlocks * kFrames; ++i) {
        ASSERT_EQ(rig.step.samples[2 * i], static_cast<float>(i));
        ASSERT_EQ(rig.step.samples[2 * i + 1], -static_cast<float>(i));
        const bool withSecond = (i / kFrames) % 2 == 1;
        ASSERT_EQ(rig.step.seconds[2 * i], withSecond ? 0.5f : 0.0f) << "frame " << i;
        ASSERT_EQ(rig.step.captured[2 * i] != 0, (i / kFrames) % 3 != 0) << "frame " << i;
    }
    EXPECT_TRUE(rig.runner.audioSeen());
}

// The producer wakes the processing thread after each block it writes; the thread wakes the
// producer after each block it took.
TEST(ProcessingThread, EachSideSignalsTheOtherAfterEveryBlock)
{
    RunnerRig rig;
    ASSERT_TRUE(rig.write(256, 0)) << "a runner not yet started still takes blocks into its ring";
    EXPECT_EQ(rig.runner.ringWriteIndex(), 512);
    EXPECT_EQ(rig.runner.ringReadIndex(), 0);
    EXPECT_FALSE(rig.runner.ringEventsMade()) << "no event to signal before the first start";

    startWith(rig.runner, &rig.processor);
    ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    EXPECT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    ASSERT_TRUE(rig.write(256, 0));
    ASSERT_TRUE(rig.runner.blockConsumedEvent().wait(20000));
    EXPECT_EQ(rig.runner.ringReadIndex(), 512);
    EXPECT_TRUE(rig.runner.passDoneEvent().wait(20000));
}

// The six events and the ring mutex are made by the runner's first start, before its processing
// thread, and kept: before it a flush is refused and a wait for a pass ends at once; a later start
// makes none again.
TEST(ProcessingThread, TheFirstStartMakesTheEventsAndTheRingMutex)
{
    RunnerRig rig;
    EXPECT_FALSE(rig.runner.ringEventsMade());
    EXPECT_EQ(rig.runner.flushBlockRing(false, nullptr), InstanceRunner::kFlushRefused);
    EXPECT_FALSE(rig.runner.waitPassDone(0));
    rig.runner.stop();
    EXPECT_FALSE(rig.runner.ringEventsMade()) << "a stop before the first start makes none";
    startWith(rig.runner, &rig.processor);
    ASSERT_TRUE(rig.runner.ringEventsMade());
    Event* const available = &rig.runner.blockAvailableEvent();
    CSimpleMutex* const mutex = &rig.runner.processingMutex();
    EXPECT_EQ(rig.runner.flushBlockRing(false, nullptr), 0);
    rig.runner.stop();
    startWith(rig.runner, &rig.processor);
    EXPECT_EQ(&rig.runner.blockAvailableEvent(), available) << "a later start makes none again";
    EXPECT_EQ(&rig.runner.processingMutex(), mutex);
    rig.runner.stop();
}

TEST(ProcessingThread, AFullRingMakesTheProducerWaitAndReportEveryTimeout)
{
    RunnerRig rig;
    ASSERT_TRUE(rig.startHoldingABlock(4096));
    // The held block and 30 more fill the ring: the next one has no room.
    for (int b = 1; b <= 30; ++b)
        ASSERT_TRUE(rig.write(4096, b * 4096));
    MessageChannel::process().clearPending();
    const int countBefore = MessageChannel::process().count();
    std::atomic<bool> written{false};
    std::thread producer([&] { written = rig.write(4096, 31 * 4096); });
    ASSERT_TRUE(eventually([] { return MessageChannel::process().kind() == MessageChannel::KIND_NOTICE; }));
    EXPECT_FALSE(written.load());
    EXPECT_EQ(MessageChannel::process().text(), InstanceRunner::kOverrunText);
    EXPECT_EQ(MessageChannel::process().count(), countBefore) << "a notice is not counted";
    rig.releaseHeld();
    producer.join();
    EXPECT_TRUE(written.load()) << "written once the held block made room";
    ASSERT_TRUE(eventually([&] { return rig.runner.blocksTaken() == 32; }));
    MessageChannel::process().clearPending();
}

TEST(ProcessingThread, AResyncDropsThePendingBlocksAndLowersTheFramesInFlight)
{
    RunnerRig rig;
    ASSERT_TRUE(rig.startHoldingABlock(256));
    ASSERT_TRUE(rig.write(512, 256));
    rig.processor.frameworkB().addQueuedFrames(300);
    rig.runner.requestResync();
    rig.releaseHeld();
    ASSERT_TRUE(rig.runner.resyncDoneEvent().wait(20000));
    EXPECT_EQ(rig.runner.ringReadIndex(), rig.runner.ringWriteIndex());
    EXPECT_EQ(rig.processor.frameworkB().queuedFrames(), 0) << "300 - 512, clamped";
    EXPECT_EQ(rig.runner.blocksTaken(), 1);
}

TEST(ProcessingThread, AMutexHeldByTheFlushSkipsThePassWithoutTakingABlock)
{
    RunnerRig rig;
    startWith(rig.runner, &rig.processor);
    ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    ASSERT_TRUE(rig.runner.processingMutex().tryLock());
    ASSERT_TRUE(rig.write(256, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_EQ(rig.runner.blocksTaken(), 0);
    EXPECT_TRUE(rig.runner.processingMutex().unlock()) << "still ours: the thread released nothing";
    ASSERT_TRUE(eventually([&] { return rig.runner.blocksTaken() == 1; }));
}

TEST(ProcessingThread, TheFlushDropsPendingEntriesUnderTheMutex)
{
    RunnerRig rig;
    ASSERT_TRUE(rig.startHoldingABlock(256));
    ASSERT_TRUE(rig.write(512, 256));
    rig.processor.frameworkB().addQueuedFrames(1000);
    std::atomic<int32_t> dropped{-1};
    std::thread flush([&] { dropped = rig.runner.flushBlockRing(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(dropped.load(), -1) << "the flush waits for the block under way";
    rig.releaseHeld();
    flush.join();
    // The block under way is always completed. The pending one is either dropped by the flush or,
    // when the processing thread takes the mutex first, processed: never both, never lost.
    EXPECT_EQ(rig.runner.ringReadIndex(), rig.runner.ringWriteIndex());
    const int64_t taken = rig.runner.blocksTaken();
    ASSERT_TRUE(taken == 1 || taken == 2) << taken;
    EXPECT_EQ(dropped.load(), taken == 1 ? 512 : 0);
    EXPECT_EQ(rig.processor.frameworkB().queuedFrames(), 1000 - dropped.load());
}

// A flush that cannot have the mutex within its 1000 ms (the processing holds it longer) drops
// nothing and says so, so that the engine asks again: no block is lost and none counted away.
TEST(ProcessingThread, AFlushThatCannotHaveTheMutexDropsNothingAndSaysSo)
{
    RunnerRig rig;
    ASSERT_TRUE(rig.startHoldingABlock(256));
    ASSERT_TRUE(rig.write(512, 256));
    rig.processor.frameworkB().addQueuedFrames(1000);
    const int32_t write = rig.runner.ringWriteIndex();
    EXPECT_EQ(rig.runner.flushBlockRing(), InstanceRunner::kFlushRefused);
    EXPECT_EQ(rig.runner.ringReadIndex(), 0) << "the pending block is still queued";
    EXPECT_EQ(rig.runner.ringWriteIndex(), write);
    EXPECT_EQ(rig.processor.frameworkB().queuedFrames(), 1000);
    rig.releaseHeld();
    ASSERT_TRUE(eventually([&] { return rig.runner.blocksTaken() == 2; }));
}

TEST(ProcessingThread, StopFinishesTheBlockUnderWayAndEndsTheThread)
{
    RunnerRig rig;
    ASSERT_TRUE(rig.startHoldingABlock(256));
    std::thread stopper([&] { rig.runner.stop(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    rig.releaseHeld();
    stopper.join();
    EXPECT_EQ(rig.runner.ringReadIndex(), 512) << "the block was completed";
    EXPECT_EQ(rig.runner.blocksTaken(), 1);
    EXPECT_FALSE(rig.runner.processingThreadRunning());
    EXPECT_EQ(rig.runner.attachedProcessor(), nullptr);
    EXPECT_FALSE(rig.write(256, 0)) << "the producer writes nothing once stopped";
}

TEST(ProcessingThread, StopWakesAnIdleThreadAndAStartRunsAgain)
{
    RunnerRig rig;
    for (int round = 0; round < 3; ++round) {
        startWith(rig.runner, &rig.processor);
        ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
        // A resync the stop asked for and its thread did not serve is served by the first pass
        // with the instance: the block goes in after it, not to be dropped by it.
        ASSERT_TRUE(eventually([&] { return !rig.runner.resyncRequested(); }));
        ASSERT_TRUE(rig.write(256, 0));
        ASSERT_TRUE(eventually([&] { return rig.runner.blocksTaken() == round + 1; }));
        rig.runner.stop();
        EXPECT_FALSE(rig.runner.processingThreadRunning());
        EXPECT_EQ(rig.runner.ringReadIndex(), 512);
    }
}

// The stop asks for a resync; a thread that ends without a pass after it (here it finishes the
// block under way and leaves) leaves it asked, and the next start keeps it so: the first pass with
// the new instance attached drops what the ring holds by then (a block written while the thread
// ran with nothing attached) and lowers the frames in flight by it, and later blocks are taken.
TEST(ProcessingThread, TheNextStartServesTheResyncTheStopAskedFor)
{
    RunnerRig rig;
    ASSERT_TRUE(rig.startHoldingABlock(256));
    std::thread stopper([&] { rig.runner.stop(); });
    ASSERT_TRUE(eventually([&] { return rig.runner.resyncRequested(); }));
    rig.releaseHeld();
    stopper.join();
    ASSERT_EQ(rig.runner.blocksTaken(), 1);
    EXPECT_TRUE(rig.runner.resyncRequested()) << "no pass after the stop's request";
    ASSERT_TRUE(rig.runner.startProcessingThread());
    EXPECT_TRUE(rig.runner.resyncRequested()) << "the start dropped the stop's resync";
    ASSERT_TRUE(rig.write(256, 1000));
    const int32_t queued = rig.processor.frameworkB().queuedFrames() + 300;
    rig.processor.frameworkB().addQueuedFrames(300);
    startWith(rig.runner, &rig.processor);
    ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    ASSERT_TRUE(eventually([&] { return !rig.runner.resyncRequested(); }));
    EXPECT_EQ(rig.runner.ringReadIndex(), 512);
    EXPECT_EQ(rig.processor.frameworkB().queuedFrames(), queued - 256);
    EXPECT_EQ(rig.runner.blocksTaken(), 1);
    ASSERT_TRUE(rig.write(256, 2000));
    ASSERT_TRUE(eventually([&] { return rig.runner.blocksTaken() == 2; }));
    EXPECT_EQ(rig.step.samples[512], 2000.0f) << "only the block after the resync";
}

// The instance's start has the processing thread running before it creates the instance: the
// thread waits with nothing attached, a second call leaves it and the ring as they are, and the
// start with the instance attaches it to that same thread (a ring reset or a new thread would
// lose the block written in between).
TEST(Runner, TheProcessingThreadWaitsWithNothingAttachedUntilTheStartAttachesTheInstance)
{
    RunnerRig rig;
    ASSERT_TRUE(rig.runner.startProcessingThread());
    EXPECT_TRUE(rig.runner.processingThreadRunning());
    EXPECT_EQ(rig.runner.attachedProcessor(), nullptr);
    EXPECT_FALSE(rig.runner.fmAnalysers().isSetUp()) << "the instance's part of the start waits for it";
    ASSERT_TRUE(rig.write(256, 0));
    ASSERT_TRUE(rig.runner.startProcessingThread());
    EXPECT_EQ(rig.runner.ringWriteIndex(), 512) << "a second call resets nothing";
    EXPECT_EQ(rig.runner.ringReadIndex(), 0);
    startWith(rig.runner, &rig.processor);
    ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    EXPECT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    ASSERT_TRUE(eventually([&] { return rig.runner.blocksTaken() == 1; }));
    EXPECT_EQ(rig.runner.ringReadIndex(), 512);
    ASSERT_EQ(rig.step.count.load(), 512u);
    EXPECT_EQ(rig.step.samples[510], 255.0f) << "the block written before the attach";
    rig.runner.stop();
    EXPECT_FALSE(rig.runner.processingThreadRunning());
}

// Every start enables the instance; the stop disables it only when the runner runs without the
// GUI: a GUI runner's instance stays enabled for the start that reopens the window.
TEST(Runner, TheStartEnablesTheInstanceAndOnlyAStopWithoutTheGuiDisablesIt)
{
    const struct {
        bool withGui;
        bool enabledAfterStop;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        RunnerRig rig;
        EXPECT_FALSE(rig.processor.instanceEnabled.load()) << "after construction";
        startWith(rig.runner, &rig.processor, c.withGui, nullptr);
        ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
        EXPECT_TRUE(rig.processor.instanceEnabled.load()) << c.withGui;
        EXPECT_EQ(rig.runner.guiMode(), c.withGui);
        rig.runner.stop();
        EXPECT_EQ(rig.processor.instanceEnabled.load(), c.enabledAfterStop) << c.withGui;
    }
}

// The FM analysers come first in the per-block step: on a block above 120,000 Hz while the first
// analyser is on they decode the block before the per-sample step takes it (its first 8192
// samples are the filters' lag: silence), and the processor's mpxDecodedBlock says so for the
// block; any other block reaches the per-sample step as it came, with mpxDecodedBlock clear.
TEST(PerBlockStep, TheFmAnalysersDecodeAHighRateBlockBeforeTheSampleStep)
{
    struct Case {
        int32_t rate;
        bool analyserOn;
        bool decoded;
    };
    for (const Case& c : {Case{192000, true, true}, Case{120000, true, false}, Case{192000, false, false}}) {
        RunnerRig rig;
        rig.processor.mpxDecodeEnabled.store(c.analyserOn);
        startWith(rig.runner, &rig.processor);
        ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
        std::vector<float> block(2 * 256, 1000.0f);
        rig.processor.mpxDecodedBlock = !c.decoded;
        rig.runner.Modify_samples(0, block.data(), block.data(), 256, 32, 2, c.rate, nullptr);
        EXPECT_EQ(rig.processor.mpxDecodedBlock, c.decoded) << c.rate << " " << c.analyserOn;
        ASSERT_EQ(rig.step.count.load(), 512u);
        for (std::size_t i = 0; i < 512; ++i)
            ASSERT_EQ(rig.step.samples[i], c.decoded ? 0.0f : 1000.0f) << c.rate << " " << c.analyserOn << " " << i;
    }
}

TEST(Runner, TheStopCountsAsStoppingWhileItTakesTheRunnerFromTheEngine)
{
    RunnerRig rig;
    for (int round = 0; round < 2; ++round) {
        startWith(rig.runner, &rig.processor);
        ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
        EXPECT_FALSE(rig.runner.runnerStopping()) << "a start runs again, round " << round;
        bool stoppingWhileDetached = false;
        rig.runner.stop([&] { stoppingWhileDetached = rig.runner.runnerStopping(); });
        EXPECT_TRUE(stoppingWhileDetached) << "round " << round;
        EXPECT_TRUE(rig.runner.runnerStopping());
    }
}

TEST(Runner, TheFirstStartMakesTheFmAnalysersAndTheStopReleasesThem)
{
    RunnerRig rig;
    EXPECT_FALSE(rig.runner.fmAnalysers().isSetUp());
    startWith(rig.runner, &rig.processor);
    ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    FmAnalyserState& fm = rig.runner.fmAnalysers();
    ASSERT_TRUE(fm.isSetUp());
    EXPECT_TRUE(fm.ready(0) && fm.ready(1));
    EXPECT_NE(fm.fmFftContext.transformWork, nullptr);
    // What the per-block step made of the state survives a start while the instance is attached.
    fm.fmPilotDrift[0] = 1e-6;
    fm.fmSumFilter[1]->sampleRate = 176400.0f;
    startWith(rig.runner, &rig.processor);
    ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    EXPECT_EQ(fm.fmPilotDrift[0], 1e-6);
    EXPECT_EQ(fm.fmSumFilter[1]->sampleRate, 176400.0f);
    rig.runner.stop();
    EXPECT_FALSE(fm.isSetUp());
    EXPECT_EQ(fm.fmPilotFilter[0], nullptr);
    EXPECT_EQ(fm.fmFftContext.transformWork, nullptr);
    startWith(rig.runner, &rig.processor);
    ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    EXPECT_TRUE(fm.ready(0) && fm.ready(1)) << "a start after a stop makes them again";
}

// Puts the calling thread's floating-point unit out of its start mode: flags raised, rounding
// upward, the x87 unit at 64-bit precision. The test's own thread is put back by the guard.
struct FloatingPointDisorder {
    FloatingPointDisorder()
    {
        std::fegetenv(&saved);
        std::fesetround(FE_UPWARD);
#if defined(__i386__) || defined(__x86_64__)
        fpu_control_t control = 0;
        _FPU_GETCW(control);
        control |= _FPU_EXTENDED;
        _FPU_SETCW(control);
#endif
        std::feraiseexcept(FE_INEXACT | FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    }
    ~FloatingPointDisorder() { std::fesetenv(&saved); }
    std::fenv_t saved{};
};

TEST(Runner, EveryStartSetsTheFloatingPointModeOfItsThread)
{
    RunnerRig rig;
    // The first start (it makes the processing side and attaches the instance), then a start
    // while the instance is attached, which changes nothing else.
    for (int round = 0; round < 2; ++round) {
        FloatingPointDisorder disorder;
        startWith(rig.runner, &rig.processor);
        ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
        const int raised = std::fetestexcept(FE_ALL_EXCEPT);
        // The first start's own set-up computes tables after the mode is set, which may raise
        // the inexact flag again; a start with the instance attached computes nothing.
        EXPECT_EQ(raised & (round == 0 ? FE_ALL_EXCEPT & ~FE_INEXACT : FE_ALL_EXCEPT), 0) << "round " << round;
        EXPECT_EQ(std::fegetround(), FE_TONEAREST) << "round " << round;
#if defined(__i386__) || defined(__x86_64__)
        fpu_control_t control = 0;
        _FPU_GETCW(control);
        EXPECT_EQ(control & _FPU_EXTENDED, _FPU_DOUBLE) << "53-bit x87 precision, round " << round;
        EXPECT_EQ(control & 0x3F, 0x3F) << "every x87 exception masked, round " << round;
#endif
    }
}

TEST(PerBlockStep, AFailingStepIsReportedAndTheNextBlockGoesOn)
{
    RunnerRig rig;
    MessageChannel::process().clearPending();
    const int countBefore = MessageChannel::process().count();
    rig.step.throwOnce = true;
    startWith(rig.runner, &rig.processor);
    ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(rig.write(256, 0));
    ASSERT_TRUE(rig.write(256, 256));
    ASSERT_TRUE(eventually([&] { return rig.runner.blocksTaken() == 2; }));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Modify_samples call internal"), std::string::npos) << err;
    EXPECT_EQ(MessageChannel::process().kind(), MessageChannel::KIND_MESSAGE);
    EXPECT_EQ(MessageChannel::process().count(), countBefore + 1);
    EXPECT_EQ(rig.step.count.load(), 512u) << "the second block was processed whole";
    EXPECT_EQ(rig.step.samples[0], 256.0f);
    MessageChannel::process().clearPending();
}

TEST(PerBlockStep, WithoutAProcessorTheBlockIsOnlyCopied)
{
    // The caller's flag byte changes nothing.
    for (const uint8_t flags : {uint8_t{0}, uint8_t{0xFF}}) {
        InstanceRunner runner;
        float in[4] = {1, 2, 3, 4};
        float out[4] = {};
        runner.Modify_samples(flags, in, out, 2, 32, 2, 48000, nullptr);
        EXPECT_EQ(std::memcmp(in, out, sizeof(in)), 0) << int{flags};
        EXPECT_FALSE(runner.audioSeen()) << int{flags};
    }
}

// The processed floats go back to the caller without framework B's output scale, at every width
// the caller names: the samples are 32-bit floats whatever is passed.
TEST(PerBlockStep, EveryWidthGoesBackAsFloatsWithoutTheOutputScale)
{
    RunnerRig rig;
    startWith(rig.runner, &rig.processor);
    ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    rig.processor.frameworkB().returnGain.store(0.99f);
    uint32_t seen = 0;
    for (const int32_t width : {16, 8, 24, 32}) {
        SCOPED_TRACE(width);
        float block[4] = {1000.0f, -1000.0f, 32767.0f, -200.0f};
        rig.runner.Modify_samples(0, block, block, 2, width, 2, 48000, nullptr);
        ASSERT_EQ(rig.step.count.load(), seen + 4);
        EXPECT_EQ(rig.step.samples[seen], 1000.0f);
        EXPECT_EQ(rig.step.samples[seen + 2], 32767.0f);
        seen += 4;
        EXPECT_EQ(block[0], 1000.0f);
        EXPECT_EQ(block[1], -1000.0f);
        EXPECT_EQ(block[2], 32767.0f);
        EXPECT_EQ(block[3], -200.0f);
    }
}

// A block goes through the resampling front end only while the switch is on, the processor's
// drift resampler is enabled and the block has no tags; every other block takes the direct feed,
// and with the runner's own switch (off) every block does.
TEST(PerBlockStep, OnlyAnEnabledResamplerTakesABlockWithoutTagsThroughTheRing)
{
    InstanceProcessor processor;
    DriftResampler* resampler = processor.driftResampler();
    ASSERT_NE(resampler, nullptr);
    const float tags[2] = {1.0f, 2.0f};
    const struct {
        bool resampleSwitch;
        bool withResampler;
        uint8_t enabled;
        bool withTags;
        bool rings;
    } cases[] = {
        {true, true, 1, false, true},   {true, true, 1, true, false},  {true, true, 0, false, false},
        {false, true, 1, false, false}, {true, false, 1, false, false},
    };
    for (const auto& c : cases) {
        resampler->enabled = c.enabled;
        EXPECT_EQ(InstanceRunner::feedsThroughRings(c.resampleSwitch, c.withResampler ? resampler : nullptr,
                                                    c.withTags ? tags : nullptr),
                  c.rings)
            << c.resampleSwitch << " " << c.withResampler << " " << int(c.enabled) << " " << c.withTags;
    }
    EXPECT_FALSE(InstanceRunner::feedsThroughRings(InstanceRunner::kResampleInput, resampler, nullptr));
    resampler->enabled = 0;
}

// The operation works with 32-bit floats whatever width is passed, the integer widths 8, 16 and
// 24 among them: a block is processed as floats and copied back, without a report, and without a
// processor it is copied as floats.
TEST(PerBlockStep, EverySampleWidthIsWorkedAsFloats)
{
    for (const int32_t width : {8, 16, 24, 12, 0, 64, -8}) {
        SCOPED_TRACE(width);
        ScopedCheckLog log;
        RunnerRig rig;
        startWith(rig.runner, &rig.processor);
        ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
        float in[2] = {1000.0f, -2000.0f};
        float out[2] = {7.0f, 7.0f};
        rig.runner.Modify_samples(0, in, out, 1, width, 2, 48000, nullptr);
        ASSERT_EQ(rig.step.count.load(), 2u);
        EXPECT_EQ(rig.step.samples[0], 1000.0f);
        EXPECT_EQ(rig.step.samples[1], -2000.0f);
        EXPECT_EQ(out[0], 1000.0f);
        EXPECT_EQ(out[1], -2000.0f);
        EXPECT_TRUE(log.lines().empty());
        InstanceRunner bare;
        float copied[2] = {};
        bare.Modify_samples(0, in, copied, 1, width, 2, 48000, nullptr);
        EXPECT_EQ(std::memcmp(in, copied, sizeof(in)), 0);
    }
}

TEST(PerBlockStep, ABlockLargerThanTheWorkingBufferIsRefused)
{
    ScopedCheckLog log;
    RunnerRig rig;
    startWith(rig.runner, &rig.processor);
    ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    std::vector<float> big(2 * 40000, 1.0f);
    std::vector<float> out(2 * 40000, 7.0f);
    rig.runner.Modify_samples(0, big.data(), out.data(), 40000, 32, 2, 48000, nullptr);
    EXPECT_EQ(rig.step.count.load(), 0u);
    EXPECT_EQ(out[0], 7.0f);
    EXPECT_TRUE(rig.runner.audioSeen()) << "the block got past the decoder stage";
    EXPECT_EQ(log.lines(), (std::vector<std::string>{checkLine("Modify_samples: block larger than the working buffer")}));
}

// A block that arrives while the runner stops goes no further: no sample reaches the per-sample
// step; it got past the decoder stage, so audio counts as seen (the tray icon's signal).
TEST(PerBlockStep, ABlockWhileTheRunnerStopsIsNotProcessed)
{
    RunnerRig rig;
    startWith(rig.runner, &rig.processor);
    ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    EXPECT_FALSE(rig.runner.audioSeen());
    bool stoppingSeen = false;
    rig.runner.stop([&] {
        stoppingSeen = rig.runner.runnerStopping();
        float block[4] = {1, 2, 3, 4};
        rig.runner.Modify_samples(0, block, block, 2, 32, 2, 48000, nullptr);
    });
    ASSERT_TRUE(stoppingSeen);
    EXPECT_TRUE(rig.runner.audioSeen());
    EXPECT_EQ(rig.step.count.load(), 0u);
}

// The processor's restart request becomes the runner's restart flag and is cleared; a block that
// comes more than gapRestartSeconds after the previous one raises the flag too, while
// gapRestartEnabled is set. The flag has the block's set-up build its plan afresh.
TEST(PerBlockStep, ARestartRequestOrAGapBetweenBlocksRestartsTheProcessingPath)
{
    RunnerRig rig;
    startWith(rig.runner, &rig.processor);
    ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    InstanceProcessor& p = rig.processor;
    float block[4] = {1, 2, 3, 4};
    const struct {
        const char* what;
        bool requested, gapEnabled;
        float gapSeconds;
        bool restarts;
    } cases[] = {
        {"the construction's request", true, false, 1.0f, true},
        {"nothing asks", false, false, 0.0f, false},
        {"the engine's request", true, false, 1000.0f, true},
        {"a gap longer than the limit", false, true, 0.0f, true},
        {"a gap within the limit", false, true, 1000.0f, false},
        {"a gap with the switch off", false, false, 0.0f, false},
    };
    ASSERT_TRUE(p.restartRequested.load());
    for (const auto& c : cases) {
        p.blockSetupPending.store(false);
        if (c.requested)
            p.restartRequested.store(true);
        p.gapRestartEnabled = c.gapEnabled;
        p.gapRestartSeconds = c.gapSeconds;
        HeapCallCounter heap;
        rig.runner.Modify_samples(0, block, block, 2, 32, 2, 48000, nullptr);
        const HeapCalls calls = heap.calls();
        EXPECT_EQ(calls.total(), 0) << c.what << ": " << calls;
        EXPECT_FALSE(p.restartRequested.load()) << c.what;
        EXPECT_EQ(p.blockSetupPending.load(), c.restarts) << c.what;
    }
}

// After a block whose rate or quality setting differs from the previous block's, the next
// latencySamples output frames are silenced, across blocks where they reach further; the first
// block has no previous one.
TEST(PerBlockStep, ANewRateOrQualitySilencesTheLatencysOutputFrames)
{
    RunnerRig rig;
    startWith(rig.runner, &rig.processor);
    ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    InstanceProcessor& p = rig.processor;
    const struct {
        const char* what;
        int32_t rate;
        float quality;
        int32_t latency;
        int silencedFrames;
    } steps[] = {
        {"the first block", 48000, 1.0f, 3, 0},
        {"nothing changed", 48000, 1.0f, 3, 0},
        {"a new rate", 44100, 1.0f, 3, 3},
        {"the same again", 44100, 1.0f, 3, 0},
        {"a new quality", 44100, 2.0f, 6, 4},
        {"the rest of that latency", 44100, 2.0f, 6, 2},
        {"a rate back", 48000, 2.0f, 2, 2},
    };
    for (const auto& s : steps) {
        p.settings.qualitySetting = s.quality;
        p.publishSettings();
        p.takeBlockSettings();
        p.latencySamples = s.latency;
        float block[8] = {1, -1, 2, -2, 3, -3, 4, -4};
        rig.runner.Modify_samples(0, block, block, 4, 32, 2, s.rate, nullptr);
        for (int f = 0; f < 4; ++f) {
            const float left = f < s.silencedFrames ? 0.0f : static_cast<float>(f + 1);
            EXPECT_EQ(block[2 * f], left) << s.what << " frame " << f;
            EXPECT_EQ(block[2 * f + 1], -left) << s.what << " frame " << f;
        }
    }
}

class PollingHost : public SchedulerHost {
public:
    bool pollEnabled() override { return true; }
    std::string pollFilePath() override { return "/nonexistent/file.kps"; }
    bool pollIncludesConfiguration() override { return false; }
    Scheduler* schedule() override { return &table; }
    bool loadSettingsFile(const std::string&, int32_t) override { return true; }
    bool loadScheduledFile(const std::string&, int32_t, std::string&) override { return true; }
    void noteScheduledLoad(int32_t, bool) override {}
    Scheduler table;
};

class NoFileClock : public SchedulerClock {
public:
    int32_t timeOfWeekNow() override { return 0; }
    bool fileModificationTime(const std::string&, int64_t&) override { return false; }
};

TEST(Runner, TheStepStartsTheSchedulerThreadAndTheStopJoinsIt)
{
    PollingHost host;
    NoFileClock clock;
    RunnerRig rig;
    rig.runner.attachScheduler(host, clock);
    startWith(rig.runner, &rig.processor);
    ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
    ASSERT_TRUE(rig.write(256, 0));
    ASSERT_TRUE(eventually([&] { return rig.runner.blocksTaken() == 1; }));
    EXPECT_TRUE(rig.runner.schedulerThread()->runningFlag());
    rig.runner.stop();
    EXPECT_FALSE(rig.runner.schedulerThread()->threadAlive());
    EXPECT_FALSE(rig.runner.schedulerThread()->isRunning());
}

// Every start that creates the instance, the runner's first as well, brings the scheduler thread
// in step with the settings at once, before any block (an instance that hears no audio still
// polls and schedules); the per-block step then finds it running and starts no second one.
TEST(Runner, EveryStartThatCreatesTheInstanceBringsTheSchedulerThreadInStep)
{
    PollingHost host;
    NoFileClock clock;
    RunnerRig rig;
    rig.runner.attachScheduler(host, clock);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the first start" : "the start after a stop");
        startWith(rig.runner, &rig.processor);
        ASSERT_EQ(rig.runner.attachedProcessor(), &rig.processor);
        EXPECT_TRUE(rig.runner.schedulerThread()->runningFlag());
        EXPECT_EQ(rig.runner.blocksTaken(), round) << "before any block of this start";
        const int tid = rig.runner.schedulerThread()->handle().tid;
        // A block before the first pass with the instance could meet the stop's resync.
        ASSERT_TRUE(eventually([&] { return !rig.runner.resyncRequested(); }));
        ASSERT_TRUE(rig.write(256, 0));
        ASSERT_TRUE(eventually([&] { return rig.runner.blocksTaken() == round + 1; }));
        EXPECT_EQ(rig.runner.schedulerThread()->handle().tid, tid) << "the block's step started another thread";
        rig.runner.stop();
        EXPECT_FALSE(rig.runner.schedulerThread()->threadAlive());
    }
}

namespace {

// Polls one file and schedules one file by a test row; counts what it is asked to load.
class LoadCountingHost : public SchedulerHost {
public:
    LoadCountingHost()
    {
        table.setEnabled(true);
        table.setRowFile(0, "scheduled.kps");
        table.setRowTest(0, true);
        table.rebuildTable();
    }
    bool pollEnabled() override { return true; }
    std::string pollFilePath() override { return "/p/polled.kps"; }
    bool pollIncludesConfiguration() override { return false; }
    Scheduler* schedule() override { return &table; }
    bool loadSettingsFile(const std::string& path, int32_t) override
    {
        loads.push_back(path);
        return true;
    }
    bool loadScheduledFile(const std::string& path, int32_t group, std::string&) override
    {
        return loadSettingsFile(path, group);
    }
    void noteScheduledLoad(int32_t, bool) override {}
    Scheduler table;
    std::vector<std::string> loads;
};

class FixedTimeClock : public SchedulerClock {
public:
    int32_t timeOfWeekNow() override { return 0; }
    bool fileModificationTime(const std::string&, int64_t& seconds) override
    {
        seconds = 7;
        return true;
    }
};

} // namespace

// What the scheduler thread last polled and loaded is the runner's, made with it: the next
// instance attached to the runner loads neither the unchanged polled file nor the file the
// schedule loaded last.
TEST(Runner, TheSchedulerRecordIsTheRunnersAndOutlivesAnInstance)
{
    InstanceRunner runner;
    FixedTimeClock clock;
    LoadCountingHost first;
    runner.attachScheduler(first, clock);
    SchedulerThread* record = runner.schedulerThread();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->lastPolledTime(), -1) << "unknown until the first look";
    record->runCycle();
    EXPECT_EQ(first.loads, (std::vector<std::string>{"/p/polled.kps", "scheduled.kps"}));
    runner.detachScheduler();

    LoadCountingHost second;
    runner.attachScheduler(second, clock);
    EXPECT_EQ(runner.schedulerThread(), record);
    runner.schedulerThread()->runCycle();
    EXPECT_TRUE(second.loads.empty());
    EXPECT_EQ(runner.schedulerThread()->lastPolledTime(), 7);
    runner.detachScheduler();
}

TEST(ProcessingThread, NeverTouchesTheHeapInSteadyState)
{
    // The per-block step through framework B (the pass-through chain, two chain threads): counted
    // on the processing thread from one block's end to the next, the ring take included.
    InstanceProcessor processor;
    BlockConfiguration c = smallBlocks(1024);
    ASSERT_TRUE(processor.frameworkB().setRequestedConfig(c));
    processor.chainSlotsB = 2;
    processor.commitSettings();
    InstanceRunner runner;
    std::optional<HeapCallCounter> counter;
    std::atomic<bool> measuring{false};
    std::atomic<long> calls{0};
    std::atomic<int> spans{0};
    InstanceRunner::StepHooks hooks;
    hooks.updateCaptureOffsets = [&](InstanceProcessor&) {
        if (counter && measuring.load()) {
            calls += counter->calls().total();
            ++spans;
        }
        if (counter)
            counter->restart();
        else
            counter.emplace();
    };
    runner.setStepHooks(std::move(hooks));
    startWith(runner, &processor);
    ASSERT_EQ(runner.attachedProcessor(), &processor);
    std::vector<float> block(2 * 1024, 0.25f);
    for (int b = 0; b < 20; ++b)
        ASSERT_TRUE(runner.writeBlock(1024, 48000, block.data(), nullptr));
    ASSERT_TRUE(eventually([&] { return runner.blocksTaken() == 20; }));
    measuring = true;
    // Blocks of a device and blocks of a failed input's substitute alike.
    for (int b = 0; b < 100; ++b)
        ASSERT_TRUE(runner.writeBlock(1024, 48000, block.data(), nullptr, b % 2 == 0));
    ASSERT_TRUE(eventually([&] { return runner.blocksTaken() == 120; }));
    measuring = false;
    runner.stop();
    EXPECT_EQ(calls.load(), 0);
    EXPECT_GE(spans.load(), 99);
    EXPECT_GE(processor.frameworkB().launches(), 200);
}

// The frame ticker's pace: 30 ms while no instance is attached; otherwise worked out from the
// frame rate in the instance's display capture, which counts as soon as it is stored there.
TEST(Runner, TheFrameIntervalFollowsTheDisplayCapturesFrameRate)
{
    InstanceProcessor processor;
    InstanceRunner runner;
    EXPECT_EQ(runner.frameInterval(), 30) << "no instance attached";
    startWith(runner, &processor);
    ASSERT_EQ(runner.attachedProcessor(), &processor);
    EXPECT_EQ(runner.frameInterval(), 16) << "the default rate, 60";
    const struct {
        float rate;
        int interval;
    } cases[] = {{25.0f, 40}, {250.0f, 4}, {1000.0f, 4}, {0.5f, 2000}, {0.1f, 2000}, {60.0f, 16}};
    for (const auto& c : cases) {
        processor.displayCapture().frameRate.store(c.rate);
        EXPECT_EQ(runner.frameInterval(), c.interval) << c.rate << " stored in the display capture";
        processor.commitSettings();
        EXPECT_EQ(runner.frameInterval(), c.interval) << c.rate << " after a commit";
    }
    runner.stop();
    EXPECT_EQ(runner.frameInterval(), 30) << "detached";
}

// The constructor makes the runner's auxiliary record, zeroed, whether the runner ever starts or
// not, and sets the set-up request every block passes on; the record stays the same over a start
// and a stop, and a runner that never started tears
// down with it normally.
TEST(Runner, TheConstructorMakesTheAuxiliaryRecord)
{
    {
        InstanceRunner idle;
        ASSERT_NE(idle.auxiliaryRecord(), nullptr);
        EXPECT_TRUE(idle.sampleSetupRequest()) << "every block asks for the set-up";
        for (uint8_t b : idle.auxiliaryRecord()->bytes)
            EXPECT_EQ(b, 0);
    }
    InstanceProcessor processor;
    InstanceRunner runner;
    const InstanceRunner::AuxiliaryRecord* record = runner.auxiliaryRecord();
    ASSERT_NE(record, nullptr);
    startWith(runner, &processor);
    runner.stop();
    EXPECT_EQ(runner.auxiliaryRecord(), record);
}

TEST(Runner, StartsAndStopsAHundredTimesWithAnInstance)
{
    for (int round = 0; round < 100; ++round) {
        InstanceProcessor processor;
        InstanceRunner runner;
        startWith(runner, &processor);
        ASSERT_EQ(runner.attachedProcessor(), &processor);
        std::vector<float> block(2 * 4096, 0.25f);
        ASSERT_TRUE(runner.writeBlock(4096, 48000, block.data(), nullptr));
        if (round % 2 == 0) {
            ASSERT_TRUE(eventually([&] { return runner.blocksTaken() == 1; }));
        }
        runner.stop();
    }
}

} // namespace
