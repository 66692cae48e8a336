#include "engine/instance/OutputStageFeed.h"

#include "dsp/chain/TiltFilter.h"
#include "engine/framework/DelayBank.h"
#include "engine/framework/FrameworkB.h"
#include "engine/instance/BlockDriver.h"
#include "engine/instance/BlockPlan.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ProcessingState.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Interleaved stereo blocks of a tone, block after block through the instance's driver.
struct ToneRun {
    std::vector<float> block = std::vector<float>(2 * 4096);
    int64_t frame = 0;

    void run(InstanceProcessor& p, int blocks, bool setUp)
    {
        for (int b = 0; b < blocks; ++b) {
            for (int f = 0; f < 4096; ++f, ++frame) {
                const float x = 12000.0f * std::sin(0.05f * static_cast<float>(frame));
                block[2 * f] = x;
                block[2 * f + 1] = -x;
            }
            p.runSamples(block.data(), 48000.0f, setUp && b == 0, 4096, nullptr);
        }
    }
};

} // namespace

TEST(OutputStageFeed, MeterRateFollowsTheLatchAndTheDivisor)
{
    EXPECT_EQ(OutputStageFeed::meterRate(48000.0f, 24000.0f, false, 1), 48000.0f);
    EXPECT_EQ(OutputStageFeed::meterRate(48000.0f, 24000.0f, true, 1), 24000.0f);
    EXPECT_EQ(OutputStageFeed::meterRate(48000.0f, 24000.0f, false, 2), 24000.0f);
    EXPECT_EQ(OutputStageFeed::meterRate(48000.0f, 24000.0f, false, 0), 48000.0f);
}

// The hub's FM decimation switch, which the stage's FM delivery reads, follows the block plan's
// raised FM output every block, on and off again; the tilt display scale follows the FM output's
// volume every block (0.707 as the connection reset leaves it), and no other output's.
TEST(OutputStageFeed, TheFmDecimationSwitchAndTiltScaleFollowThePlanAndTheFmVolume)
{
    InstanceProcessor p;
    BlockPlan plan;
    IoHub& hub = p.ioHub();
    OutputStageFeed::publish(p, plan);
    EXPECT_EQ(hub.tiltDisplayScale.load(), 0.707f) << "the FM volume after the connection reset";
    struct Case {
        bool raised;
        float fmVolume;
    };
    for (const Case c : {Case{true, 0.5f}, Case{false, 1.25f}, Case{true, 0.0f}, Case{false, 0.707f}}) {
        plan.fmOutputRaised = c.raised;
        hub.deliveryGain[IoHub::kFmOutput].store(c.fmVolume);
        hub.deliveryGain[IoHub::kNormalOutput].store(2.0f);
        OutputStageFeed::publish(p, plan);
        EXPECT_EQ(hub.fmDecimation.load(), c.raised);
        EXPECT_EQ(hub.tiltDisplayScale.load(), c.fmVolume);
    }
}

TEST(OutputStageFeed, ARunningInstanceFeedsTheHistoryRingsTheMeterAndTheTiltStage)
{
    InstanceProcessor p;
    // The meter runs while the FM output makes a multiplex: the composite with its stereo coder.
    p.fmModesEnabled = true;
    p.setupB().fmSettings.fmMode = true;
    p.setupB().fmSettings.stereoEncoder = true;
    p.outputTiltOn = true;
    p.tiltFilter(2)->setRc(0.05f);
    p.tiltFilter(2)->setRc2(0.1f);
    p.tiltFilter(2)->setRc2SameAsRc(false);
    // Both outputs wanted, and running on a device as the engine applied them.
    for (int kind : {IoHub::kFmOutput, IoHub::kNormalOutput}) {
        p.ioHub().connectionEnabled[kind].store(true);
        p.ioHub().active[kind].store(true);
    }
    BlockDriver driver;
    p.setSampleStep(&driver);
    DelayBank& bank = p.delayBank();
    EXPECT_EQ(&bank, &p.displayCapture().delayBank());
    EXPECT_EQ(p.displayCapture().slot(16), bank.fmOutput()) << "the displays read the bank the stage writes";

    ToneRun tone;
    tone.run(p, 2, true);
    FrameworkB& fw = p.frameworkB();
    ProcessingState& state = *p.processingState();
    EXPECT_EQ(fw.delayBank.load(), &bank);
    EXPECT_EQ(fw.processingState.load(), &state);
    EXPECT_EQ(fw.tiltFilter.load(), p.tiltFilter(2));
    EXPECT_TRUE(fw.tiltEnabled.load());
    EXPECT_EQ(state.captureBuffers.captureBuffers[12].load(), bank.fmOutput());
    ASSERT_NE(p.powerMeter(), nullptr);
    EXPECT_EQ(fw.powerMeter.load(), p.powerMeter());
    EXPECT_EQ(p.powerMeter()->meterRate.load(), 48000.0f);
    EXPECT_EQ(bank.fmOutput()->frameRate(), 48000.0f);

    BlockDelayBuffer* const watched[] = {bank.fmOutput(),         bank.mainOutput(0),        bank.mainOutput(1),
                                         bank.normalOutput(0),    bank.thirdOutput(0),       bank.tiltInputDisplay(),
                                         bank.tiltOutputDisplay(), bank.inputBuffers(0),      bank.inputBuffers(3)};
    int32_t before[std::size(watched)];
    for (std::size_t i = 0; i < std::size(watched); ++i)
        before[i] = watched[i]->writeIndex();

    // Steady state: the output stage and the input feed touch no heap.
    HeapCallCounter counter;
    tone.run(p, 6, false);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;

    for (std::size_t i = 0; i < std::size(watched); ++i)
        EXPECT_NE(watched[i]->writeIndex(), before[i]) << "buffer " << i << " was not written";
    // Six blocks of input frames into the input rings, the last ones perhaps still staged.
    const int32_t inputMoved = bank.inputBuffers(0)->writeIndex() - before[7];
    EXPECT_LE(inputMoved, 6 * 4096);
    EXPECT_GT(inputMoved, 6 * 4096 - 256);
    EXPECT_EQ(bank.inputBuffers(2)->writeIndex(), bank.inputBuffers(4)->writeIndex());
    // The meter measured the FM feed: a minute's ring at 48 kHz, blocks filled, a level.
    EXPECT_EQ(p.powerMeter()->windowChunks(), MpxPowerMeter::ringLengthFor(48000.0f));
    EXPECT_GT(p.powerMeter()->chunkCount(), 0);
    EXPECT_GT(p.powerMeter()->powerSum(), 0);
    // The tilt stage ran (its display buffers, watched above, moved on); the filter's state is the
    // collect thread's and is not read here.

    // Switched off: the meter is cleared and the tilt displays stand still.
    p.setupB().fmSettings.fmMode = false;
    p.outputTiltOn = false;
    driver.setUpBlock(p, 48000.0f);
    tone.run(p, 2, false);
    const int32_t tiltDisplayAt = bank.tiltInputDisplay()->writeIndex();
    tone.run(p, 2, false);
    EXPECT_EQ(p.powerMeter()->chunkCount(), 0);
    EXPECT_EQ(p.powerMeter()->powerSum(), 0);
    EXPECT_EQ(bank.tiltInputDisplay()->writeIndex(), tiltDisplayAt);
    p.setSampleStep(nullptr);
}

// The block set-up runs the one-minute meter while the FM output makes a multiplex (the composite
// in force with its stereo or RDS coder), and its level reaches the status record; without one
// the meter is cleared and the record reads no level.
TEST(OutputStageFeed, TheMeterRunsWhileTheFmOutputMakesAMultiplex)
{
    struct Case {
        bool fmModes;
        bool fmMode;
        bool stereo;
        bool rds;
        bool runs;
    };
    for (const Case c : {Case{true, true, true, false, true}, Case{true, true, false, true, true},
                         Case{true, true, false, false, false}, Case{true, false, true, true, false},
                         Case{false, true, true, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.fmModes << c.fmMode << c.stereo << c.rds);
        InstanceProcessor p;
        p.fmModesEnabled = c.fmModes;
        p.setupB().fmSettings.fmMode = c.fmMode;
        p.setupB().fmSettings.stereoEncoder = c.stereo;
        p.setupB().fmSettings.rdsEncoder = c.rds;
        p.ioHub().connectionEnabled[IoHub::kFmOutput].store(true);
        p.ioHub().active[IoHub::kFmOutput].store(true);
        BlockDriver driver;
        p.setSampleStep(&driver);
        ToneRun tone;
        tone.run(p, 4, true);
        tone.run(p, 2, true);
        p.frameworkB().stop();
        EXPECT_EQ(p.mpxMeterOn.load(), c.runs);
        ASSERT_NE(p.powerMeter(), nullptr);
        EXPECT_EQ(p.powerMeter()->chunkCount() > 0, c.runs);
        const float level = p.processingState()->inputs.powerLevel;
        if (c.runs)
            EXPECT_GT(level, 0.0f);
        else
            EXPECT_EQ(level, 0.0f);
        p.setSampleStep(nullptr);
    }
}

// The output stage measures the third output while setup B's selection pair holds (the
// pre-emphasis switch, and the first entry of the mode table's caller-slot table at 0 or more) and
// the processor does not block it; it reads the pair and the processor's switches as it feeds, so
// a change counts from the next collected block on without a block set-up in between. With the
// defaults the entry is -1 (no consumer maps that slot) and the FM feed is measured. The rate
// latch it keeps while the meter is off is the processor's own, current after the pass.
TEST(OutputStageFeed, TheMeterReadsTheProcessorsSwitchesAndSetupBsPairAsItFeeds)
{
    struct Case {
        bool preEmphasis;
        bool slotMapped;
        bool blocked;
        bool deferred;
    };
    for (const Case c : {Case{true, false, false, false}, Case{true, true, false, true}, Case{false, true, false, false},
                         Case{true, true, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.preEmphasis << " " << c.slotMapped << " " << c.blocked);
        InstanceProcessor p;
        p.mpxMeterOn = true;
        p.ioHub().connectionEnabled[IoHub::kFmOutput].store(true);
        p.ioHub().active[IoHub::kFmOutput].store(true);
        BlockDriver driver;
        p.setSampleStep(&driver);
        ToneRun tone;
        tone.run(p, 2, true);
        ASSERT_EQ(p.setupB().tableBlockFirstEntry(), -1);
        p.setupB().fmSettings.preEmphasis = c.preEmphasis;
        if (c.slotMapped) {
            std::vector<float> curve(65);
            p.setupB().modeTable.curve.update(48000.0f, 128, curve, false, 0, 0);
            ASSERT_EQ(p.setupB().tableBlockFirstEntry(), 128);
        }
        p.streamMeterBlocked = c.blocked;
        tone.run(p, 2, false);
        // The latch, with the meter off for the blocks that follow and no set-up between.
        p.mpxMeterOn = false;
        p.mpxMeterAltRate = true;
        tone.run(p, 2, false);
        EXPECT_TRUE(p.mpxMeterAltRateLatch.load()) << "latched by the passes themselves";
        p.mpxMeterOn = true;
        p.mpxMeterAltRate = false;
        tone.run(p, 2, false);
        p.frameworkB().stop();
        EXPECT_TRUE(p.mpxMeterAltRateLatch.load()) << "frozen while the meter runs";
        EXPECT_EQ(p.frameworkB().outputStage().figures().meterDeferred, c.deferred);
        p.setSampleStep(nullptr);
    }
}
