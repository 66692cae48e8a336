#include "FakeLinks.h"
#include "InputFixture.h"
#include "audio_io/EngineInstance.h"
#include "audio_io/EngineTargetList.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

namespace {

// An attached engine instance whose Input runs on a test device and whose runner is recorded.
struct HandOverRig {
    HandOverRig()
    {
        for (int s = 0; s < 2; ++s) {
            auto list = std::make_unique<EngineInputList>(s);
            list->buildRecords();
            instance.slots[s].list = std::move(list);
        }
        for (int s = 2; s < kIoSlotCount; ++s) {
            auto list = std::make_unique<EngineTargetList>(s);
            list->buildRecords();
            instance.slots[s].list = std::move(list);
        }
        for (int s = 0; s < 2; ++s)
            instance.slots[s].list->resetRecords(true, false); // as the instance's start does: gains 1.0
        instance.setRunner(&runner);
        for (int c = 0; c < 4; ++c)
            device.channelValues[c].set(1);
        device.prepareCapture(4, 8192);
        device.markRunning();
        device.captureFrames(nullptr, 0, 2);
        for (int s = 0; s < 2; ++s) {
            DeviceSlot& slot = instance.inputList(s)->record(0).deviceSlot;
            slot.enabled.set(true);
            slot.sampleRate.set(48000);
            slot.leftChannel.set(2 * s);
            slot.rightChannel.set(2 * s + 1);
            slot.device = &device;
            slot.open = true;
        }
        instance.slots[1].enabled.set(true);
    }
    // Captures frames of (l, r) on channels 0/1 and (l2, r2) on channels 2/3 (Input 2's).
    void capture(float l, float r, int count, float l2 = 0.0f, float r2 = 0.0f)
    {
        std::vector<float> frames(4 * std::size_t(count));
        for (int f = 0; f < count; ++f) {
            frames[std::size_t(4 * f)] = l / 32768.0f;
            frames[std::size_t(4 * f + 1)] = r / 32768.0f;
            frames[std::size_t(4 * f + 2)] = l2 / 32768.0f;
            frames[std::size_t(4 * f + 3)] = r2 / 32768.0f;
        }
        device.captureFrames(frames.data(), count, 4);
    }

    TestDevice device;
    FakeRunner runner;
    FakeSink& sink = runner;
    FakeProcessor& processor = runner;
    EngineInstance instance;
};

struct HandOverFixture : ::testing::Test, HandOverRig {};

} // namespace

TEST_F(HandOverFixture, AQuitRequestStopsEverything)
{
    sink.quit = true;
    processor.gainLeft = 3.0f;
    instance.handover.run(instance, false, 4);
    EXPECT_TRUE(sink.blocks.empty());
    EXPECT_EQ(instance.inputList(0)->record(0).deviceSlot.leftGain, 1.0f);
    EXPECT_FALSE(processor.input1Active);
}

TEST_F(HandOverFixture, AStoppedProcessingGetsNoBlockButTheFlagsAreKept)
{
    sink.stopped = true;
    instance.handover.run(instance, false, 4);
    EXPECT_TRUE(sink.blocks.empty());
    EXPECT_TRUE(processor.input1Active);
}

TEST_F(HandOverFixture, ChannelSelectionsOfInput)
{
    const struct {
        int selection;
        float left, right;
    } cases[] = {{0, 1000.0f, -500.0f}, {1, 1000.0f, 1000.0f}, {2, -500.0f, -500.0f},
                 {3, 250.0f, 250.0f},   {1000, -500.0f, 1000.0f}, {4, 1000.0f, -500.0f}};
    for (const auto& c : cases) {
        processor.selection = c.selection;
        device.reader(0, 0, 0).readPosition = device.writePosition();
        capture(1000.0f, -500.0f, 4);
        instance.handover.run(instance, false, 4);
        ASSERT_FALSE(sink.blocks.empty());
        EXPECT_FLOAT_EQ(sink.blocks.back().input[6], c.left) << c.selection;
        EXPECT_FLOAT_EQ(sink.blocks.back().input[7], c.right) << c.selection;
    }
}

// The blocks keep their content: an Input that writes nothing this block (its gathering failed,
// or its record is disabled) hands over the previous block again, and the swap of channel
// selection 1000 swaps it back. A failed Input 2 gathering keeps Input 2's block likewise.
TEST_F(HandOverFixture, AnInputThatWritesNothingHandsOverThePreviousBlockAgain)
{
    const struct {
        const char* name;
        bool failCapture;
        bool readyAfter;
    } cases[] = {{"failed gathering", true, false}, {"record disabled", false, true}};
    for (const auto& c : cases) {
        HandOverRig f;
        f.processor.selection = 1000;
        f.processor.input2Switch = true;
        f.capture(1000.0f, -500.0f, 4, 30.0f, 40.0f);
        f.instance.handover.run(f.instance, false, 4);
        ASSERT_EQ(f.sink.blocks.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(f.sink.blocks[0].input[0], -500.0f) << c.name;
        EXPECT_TRUE(f.sink.blocks[0].fromDevice) << c.name;
        if (c.failCapture)
            f.device.requestResync(0); // the capture no longer runs for the instance
        else
            f.instance.inputList(0)->record(0).deviceSlot.enabled.set(false);
        f.instance.slots[0].ready = true;
        f.instance.slots[1].ready = true;
        f.instance.handover.run(f.instance, false, 4);
        ASSERT_EQ(f.sink.blocks.size(), 2u) << c.name;
        const FakeSink::Block& again = f.sink.blocks[1];
        for (int frame = 0; frame < 4; ++frame) {
            EXPECT_FLOAT_EQ(again.input[std::size_t(2 * frame)], 1000.0f) << c.name;
            EXPECT_FLOAT_EQ(again.input[std::size_t(2 * frame + 1)], -500.0f) << c.name;
        }
        EXPECT_EQ(f.instance.slots[0].ready.load(), c.readyAfter) << c.name;
        EXPECT_FALSE(again.fromDevice) << c.name << ": no device captured it this time";
        if (c.failCapture) {
            ASSERT_TRUE(again.hasInput2);
            EXPECT_FLOAT_EQ(again.input2[0], 30.0f);
            EXPECT_FLOAT_EQ(again.input2[1], 40.0f);
            EXPECT_FALSE(f.instance.slots[1].ready.load());
        }
    }
}

// A disabled Input 2 slot hands over silence while the processing still has Input 2 on.
TEST_F(HandOverFixture, ADisabledInput2SlotHandsOverSilence)
{
    processor.input2Switch = true;
    capture(1.0f, 2.0f, 4, 30.0f, 40.0f);
    instance.handover.run(instance, false, 4);
    ASSERT_TRUE(sink.blocks.back().hasInput2);
    EXPECT_FLOAT_EQ(sink.blocks.back().input2[0], 30.0f);
    instance.slots[1].enabled.set(false);
    instance.handover.run(instance, false, 4);
    ASSERT_TRUE(sink.blocks.back().hasInput2);
    for (float sample : sink.blocks.back().input2)
        EXPECT_EQ(sample, 0.0f);
}

// A block whose Input capture does not run for the instance only marks Input's slot not ready:
// it counts no hand-over fault time, and Input's record is not released, however long the
// capture stays away.
TEST_F(HandOverFixture, AFailedGatheringCountsNoFaultTimeAndKeepsInputsRecord)
{
    EngineInputRecord& record = instance.inputList(0)->record(0);
    capture(1000.0f, -500.0f, 480);
    instance.handover.run(instance, false, 480);
    device.requestResync(0);
    instance.slots[0].ready = true;
    processor.faultLimitPassed = true;
    for (int block = 0; block < 3; ++block)
        instance.handover.run(instance, false, 480);
    EXPECT_FALSE(instance.slots[0].ready.load());
    EXPECT_TRUE(processor.faultSeconds.empty());
    EXPECT_FALSE(record.releasePending);
}

// Only Input's block counts for what the processing hears: a failed Input (its warning tone) goes
// over as captured by no device, also while an independent Input 2 delivers beside it.
TEST_F(HandOverFixture, AFailedInputGoesOverAsNoDevicesAudio)
{
    processor.input2Switch = true;
    DeviceSlot& slot = instance.inputList(0)->record(0).deviceSlot;
    slot.open = false;
    slot.setStatusText("No JACK server is running, waiting for it");
    instance.inputList(0)->clockRate = 48000;
    capture(0.0f, 0.0f, 4, 30.0f, 40.0f);
    instance.handover.run(instance, false, 4);
    ASSERT_EQ(sink.blocks.size(), 1u);
    EXPECT_TRUE(sink.blocks[0].hasInput2);
    EXPECT_FALSE(sink.blocks[0].fromDevice);
}

TEST_F(HandOverFixture, AnIndependentInput2TravelsWithTheBlockWhenSwitchedOn)
{
    processor.input2Switch = true;
    processor.gain2 = 2.0f;
    capture(1.0f, 2.0f, 4, 30.0f, 40.0f);
    instance.handover.run(instance, false, 4); // the gain set here applies from the next block
    ASSERT_TRUE(sink.blocks.back().hasInput2);
    EXPECT_FLOAT_EQ(sink.blocks.back().input2[0], 30.0f);
    device.reader(0, 0, 0).readPosition = device.writePosition();
    device.reader(0, 1, 0).readPosition = device.writePosition();
    capture(1.0f, 2.0f, 4, 30.0f, 40.0f);
    instance.handover.run(instance, false, 4);
    EXPECT_FLOAT_EQ(sink.blocks.back().input2[1], 80.0f);
    EXPECT_TRUE(processor.input1Active);
    EXPECT_FALSE(processor.input2Active);

    // Input 2 added to Input: both active, no Input 2 with the block.
    processor.add = true;
    instance.input2Mixed = true;
    instance.handover.run(instance, false, 4);
    EXPECT_FALSE(sink.blocks.back().hasInput2);
    EXPECT_TRUE(processor.input1Active);
    EXPECT_TRUE(processor.input2Active);

    // Input 2 not enabled in the hub: its gains stay, only Input is active.
    processor.enabled[kKindInput2] = false;
    processor.gain2 = 5.0f;
    instance.handover.run(instance, false, 4);
    EXPECT_EQ(instance.inputList(1)->record(0).deviceSlot.leftGain, 2.0f);
    EXPECT_TRUE(processor.input1Active);
    EXPECT_FALSE(processor.input2Active);
}

TEST_F(HandOverFixture, AnEngagedBackupSwitchesTheActiveInputAndTheReadouts)
{
    processor.add = true;
    processor.asBackup = true;
    instance.input2Backup = true;
    instance.inputList(0)->backup.engaged = true;
    instance.handover.run(instance, false, 4);
    EXPECT_FALSE(processor.input1Active);
    EXPECT_TRUE(processor.input2Active);
    EXPECT_TRUE(processor.readoutsOverridden);
    EXPECT_FALSE(sink.blocks.back().hasInput2);
    instance.inputList(0)->backup.engaged = false;
    instance.handover.run(instance, false, 4);
    instance.handover.run(instance, false, 4);
    EXPECT_FALSE(processor.readoutsOverridden);
    EXPECT_EQ(processor.readoutChanges, 2); // marked once on, once off
}

// The hand-over runs on the engine's hand-over thread, which serves the audio: gathering, the
// channel selection, the routing and a block handed over again after a failed gathering make no
// heap call (the processor's stopped flag keeps the test's recording sink out of the count).
TEST_F(HandOverFixture, TheHandOverMakesNoHeapCall)
{
    sink.stopped = true;
    processor.selection = 1000;
    processor.input2Switch = true;
    capture(1000.0f, -500.0f, 64, 30.0f, 40.0f);
    HeapCallCounter counter;
    instance.handover.run(instance, false, 32);
    instance.handover.run(instance, false, 32);
    // Nothing left to gather: both gatherings fail and the previous blocks go over again.
    instance.handover.run(instance, false, 32);
    EXPECT_EQ(counter.calls().total(), 0);
}
