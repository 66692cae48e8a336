#include "core/MessageChannel.h"
#include "engine/framework/BlockDelayBuffer.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/FrameworkB.h"
#include "engine/framework/IoSlotTable.h"
#include "engine/instance/BlockDriver.h"
#include "engine/instance/EnginePort.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ProcessingState.h"
#include "core/CaptureRing.h"
#include "tests/support/HeapCallCounter.h"
#include "tests/support/NewestEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRingLength = 8192;

// A measured ring whose every entry is `level`, at 48,000 entries per second.
std::unique_ptr<CaptureRing> levelRing(float level)
{
    auto ring = std::make_unique<CaptureRing>(kRingLength);
    CaptureStorage* storage = ring->storage.load();
    for (int32_t i = 0; i < kRingLength; ++i)
        storage->samples[i] = level;
    ring->ringLength.store(kRingLength);
    ring->setRingRate(48000.0f);
    ring->publishedPosition.store(4000);
    ring->writePosition.store(4000);
    return ring;
}

// The newest entry of a history.
struct Entry {
    float a, b, c, d, seconds;
};
Entry newest(const ProcessingState& state, int h)
{
    const MeterHistory& m = state.histories[h];
    const MeterHistory::Entry e = newestEntry(m);
    return {e.a, e.b, e.c, e.d, m.period()};
}

// An engine that answers the input queries as a test sets it.
class FakeEngine : public EnginePort {
public:
    bool lockEngine(int) override { return true; }
    void unlockEngine() override {}
    int32_t instanceNumber() const override { return 0; }
    void deliverToTargets(int32_t, int32_t, int32_t, const float*, int32_t, int32_t, const float*, int32_t,
                          int32_t) override
    {
    }
    bool inputStatusText(int) const override { return statusText; }
    bool inputFill(int, int32_t& count, int32_t& sum, bool& idle) override
    {
        count = answerCount;
        sum = answerSum;
        idle = answerIdle;
        return answers;
    }

    bool statusText = false;
    bool answers = true;
    bool answerIdle = false;
    int32_t answerCount = 4;
    int32_t answerSum = 3;
};

// An output slot table whose device measures `fill` (status -1), or, while `answers` is
// false, does not answer (status -3: it shows an error, or is gone).
class FillSlots : public IoSlotTable {
public:
    bool answers = true;
    float fill = 0.0f;
    bool bufferFill(int32_t, float& out, int32_t& status) override
    {
        status = answers ? -1 : -3;
        if (answers)
            out = fill;
        return answers;
    }
    SoundCardInstanceRecord* deviceFor(int32_t) override { return nullptr; }
    void requestRestart(int32_t) override {}
};

// A processor at 48 kHz whose input rings (gained and raw) read `input` and output rings read
// `output`.
struct Rig {
    InstanceProcessor p;
    BlockDriver driver;
    std::unique_ptr<CaptureRing> in[2];
    std::unique_ptr<CaptureRing> out[2];
    ProcessingState& state = *p.processingState();

    Rig(float input, float output)
    {
        state.inputs.sampleRate = 48000.0f;
        for (int c = 0; c < 2; ++c) {
            in[c] = levelRing(input);
            out[c] = levelRing(output);
            state.inputs.ringRefs[c] = in[c].get();
            state.inputs.ringRefs[2 + c] = in[c].get();
            state.inputs.ringRefs[8 + c] = out[c].get();
        }
        // The rest of the head as the driver fills it.
        state.inputs.ioHubRef = &p.ioHub();
        state.inputs.timingStats = &p.frameTiming();
    }
    // One recording period of 512 frames, with the head as the rig set it.
    void record() { driver.recordState(p, 512); }
};

} // namespace

TEST(BlockDriverHistories, InputLevelsAreDividedByTheGainOfTheInputInUse)
{
    struct Case {
        bool main;
        bool second;
        float marker;
        float gainedA;
        float gainedB;
    };
    // The input reads a quarter of full scale; gains 2 and 4 on the first input, 8 on the second
    // (the references are held from 1.0, so a gain below 1 would read as the decayed hold).
    const Case cases[] = {
        {true, true, -2.0f, 0.25f, 0.25f},   // both inputs added: no gain reference
        {false, false, -2.0f, 0.25f, 0.25f}, // neither
        {true, false, -1.0f, 0.125f, 0.0625f},
        {false, true, -1.0f, 0.03125f, 0.03125f},
    };
    for (const Case& c : cases) {
        Rig rig(8192.0f, 0.0f);
        rig.p.effectiveInputGains[0] = 2.0f;
        rig.p.effectiveInputGains[1] = 4.0f;
        rig.p.settings.input2Gain = 8.0f;
        rig.p.commitSettings();
        rig.p.takeBlockSettings();
        rig.p.ioHub().mainInputInUse.store(c.main);
        rig.p.ioHub().secondInputInUse.store(c.second);
        rig.record();
        const Entry a = newest(rig.state, BlockDriver::kInputLevelHistory);
        const Entry b = newest(rig.state, BlockDriver::kInputLevelHistory + 1);
        EXPECT_FLOAT_EQ(a.a, c.gainedA) << c.main << c.second;
        EXPECT_FLOAT_EQ(b.a, c.gainedB) << c.main << c.second;
        EXPECT_FLOAT_EQ(a.b, 0.25f) << "the raw level takes no gain";
        EXPECT_EQ(a.c, c.marker);
        EXPECT_EQ(b.c, c.marker);
        EXPECT_FLOAT_EQ(a.seconds, 512.0f / 48000.0f);
    }
}

TEST(BlockDriverHistories, HeldLevelsDecayAndAMonoInputOnlyDecaysItsSecondChannel)
{
    Rig rig(16384.0f, 16384.0f);
    rig.record();
    EXPECT_FLOAT_EQ(newest(rig.state, BlockDriver::kInputLevelHistory + 1).b, 0.5f);
    EXPECT_FLOAT_EQ(newest(rig.state, BlockDriver::kOutputLevelHistory + 1).a, 0.5f);

    rig.p.inputChannels = 1;
    rig.record();
    const float decay = std::pow(0.03125f, 512.0f / 48000.0f);
    EXPECT_FLOAT_EQ(newest(rig.state, BlockDriver::kInputLevelHistory).b, 0.5f) << "the first channel still reads";
    EXPECT_FLOAT_EQ(newest(rig.state, BlockDriver::kInputLevelHistory + 1).b, 0.5f * decay);
    EXPECT_FLOAT_EQ(newest(rig.state, BlockDriver::kInputLevelHistory + 1).a, 0.5f * decay);
    EXPECT_FLOAT_EQ(newest(rig.state, BlockDriver::kOutputLevelHistory + 1).a, 0.5f * decay);

    // Without a rate the period is -1 s: held values grow by 32 and the entries have no time base.
    rig.state.inputs.sampleRate = -1.0f;
    rig.record();
    const Entry e = newest(rig.state, BlockDriver::kOutputLevelHistory + 1);
    EXPECT_FLOAT_EQ(e.a, 0.5f * decay * 32.0f);
    EXPECT_EQ(e.seconds, -1.0f);
}

TEST(BlockDriverHistories, OutputLevelsAreLimitedToTheirRange)
{
    // Aux meters off: the range is 16 full scales; aux series read 0.
    Rig rig(0.0f, 3.0f * 32768.0f);
    rig.record();
    Entry e = newest(rig.state, BlockDriver::kOutputLevelHistory);
    EXPECT_FLOAT_EQ(e.a, 3.0f);
    EXPECT_EQ(e.b, 0.0f);

    // Aux meters on with a quiet range ring: everything is limited to one full scale.
    Rig aux(0.0f, 3.0f * 32768.0f);
    auto quiet = levelRing(100.0f);
    auto loud = levelRing(2.0f * 32768.0f);
    aux.state.inputs.blockModeFlags[0] = true;
    aux.state.inputs.ringRefs[12] = quiet.get();
    aux.state.inputs.ringRefs[6] = loud.get();
    aux.record();
    e = newest(aux.state, BlockDriver::kOutputLevelHistory);
    EXPECT_FLOAT_EQ(e.a, 1.0f);
    EXPECT_FLOAT_EQ(e.b, 1.0f);
}

// The range ring's peak counts at framework B's output scale: a peak just over full scale is in
// range while the output stage resizes its blocks (scale 0.99), so the aux meter is limited.
// The head the driver fills before a recording carries the one-minute power meter's level and fill.
TEST(BlockDriverHistories, TheStateHeadCarriesThePowerMetersFigures)
{
    Rig rig(0.0f, 0.0f);
    const MpxPowerMeter* meter = rig.p.powerMeter();
    ASSERT_NE(meter, nullptr);
    ASSERT_EQ(rig.state.inputs.powerFill, -1.0f);
    rig.driver.fillStateHead(rig.p, 1);
    EXPECT_EQ(rig.state.inputs.powerLevel, BlockDriver::compositePowerLevel(meter->powerSum(), meter->chunkCount()));
    EXPECT_EQ(rig.state.inputs.powerFill, BlockDriver::compositePowerFill(meter->chunkCount(), meter->windowChunks()));
}

// A recording appends one entry to each of its histories and to no other, with every output on
// and the chain's level share set: the status histories of Input, Input 2 and the normal output
// (0 to 2), the input and output levels (6 to 9), the composite power (23), framework B's loads
// (34 to 41), the GUI load (47), the Rurez level (86) and the level share (87).
TEST(BlockDriverHistories, ARecordingWritesItsHistoriesAndNoOther)
{
    Rig rig(16384.0f, 16384.0f);
    FillSlots slots;
    slots.fill = 0.3f;
    IoHub& hub = rig.p.ioHub();
    hub.slotTable.store(&slots);
    for (int kind = 0; kind < 6; ++kind) {
        hub.active[kind].store(true);
        hub.restartProgress[kind].store(0.5f);
    }
    rig.p.chainContextB().passOneLevel.store(0.5f);
    rig.record();

    std::vector<int> written = {0,  1,  2,  6, 7, 8, 9, 23, 47, ProcessingState::kRurezLevelHistory,
                                ProcessingState::kChainShareHistory};
    for (int h = 34; h <= 41; ++h)
        written.push_back(h);
    for (int h = 0; h < ProcessingState::kHistories; ++h) {
        const bool listed = std::find(written.begin(), written.end(), h) != written.end();
        EXPECT_EQ(rig.state.histories[h].writePosition(), listed ? 1 : 0) << "history " << h;
    }
    hub.slotTable.store(nullptr);
}

// Every recording enters framework B's level share, as the chain's last block left it, times
// 1/51200 into its history, with the period's length and no value in the other series.
TEST(BlockDriverHistories, ARecordingEntersTheChainsLevelShareScaled)
{
    Rig rig(0.0f, 0.0f);
    const MeterHistory& history = rig.state.histories[ProcessingState::kChainShareHistory];
    const float shares[] = {1.0f, 0.75f, 0.5f, 0.0f};
    int recorded = 0;
    for (const float share : shares) {
        rig.p.chainContextB().passOneLevel.store(share);
        rig.record();
        ++recorded;
        EXPECT_EQ(history.writePosition(), recorded) << share;
        const Entry e = newest(rig.state, ProcessingState::kChainShareHistory);
        EXPECT_EQ(e.a, share * 1.953125e-05f) << share;
        EXPECT_EQ(e.b, -1.0f) << share;
        EXPECT_EQ(e.c, -1.0f) << share;
        EXPECT_EQ(e.d, -1.0f) << share;
        EXPECT_FLOAT_EQ(e.seconds, 512.0f / 48000.0f) << share;
    }
}

// The published level is the root of the mean square over the filled blocks, scaled so that a
// sine of 19 kHz deviation reads 1, and the fill the filled share of the minute; an empty meter
// counts one block and one ring entry so that neither divides by 0.
TEST(BlockDriverHistories, ThePowerLevelAndFillAreTakenFromTheMetersFields)
{
    struct Case {
        uint64_t powerSum;
        int32_t chunkCount;
        int32_t windowChunks;
        float level;
        float fill;
    };
    const float scale = 0.000170362f;
    const Case cases[] = {
        {0, 0, 0, 0.0f, 0.0f},
        {3ULL * 1024 * 1000 * 1000, 3, 2813, 1000.0f * scale, 3.0f / 2813.0f},
        {1024ULL * 2000 * 2000, 0, 0, 2000.0f * scale, 0.0f},
        {2813ULL * 1024 * 32768 * 32768, 2813, 2813, 32768.0f * scale, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlockDriver::compositePowerLevel(c.powerSum, c.chunkCount), c.level) << c.powerSum;
        EXPECT_EQ(BlockDriver::compositePowerFill(c.chunkCount, c.windowChunks), c.fill) << c.chunkCount;
    }
}

TEST(BlockDriverHistories, TheOutputScalePicksTheOutputMetersRange)
{
    struct Case {
        float outputScale;
        float expectedAux;
    };
    const Case cases[] = {{1.0f, 2.0f}, {0.99f, 1.0f}};
    for (const Case& c : cases) {
        Rig rig(0.0f, 0.5f * 32768.0f);
        auto range = levelRing(33000.0f);
        auto aux = levelRing(2.0f * 32768.0f);
        rig.state.inputs.blockModeFlags[0] = true;
        rig.state.inputs.ringRefs[12] = range.get();
        rig.state.inputs.ringRefs[6] = aux.get();
        rig.p.frameworkB().returnGain.store(c.outputScale);
        rig.record();
        const Entry e = newest(rig.state, BlockDriver::kOutputLevelHistory);
        EXPECT_FLOAT_EQ(e.b, c.expectedAux) << "output scale " << c.outputScale;
        EXPECT_FLOAT_EQ(e.a, 0.5f);
    }
}

// A four-times history ring (the main output's first channel, the FM output) fed `level` at
// 48,000 frames per second: it holds the signal at a quarter of its amplitude.
std::unique_ptr<BlockDelayBuffer> fourTimesRing(float level)
{
    auto ring = std::make_unique<BlockDelayBuffer>(FftContext{}, 192000, 4, false);
    ring->setKind(4);
    ring->setFrameRate(48000.0f);
    const std::vector<float> block(BlockDelayBuffer::kStagingFrames * 32, level);
    ring->writeBlock(block.data(), static_cast<int32_t>(block.size()));
    ring->snapshotPosition(0);
    ring->updateReadPosition(0);
    return ring;
}

TEST(BlockDriverHistories, FourTimesRingsMeterTheSignalLevelAndAnFmOverloadWidensTheRange)
{
    struct Case {
        const char* name;
        float auxLevel;
        float fmLevel;
        float expectedAux;
    };
    const Case cases[] = {
        {"aux at half scale", 16384.0f, 100.0f, 0.5f},
        {"aux over full scale, FM output in range: limited to one full scale", 2.0f * 32768.0f, 100.0f, 1.0f},
        {"aux and FM output over full scale: the range is 16 full scales", 2.0f * 32768.0f, 2.0f * 32768.0f, 2.0f},
    };
    for (const Case& c : cases) {
        Rig rig(0.0f, 0.25f * 32768.0f);
        auto aux = fourTimesRing(c.auxLevel);
        auto fm = fourTimesRing(c.fmLevel);
        rig.state.inputs.blockModeFlags[0] = true;
        rig.state.inputs.ringRefs[6] = aux.get();
        rig.state.inputs.ringRefs[12] = fm.get();
        rig.record();
        const Entry e = newest(rig.state, BlockDriver::kOutputLevelHistory);
        EXPECT_NEAR(e.b, c.expectedAux, 0.01f * c.expectedAux) << c.name;
        EXPECT_FLOAT_EQ(e.a, 0.25f) << c.name;
    }
}

TEST(BlockDriverHistories, InputStatusFollowsTheEngineAnswer)
{
    struct Case {
        const char* what;
        bool enabled;
        bool engine;
        bool statusText;
        bool answers;
        bool idle;
        int32_t ioState;
        int32_t status;
        float fill;
    };
    const Case cases[] = {
        {"not in use (wanted, nothing to run on)", false, true, false, true, false, 0, 0, -1.0f},
        {"no engine", true, false, false, true, false, 0, -3, -1.0f},
        {"status text", true, true, true, true, false, 0, -3, -1.0f},
        {"no answer", true, true, false, false, false, 0, -3, -1.0f},
        {"nothing to report", true, true, false, false, true, 0, 0, -1.0f},
        {"state 0", true, true, false, true, false, 0, -1, 0.375f},
        {"state 1", true, true, false, true, false, 1, -2, 0.375f},
        {"state 2", true, true, false, true, false, 2, -7, 0.375f},
        {"state 4", true, true, false, true, false, 4, 0, 0.375f},
    };
    for (const Case& c : cases) {
        InstanceProcessor p;
        FakeEngine engine;
        engine.statusText = c.statusText;
        engine.answers = c.answers;
        engine.answerIdle = c.idle;
        IoHub& hub = p.ioHub();
        hub.setEngine(c.engine ? &engine : nullptr);
        // Every connection is wanted; whether it is in use is the engine's flag.
        for (int kind : {2, 3}) {
            hub.connectionEnabled[kind].store(true);
            hub.active[kind].store(c.enabled);
            hub.ioState[kind].store(c.ioState);
        }
        for (int input = 0; input < 2; ++input) {
            float fill = 0.0f;
            int32_t status = 99;
            ProcessingState::inputStatus(p.ioHub(), input, fill, status);
            EXPECT_EQ(status, c.status) << c.what << " input " << input;
            EXPECT_FLOAT_EQ(fill, c.fill) << c.what << " input " << input;
        }
        // The recording files them as histories 0 and 1, the first series at 1.0.
        BlockDriver driver;
        p.processingState()->inputs.sampleRate = 48000.0f;
        driver.fillStateHead(p, 1);
        driver.recordState(p, 512);
        const Entry e = newest(*p.processingState(), BlockDriver::kIoStatusHistory + 1);
        EXPECT_EQ(e.a, 1.0f);
        EXPECT_EQ(e.b, static_cast<float>(c.status)) << c.what;
        EXPECT_FLOAT_EQ(e.c, c.fill) << c.what;
        EXPECT_EQ(e.seconds, -1.0f);
        hub.setEngine(nullptr);
    }
}

// The HD output's buffer watch: a buffer its device measures out of range for ten seconds raises
// the warning flag (when the restart waits longer than a quarter second on top of its own ten),
// and the flag falls once the buffer is in range again. A device that does not answer (gone, as
// a JACK device whose server stopped, or showing an error) has its own message: no buffer
// warning. The recording itself tells nobody: the flag is all the user interface reads.
TEST(BlockDriverHistories, ANormalOutputOutOfRangeForTenSecondsRaisesItsFlagOnly)
{
    struct Case {
        const char* what;
        bool answers;
        float fill;
        float extraSeconds;
        bool warns;
    };
    const Case cases[] = {
        {"empty buffer", true, 0.0f, 0.5f, true},
        {"overfull buffer", true, 0.95f, 0.5f, true},
        {"short restart wait", true, 0.0f, 0.25f, false},
        {"in range", true, 0.5f, 0.5f, false},
        {"device gone", false, 0.0f, 0.5f, false},
    };
    for (const Case& c : cases) {
        Rig rig(16384.0f, 0.0f);
        FillSlots slots;
        slots.answers = c.answers;
        slots.fill = c.fill;
        rig.p.ioHub().slotTable.store(&slots);
        IoHub& hub = rig.p.ioHub();
        hub.active[4].store(true);
        hub.appliedBufferSize[4].store(c.extraSeconds);
        const int before = MessageChannel::process().count();
        // 10 s of 512-frame periods at 48 kHz is 937.5 periods.
        for (int i = 0; i < 937; ++i)
            rig.record();
        EXPECT_FALSE(rig.state.monitor.normalOutputBufferWarning.load()) << c.what;
        // The watch runs on the processing thread: it allocates nothing.
        HeapCallCounter rising;
        for (int i = 0; i < 5; ++i)
            rig.record();
        EXPECT_EQ(rising.calls().total(), 0) << c.what << ": " << rising.calls();
        EXPECT_EQ(rig.state.monitor.normalOutputBufferWarning.load(), c.warns) << c.what;
        const Entry e = newest(rig.state, BlockDriver::kIoStatusHistory + 2);
        EXPECT_FLOAT_EQ(e.a, c.answers ? c.fill : -1.0f) << c.what;
        EXPECT_EQ(e.b, c.answers ? -1.0f : -3.0f) << c.what;

        // The buffer back in range: the flag falls.
        slots.answers = true;
        slots.fill = 0.5f;
        for (int i = 0; i < 3; ++i)
            rig.record();
        EXPECT_FALSE(rig.state.monitor.normalOutputBufferWarning.load()) << c.what;
        EXPECT_EQ(MessageChannel::process().count(), before) << c.what << ": nothing posted, rising or falling";

        // The output out of use ends the episode, though it is still wanted.
        hub.active[4].store(false);
        rig.record();
        EXPECT_FALSE(rig.state.monitor.normalOutputBufferWarning.load());
        EXPECT_EQ(newest(rig.state, BlockDriver::kIoStatusHistory + 2).b, 0.0f);
        rig.p.ioHub().slotTable.store(nullptr);
    }
}

// The normal output's status history keeps its fill, status and restart progress; an output
// that is off records fill -1 and status 0. The FM and streaming outputs, on beside it with
// their own fill and restart progress, have no status history: histories 3, 4 and 5 stay
// unwritten.
TEST(BlockDriverHistories, TheNormalOutputRecordsItsFillStatusAndRestartProgress)
{
    Rig rig(16384.0f, 0.0f);
    FillSlots slots;
    slots.fill = 0.3f;
    rig.p.ioHub().slotTable.store(&slots);
    IoHub& hub = rig.p.ioHub();
    const int history = BlockDriver::kIoStatusHistory + 2;
    for (const int kind : {0, 5}) {
        hub.active[kind].store(true);
        hub.restartProgress[kind].store(0.5f);
    }
    // Wanted but not in use counts as off.
    hub.connectionEnabled[4].store(true);
    hub.active[4].store(false);
    hub.restartProgress[4].store(0.25f);
    rig.record();
    const Entry off = newest(rig.state, history);
    EXPECT_EQ(off.a, -1.0f);
    EXPECT_EQ(off.b, 0.0f);
    EXPECT_EQ(off.c, 0.25f);

    hub.active[4].store(true);
    hub.restartProgress[4].store(0.75f);
    rig.record();
    EXPECT_EQ(rig.state.histories[history].writePosition(), 2);
    const Entry on = newest(rig.state, history);
    EXPECT_FLOAT_EQ(on.a, 0.3f);
    EXPECT_EQ(on.b, -1.0f);
    EXPECT_EQ(on.c, 0.75f);
    EXPECT_EQ(on.d, -1.0f);
    for (int h = 3; h <= 5; ++h)
        EXPECT_EQ(rig.state.histories[BlockDriver::kIoStatusHistory + h].writePosition(), 0) << h;
    rig.p.ioHub().slotTable.store(nullptr);
}

TEST(BlockDriverHistories, ALowInputWarnsAfterItsSlowAverageFallsAndSilenceChangesNothing)
{
    // A tenth of full scale on both channels: the summed level 0.2 pulls the average (from 2.0)
    // below 0.45 only slowly (a time constant of half an hour); a slow rate makes each period
    // 100 s long.
    Rig rig(3276.8f, 0.0f);
    rig.state.inputs.sampleRate = 5.12f;
    const int before = MessageChannel::process().count();
    rig.record();
    EXPECT_FALSE(rig.state.monitor.lowInputWarning.load());
    EXPECT_LT(rig.state.monitor.slowInputLevels[0], 2.0f);
    int periods = 1;
    while (!rig.state.monitor.lowInputWarning.load() && periods < 1000) {
        rig.record();
        ++periods;
    }
    ASSERT_TRUE(rig.state.monitor.lowInputWarning.load());
    // 1.8 x 0.9995^(100 k) falls below 0.25 after k = 40 periods.
    EXPECT_NEAR(periods, 40, 1) << "the average is slow";
    EXPECT_EQ(MessageChannel::process().count(), before) << "the flag is raised, nothing is posted";

    // Silence: the watch stands still.
    const float average = rig.state.monitor.slowInputLevels[0];
    for (int c = 0; c < 2; ++c)
        rig.state.inputs.ringRefs[c + 2] = nullptr;
    rig.record();
    EXPECT_EQ(rig.state.monitor.slowInputLevels[0], average);
    EXPECT_TRUE(rig.state.monitor.lowInputWarning.load());
    EXPECT_EQ(MessageChannel::process().count(), before);
}

// The silence watch: every recording period whose summed raw input level is 0 adds its time,
// a period with any input clears it, and more than 60 seconds of it is a long silence. A period
// without a time (no processing rate yet) adds nothing.
TEST(BlockDriverHistories, SilenceTimeAddsUpAndMoreThanAMinuteOfItIsALongSilence)
{
    // At 512 Hz every period of 512 frames lasts one second.
    Rig rig(0.0f, 0.0f);
    rig.state.inputs.sampleRate = 512.0f;
    for (int second = 1; second <= 60; ++second) {
        rig.record();
        ASSERT_EQ(rig.state.monitor.silenceTime, static_cast<float>(second));
        ASSERT_FALSE(rig.state.monitor.longSilence) << second << " s";
    }
    rig.record();
    EXPECT_EQ(rig.state.monitor.silenceTime, 61.0f);
    EXPECT_TRUE(rig.state.monitor.longSilence) << "beyond a minute";
    EXPECT_FALSE(rig.state.monitor.lowInputWarning.load()) << "a pause is not a low level";

    rig.state.inputs.sampleRate = -1.0f;
    rig.record();
    EXPECT_EQ(rig.state.monitor.silenceTime, 61.0f) << "a period without a time";

    // Any input ends it.
    auto sound = levelRing(3276.8f);
    rig.state.inputs.sampleRate = 512.0f;
    rig.state.inputs.ringRefs[2] = sound.get();
    rig.record();
    EXPECT_EQ(rig.state.monitor.silenceTime, 0.0f);
    EXPECT_FALSE(rig.state.monitor.longSilence);
    rig.state.inputs.ringRefs[2] = nullptr;
    rig.record();
    EXPECT_EQ(rig.state.monitor.silenceTime, 1.0f) << "and the next silence counts from 0";
}
