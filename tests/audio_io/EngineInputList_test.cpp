#include "InputFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

int64_t gNowMs = 0;
int64_t fakeClock()
{
    return gNowMs;
}

// A list whose record 0 is enabled, closed and failing: the warning tone and the substitute clock.
void makeFailing(EngineInputList& list, int rate)
{
    DeviceSlot& slot = list.record(0).deviceSlot;
    slot.enabled.set(true);
    slot.sampleRate.set(rate);
    slot.setStatusText("Device timed out - reopen attempt 1");
    list.clockRate = rate;
}

} // namespace

TEST(EngineInputList, ADisabledInputLeavesTheBlockAsItIs)
{
    OpenInput input(0);
    input.list.record(0).deviceSlot.enabled.set(false);
    input.list.clockRestart = false;
    std::vector<float> block(8, 3.0f);
    EXPECT_TRUE(input.list.gatherBlock(0, 4, block.data(), false));
    EXPECT_EQ(block[0], 3.0f);
    EXPECT_FALSE(input.list.clockRestart);
}

TEST(EngineInputList, AnOpenInputWhoseCaptureIsNotSynchronisedGathersNothing)
{
    OpenInput input(0);
    input.device.requestResync(0);
    input.list.clockRestart = false;
    std::vector<float> block(8, 3.0f);
    EXPECT_FALSE(input.list.gatherBlock(0, 4, block.data(), false));
    EXPECT_EQ(block[0], 3.0f);
    EXPECT_FALSE(input.list.clockRestart);
}

TEST(EngineInputList, AClosedInputWithoutErrorLeavesTheBlockAndRestartsTheClock)
{
    EngineInputList list(0);
    list.buildRecords();
    list.record(0).deviceSlot.enabled.set(true);
    list.clockRestart = false;
    std::vector<float> block(8, 3.0f);
    EXPECT_TRUE(list.gatherBlock(0, 4, block.data(), false));
    EXPECT_EQ(block[7], 3.0f);
    EXPECT_TRUE(list.clockRestart);
}

TEST(EngineInputList, AFailedInputSoundsTheWarningToneInBursts)
{
    EngineInputList list(0);
    list.buildRecords();
    makeFailing(list, 48000);
    // Half a turn of the tone lasts pi ms: 150.8 frames at 48 kHz. The first 513 are silent.
    std::vector<float> block(2 * 2048);
    int firstSound = -1;
    int soundingFrames = 0;
    float peak = 0.0f;
    for (int start = 0; start < 48000 * 4; start += 2048) {
        std::fill(block.begin(), block.end(), 100.0f);
        list.gatherBlock(0, 2048, block.data(), false);
        for (int f = 0; f < 2048; ++f) {
            EXPECT_EQ(block[std::size_t(2 * f)], block[std::size_t(2 * f + 1)]);
            const float v = std::fabs(block[std::size_t(2 * f)]);
            peak = std::max(peak, v);
            if (v > 0.0f) {
                ++soundingFrames;
                if (firstSound < 0)
                    firstSound = start + f;
            }
        }
    }
    EXPECT_NEAR(firstSound, 513 * 150.8, 200.0);
    EXPECT_LE(peak, 1024.0f);
    EXPECT_GT(peak, 1000.0f);
    // One burst of 64 half-turns (about 201 ms) within the next 4 s, the second one starting later.
    EXPECT_NEAR(soundingFrames, 64 * 150.8, 400.0);
}

TEST(EngineInputList, TheWarningToneIsAddedWhenAccumulating)
{
    EngineInputList list(0);
    list.buildRecords();
    makeFailing(list, 48000);
    list.toneLevel = 1.0f;
    list.tonePhase = 0.5f;
    std::vector<float> replaced(8, 10.0f);
    std::vector<float> added(8, 10.0f);
    EngineInputList twin(0);
    twin.buildRecords();
    makeFailing(twin, 48000);
    twin.toneLevel = 1.0f;
    twin.tonePhase = 0.5f;
    list.gatherBlock(0, 4, replaced.data(), false);
    twin.gatherBlock(0, 4, added.data(), true);
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(added[std::size_t(i)], replaced[std::size_t(i)] + 10.0f);
}

TEST(EngineInputList, TheBackupEngagesAfterSilenceAndFadesOutWhenTheInputSounds)
{
    OpenInput main(0, 1000);
    OpenInput backup(1, 1000);
    InputBackup& b = main.list.backup;
    b.backupList = &backup.list;
    b.silenceThreshold = 100.0f;
    b.silenceSeconds = 0.5f;
    b.fadeInSeconds = 0.1f;
    b.fadeOutSeconds = 0.1f;
    std::vector<float> block(2 * 100);

    auto step = [&](float mainLevel) {
        main.capture(mainLevel, mainLevel, 100);
        backup.capture(1000.0f, 1000.0f, 100);
        main.list.gatherBlock(0, 100, block.data(), false);
        main.consume(100);
        backup.consume(100);
    };
    // A level equal to the threshold is silence: the timer runs, 0.1 s per block.
    for (int i = 0; i < 4; ++i)
        step(100.0f);
    EXPECT_FALSE(b.engaged);
    EXPECT_FLOAT_EQ(b.silenceTimer, 0.4f);
    EXPECT_FLOAT_EQ(block[0], 100.0f); // the backup is not mixed in
    step(100.0f);
    EXPECT_TRUE(b.engaged);
    EXPECT_FLOAT_EQ(block[0], 100.0f);      // level starts at 0 ...
    EXPECT_NEAR(block[198], 1090.0f, 0.5f); // ... and reaches 1 within the block (0.1 s)
    step(100.0f);
    EXPECT_FLOAT_EQ(b.silenceTimer, 0.5f); // no longer counted while engaged
    EXPECT_NEAR(block[0], 1100.0f, 0.01f);

    step(5000.0f); // the input sounds again: fade out from full level
    EXPECT_FALSE(b.engaged);
    EXPECT_TRUE(b.fadingOut);
    EXPECT_EQ(b.silenceTimer, 0.0f);
    step(5000.0f);
    EXPECT_FALSE(b.fadingOut);
    EXPECT_EQ(b.level, 0.0f);
    EXPECT_FLOAT_EQ(block[0], 5000.0f);
}

TEST(EngineInputList, LinkedListsAreAddedToTheBlock)
{
    OpenInput main(0);
    OpenInput second(1);
    main.list.record(3).link = &second.list;
    main.capture(10.0f, 20.0f, 8);
    second.capture(1.0f, 2.0f, 8);
    std::vector<float> block(2 * 8, 0.0f);
    main.list.gatherBlock(0, 8, block.data(), false);
    EXPECT_FLOAT_EQ(block[0], 11.0f);
    EXPECT_FLOAT_EQ(block[1], 22.0f);
    second.list.record(0).deviceSlot.enabled.set(false); // a disabled linked list is skipped
    main.list.gatherBlock(0, 8, block.data(), false);
    EXPECT_FLOAT_EQ(block[0], 10.0f);
}

// The block says whether a device captured any of it: the processing holds the tone detector's
// decision while only the warning tone (or nothing) runs it, and a backup or a linked input that
// delivers counts as soon as it is heard in the block.
TEST(EngineInputList, TheBlockSaysWhetherADeviceCapturedAnyOfIt)
{
    const struct {
        const char* what;
        bool mainOpen;
        bool backup;
        bool backupEngaged;
        bool linked;
        bool fromDevice;
    } cases[] = {
        {"an open input", true, false, false, false, true},
        {"a failed input's warning tone", false, false, false, false, false},
        {"a failed input and a backup that is not engaged yet", false, true, false, false, false},
        {"a failed input and an engaged backup", false, true, true, false, true},
        {"a failed input with an open input added to it", false, false, false, true, true},
    };
    for (const auto& c : cases) {
        OpenInput main(0);
        OpenInput other(1);
        if (!c.mainOpen) {
            main.list.record(0).deviceSlot.open = false;
            makeFailing(main.list, 48000);
        }
        if (c.backup) {
            main.list.backup.backupList = &other.list;
            main.list.backup.engaged = c.backupEngaged;
        }
        if (c.linked)
            main.list.record(3).link = &other.list;
        main.capture(10.0f, 10.0f, 64);
        other.capture(20.0f, 20.0f, 64);
        std::vector<float> block(2 * 64, 0.0f);
        EXPECT_TRUE(main.list.gatherBlock(0, 64, block.data(), false)) << c.what;
        EXPECT_EQ(main.list.deviceAudio, c.fromDevice) << c.what;
    }
    // A capture that does not run for the instance yet gives nothing a device captured.
    OpenInput unsynced(0);
    unsynced.list.deviceAudio = true;
    unsynced.device.requestResync(0);
    std::vector<float> block(8, 0.0f);
    EXPECT_FALSE(unsynced.list.gatherBlock(0, 4, block.data(), false));
    EXPECT_FALSE(unsynced.list.deviceAudio);
}

TEST(EngineInputList, AvailableFramesOfAnOpenInputComeFromItsRing)
{
    OpenInput input(0, 48000, 4096);
    EngineInputList disabled(0);
    disabled.buildRecords();
    EXPECT_EQ(disabled.availableFrames(false, 0, 256), -1);
    input.capture(0.0f, 0.0f, 1500);
    input.device.reader(0, 0, 0).readPosition = 1000;
    EXPECT_EQ(input.list.availableFrames(true, 0, 256), 500);
    EXPECT_EQ(input.list.record(0).lastAvailable.load(), 500);
    EXPECT_EQ(input.device.lastAvailable, 500);
    input.device.requestResync(0);
    EXPECT_EQ(input.list.availableFrames(true, 0, 256), -1);
    EXPECT_EQ(input.list.availableFrames(false, 0, 256), -1);
    EXPECT_EQ(input.list.record(0).lastAvailable.load(), -1);
}

TEST(EngineInputList, TheSubstituteClockAnswersInWholeGranulesAndDropsAGap)
{
    const struct {
        int granule;
        int64_t afterMs;
        int expected;
        bool gapDropped;
    } cases[] = {
        {256, 100, 4608, false}, // 4800 frames due, 18 granules
        {16, 100, 4800, false},  // granules below 32 count as 32
        {512, 1000, 47616, false},
        {512, 1200, 0, true},
    };
    for (const auto& c : cases) {
        EngineInputList list(0);
        list.buildRecords();
        makeFailing(list, 48000);
        list.msClock = &fakeClock;
        gNowMs = 5000;
        EXPECT_EQ(list.availableFrames(false, 0, c.granule), 0); // a restart answers 0
        gNowMs += c.afterMs;
        EXPECT_EQ(list.availableFrames(false, 0, c.granule), c.expected);
        EXPECT_EQ(list.clockConsumed == list.clockSeconds, c.gapDropped);
    }
    EngineInputList quiet(0);
    quiet.buildRecords();
    quiet.record(0).deviceSlot.enabled.set(true);
    EXPECT_EQ(quiet.availableFrames(false, 0, 256), -1); // closed without an error text
    makeFailing(quiet, 48000);
    quiet.record(0).clockSubstitute = false;
    EXPECT_EQ(quiet.availableFrames(false, 0, 256), -1);
}
