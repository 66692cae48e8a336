// The running road with its settings tree: the console instance over a sound-card engine on a
// card in memory, the test playing the card's input and output periods. Each setting that acts on
// the audio or the datagrams is changed through the settings tree (an item's value, then the
// commit of the page-state pass), and its effect is measured on what the card's output plays or
// on the datagrams that reach a UDP listener.

#include "app/AudioRoad.h"
#include "app/ConsoleInstance.h"
#include "app/EngineOutputSlots.h"
#include "engine/instance/SoundCardInstanceRecord.h"
#include "app/ProgramPageLinks.h"
#include "app/InstanceHooks.h"
#include "app/InstanceRunner.h"
#include "app/Model.h"
#include "audio_io/EngineInstance.h"
#include "audio_io/EngineLayout.h"
#include "audio_io/EngineRecordList.h"
#include "audio_io/OutputChannelBank.h"
#include "audio_io/SoundCardEngine.h"
#include "core/MessageChannel.h"
#include "core/UserPaths.h"
#include "dsp/spectral/SelfTest.h"
#include "dsp/spectral/TestSignalNames.h"
#include "engine/framework/FrameworkB.h"
#include "engine/instance/BlockDriver.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ProcessingState.h"
#include "audio_io/ResamplerControl.h"
#include "params/ParamIds.h"
#include "platform/RealFft.h"
#include "settings/ResampleItem.h"
#include "settings/SettingsTree.h"
#include "tests/app/RoadPacing.h"
#include "tests/app/ScratchHome.h"
#include "tests/audio_io/FakeAsio.h"
#include "tests/audio_io/FakePortAudio.h"
#include "tests/support/HeapCallCounter.h"
#include "tests/support/ToneFit.h"
#include "tests/support/UdpListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include "tests/support/StatusTexts.h"
#include "tests/support/NewestEntry.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kPeriod = 1024;
// The regenerated tone's amplitude on the output at volume 1 (32767 of the 32768 full scale).
constexpr double kToneLevel = 32767.0 / 32768.0;
// Frames measured at the end of a stretch of output.
constexpr std::size_t kMeasured = 24000;

class RoadWithSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RealFft::acquireTables().ok());
        // A settings file as an earlier run leaves it: the outputs fade in at the usual pace (a
        // first start without one fades them in slowly).
        UserPaths paths;
        paths.resolve(0, 0);
        std::filesystem::create_directories(std::filesystem::path(paths.userFile()).parent_path());
        std::ofstream(paths.userFile(), std::ios::binary) << "[Common]\r\n";
        card = api.addDevice("card", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
        instance = std::make_unique<ConsoleInstance>(&runner, &engine);
        ASSERT_TRUE(instance->start());
        tree = instance->model()->tree();
        processor = instance->processor();
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(processor, nullptr);
        // The card at 48 kHz for input and HD output, the output with a 0.3 s buffer, and the
        // Rurez sender aimed at the test's listener.
        set(PARAM_INPUT_SampleRate, "48000");
        set(PARAM_NORMALOUTPUT_BufferSize, "0.3");
        set(PARAM_RurezIP, "127.0.0.1");
        set(PARAM_RurezPort, std::to_string(udp.port()));
        set(PARAM_RUREZ_PI_0, "6657");  // 0x1A01
        set(PARAM_RUREZ_PI_1, "11010"); // 0x2B02
        set(PARAM_Rurez_on, "1");
        commit();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!api.running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(api.running()) << "the instance did not open the card";
    }
    void TearDown() override
    {
        instance.reset();
        engine.shutdown();
        RealFft::releaseTables();
    }

    // Sets an item as the settings file would (its stored text), under the tree lock.
    void set(int32_t id, const std::string& text)
    {
        SettingsItem* item = tree->itemById(id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(tree->lockTree());
        // A text item that already holds the text, or a switch, answers false: a switch takes
        // its value.
        if (!item->loadFromSettingsText(-1, text.c_str()) && (text == "0" || text == "1")
            && item->currentValue() != (text == "1")) {
            EXPECT_TRUE(item->setIntValue(text == "1")) << id << " " << text;
        }
        tree->unlockTree();
    }
    // Streams the card was asked to open so far.
    std::size_t streamCount()
    {
        std::lock_guard<std::recursive_mutex> lock(api.mutex);
        return api.streams.size();
    }
    // The page-state pass with its commit into the running instance.
    void commit() { tree->refreshPageStates(); }

    // The engine record of the normal output's first target: its device slot and channels.
    // Throws (the test fails) when the engine has no such record.
    RouteRecord& normalOutputTarget()
    {
        EngineInstance* engineRecord = engine.engineInstance();
        EngineSlot* slot = engineRecord != nullptr ? engineRecord->slotForKind(kKindNormalOutput) : nullptr;
        EngineRecordList* list = slot != nullptr ? slot->list.get() : nullptr;
        if (list == nullptr)
            throw std::runtime_error("the engine has no record list of the normal output");
        return list->recordAt(0);
    }

    using Played = RoadPacing::Played;
    Played play(double seconds, double frequency, float amplitude, bool outputRuns = true)
    {
        return pacing.play(seconds, frequency, amplitude, outputRuns);
    }
    std::string selfTestOverALoop(float (*path)(float), const char* threshold, const std::string& until);
    // The 1000 Hz tone at the end of what the output played.
    static ToneFit lastTone(const Played& played)
    {
        if (played.left.size() < kMeasured)
            return {};
        return ToneFit::of({played.left.end() - kMeasured, played.left.end()}, 1000.0, kRate);
    }

    ScratchHome home;
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio{registry};
    SoundCardEngine engine{api, asio};
    InstanceRunner runner;
    RoadPacing pacing{api, engine, runner};
    UdpListener udp;
    int card = -1;
    std::unique_ptr<ConsoleInstance> instance;
    SettingsTree* tree = nullptr;
    InstanceProcessor* processor = nullptr;
};

} // namespace

// What the HD output plays for its volume, its switch and the post amplifier (the chain's output
// gain, after the Rurez stage): the regenerated tone at their level, or (switched off, after its
// fade-out) nothing at all.
TEST_F(RoadWithSettings, TheHdOutputsVolumeAndSwitchShapeWhatItPlays)
{
    const struct {
        const char* volume;
        const char* enabled;
        const char* postAmp;
        double level;
    } cases[] = {
        {"1.0", "1", "1.0", kToneLevel},
        {"0.25", "1", "1.0", 0.25 * kToneLevel},
        {"0.5", "1", "1.0", 0.5 * kToneLevel},
        {"0.5", "0", "1.0", 0.0},
        {"1.0", "1", "0.5", 0.5 * kToneLevel},
        {"1.0", "1", "1.0", kToneLevel},
    };
    for (const auto& c : cases) {
        set(PARAM_NORMALOUTPUT_Volume, c.volume);
        set(PARAM_NORMALOUTPUT_Enabled, c.enabled);
        set(PARAM_PostAmp, c.postAmp);
        commit();
        const Played played = play(3.0, 440.0, 0.5f);
        const std::string which =
            std::string("volume ") + c.volume + " enabled " + c.enabled + " post amplifier " + c.postAmp;
        if (c.level == 0.0) {
            // Switched off, the output fades out over 0.1 s and then plays nothing at all.
            double peak = 0.0;
            for (std::size_t k = std::size_t(kRate); k < played.left.size(); ++k)
                peak = std::max(peak, double(std::fabs(played.left[k])));
            EXPECT_EQ(peak, 0.0) << which;
            continue;
        }
        const ToneFit tone = lastTone(played);
        EXPECT_NEAR(tone.frequency, 1000.0, 0.1) << which;
        EXPECT_NEAR(tone.amplitude, c.level, 0.01 * c.level) << which;
        EXPECT_LT(tone.maxResidual, 0.01 * c.level) << which;
    }
}

// The input gain moves the detected tone level across the Rurez threshold (the regenerated tone
// on the output does not change with it); the sender then sends the other data set. The target
// and the codes go with the datagrams.
TEST_F(RoadWithSettings, GainsTargetAndCodesReachTheDatagrams)
{
    // A tone at a tenth of full scale stays below the 25 % threshold: the open data set.
    play(2.0, 1000.0, 0.1f);
    EXPECT_TRUE(udp.waitFor("PI=1A01", 5000)) << udp.log();

    const struct {
        const char* what;
        int32_t id;
        const char* value;
        const char* expected;
    } cases[] = {
        // +12 dB lifts it to 40 %: closed.
        {"input gain", PARAM_INPUT1_Gain, "4.0", "PI=2B02"},
        {"closed PI code", PARAM_RUREZ_PI_1, "11011", "PI=2B03"},
        // Back to unity: open again.
        {"input gain back", PARAM_INPUT1_Gain, "1.0", "PI=1A01"},
        // The pre amplifier works ahead of the Rurez stage as well.
        {"pre amplifier", PARAM_PreAmp, "4.0", "PI=2B03"},
        {"pre amplifier back", PARAM_PreAmp, "1.0", "PI=1A01"},
        {"open PI code", PARAM_RUREZ_PI_0, "6658", "PI=1A02"},
    };
    for (const auto& c : cases) {
        set(c.id, c.value);
        commit();
        // What came before the change proves nothing.
        while (!udp.receiveOne(0).empty()) {
        }
        bool seen = false;
        for (int i = 0; i < 10 && !seen; ++i) {
            play(0.5, 1000.0, 0.1f);
            seen = udp.waitFor(c.expected, 200);
        }
        EXPECT_TRUE(seen) << c.what << "\n" << udp.log();
    }

    // A new target: the datagrams go to the new port.
    UdpListener other;
    set(PARAM_RurezPort, std::to_string(other.port()));
    commit();
    bool seen = false;
    for (int i = 0; i < 10 && !seen; ++i) {
        play(0.5, 1000.0, 0.1f);
        seen = other.waitFor("PI=1A02", 200);
    }
    EXPECT_TRUE(seen) << other.log();
}

// An HD output whose device stalls for a few periods and then plays on at the input's pace: its
// buffer stays full. The buffer warning rises after ten seconds of it. With the automatic
// restart switched on (restart above 125 %) the watchdog restarts the device once the episode has
// lasted the buffer's 0.3 s plus 10 s; the output's status text says why until the engine starts
// the stream again, and the output plays on.
TEST_F(RoadWithSettings, AnOutputStuckFullRaisesTheWarningAndIsRestarted)
{
    set(PARAM_NORMALOUTPUT_AutoRestart_Above, "1.25");
    commit();
    IoHub& hub = processor->ioHub();
    EXPECT_FALSE(hub.autoRestart[4].load());
    EXPECT_EQ(hub.restartAbove[4].load(), 1.25f);
    EXPECT_EQ(hub.appliedBufferSize[4].load(), 0.3f) << "the engine's copy of the buffer setting";
    EngineOutputSlots* slots = instance->audioRoad()->outputSlots();
    ASSERT_NE(slots, nullptr);
    auto fill = [&] {
        float f = 0.0f;
        int32_t status = 0;
        EXPECT_TRUE(slots->bufferFill(4, f, status));
        EXPECT_EQ(status, -1) << "a device that answers";
        return f;
    };
    const ProcessingState::Monitor& monitor = processor->processingState()->monitor;

    // A running output keeps its buffer at the middle.
    play(2.0, 1000.0, 0.1f);
    EXPECT_NEAR(fill(), 0.5f, 0.1f);
    const std::size_t streamsBefore = streamCount();

    // Periods without output until the buffer is full, and ten periods more: the blocks arrive a
    // hop of two periods at a time, and one the processing hands on late lets the output play a
    // period from the lead, so the fill the device sees never falls back to 7/8 meanwhile.
    for (int i = 0; i < 20 && fill() < 1.0f; ++i)
        play(double(kPeriod) / kRate, 1000.0, 0.1f, false);
    play(10.0 * kPeriod / kRate, 1000.0, 0.1f, false);
    EXPECT_EQ(fill(), 1.0f) << "full";

    // Without the automatic restart only the warning comes, after ten seconds.
    for (int i = 0; i < 60 && !monitor.normalOutputBufferWarning.load(); ++i)
        play(0.25, 1000.0, 0.1f);
    EXPECT_TRUE(monitor.normalOutputBufferWarning.load()) << "the buffer warning rose";
    EXPECT_FALSE(hub.restartedAfterOverflow[4].load());
    EXPECT_EQ(hub.restartProgress[4].load(), 0.0f) << "no watchdog runs";
    EXPECT_EQ(streamCount(), streamsBefore);

    // The ring is longer than twice its target fill, but by less than that again: a writer more
    // than half the ring ahead reads, by the callback's fill rule, as a reader that overtook it,
    // and the fill report tells the two apart only by the side it found last. Which reading the
    // watchdog sees first would name the restart's reason, so the output plays on alone until the
    // writer's lead is 4/5 of a full buffer, above the restart threshold and below half the ring:
    // there every reading agrees.
    // A block the processing hands on late lets the output play a period from the lead: the
    // lead keeps a few periods above the threshold for it.
    {
        // The fill the callback reports is taken before its period's advance; on the far side
        // of half the ring it reads 0.
        std::vector<float> out(2 * kPeriod);
        float lead = 0.0f;
        for (int i = 0; i < 60 && (lead == 0.0f || lead > 0.82f); ++i) {
            api.runOutput(out.data(), kPeriod);
            lead = fill();
        }
        EXPECT_GT(lead, 0.75f);
        EXPECT_LE(lead, 0.82f);
    }

    // With it the watchdog counts the episode from now on; a watcher looks at the restart's flags
    // every millisecond meanwhile, as the main loop's polling of the status texts would.
    set(PARAM_NORMALOUTPUT_AutoRestart, "1");
    commit();
    std::atomic<bool> watching{true};
    std::atomic<bool> restarted{false};
    std::atomic<bool> below{false};
    std::string text;
    std::thread watcher([&] {
        while (watching.load() && !restarted.load()) {
            if (hub.restartedAfterOverflow[4].load() || hub.restartedAfterUnderflow[4].load()) {
                text = instance->audioRoad()->ioStatusText(4);
                below = hub.restartedAfterUnderflow[4].load();
                restarted = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    float progress = 0.0f;
    for (int i = 0; i < 1000 && !restarted.load() && streamCount() == streamsBefore; ++i) {
        play(double(kPeriod) / kRate, 1000.0, 0.1f);
        progress = std::max(progress, hub.restartProgress[4].load());
    }
    // The restart's stream may come up before the watcher's next look: give it a moment.
    for (int i = 0; i < 100 && !restarted.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    watching = false;
    watcher.join();
    EXPECT_GT(progress, 0.9f) << "the watchdog counted the episode";
    EXPECT_TRUE(restarted.load()) << "restart requested after an overflow";
    EXPECT_FALSE(below.load());
    EXPECT_EQ(text, "Stream restarted after BUFFER OVERFLOW");

    // The overseer restarts the device: its streams are opened again, and the output plays on.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((streamCount() <= streamsBefore || !api.running()) && std::chrono::steady_clock::now() < until)
        play(0.1, 1000.0, 0.1f);
    EXPECT_GT(streamCount(), streamsBefore) << "the device was opened again";
    EXPECT_TRUE(api.running()) << "both its streams run again";
    const Played after = play(3.0, 1000.0, 0.1f);
    EXPECT_NEAR(lastTone(after).amplitude, kToneLevel, 0.01);
    EXPECT_NEAR(fill(), 0.5f, 0.1f) << "the restarted stream starts at the middle";
    EXPECT_FALSE(monitor.normalOutputBufferWarning.load()) << "and the warning went";
}

// The read-outs and scopes of the pages are linked to the running processor and follow the audio.
TEST_F(RoadWithSettings, TheReadOutsAndScopesFollowTheAudio)
{
    PageLinks& links = instance->pages()->env().links();
    for (int which = 0; which < 9; ++which)
        EXPECT_NE(links.cpuUsage(which), nullptr) << which;
    for (int io = 2; io <= 4; ++io)
        EXPECT_NE(links.bufferUsage(io), nullptr) << io;
    EXPECT_NE(links.ioTexts(), nullptr);
    EXPECT_NE(links.mpxPower(), nullptr);
    for (int which = 0; which < 4; ++which)
        EXPECT_NE(links.levels(which), nullptr) << which;
    // The scopes' capture slots: the input after the tilt correction (4), the input before and
    // after it at the display rate (8, 6), the HD output (10) and the FM output (16); slot 19,
    // the main scope's second block, holds none.
    const int slots[5] = {4, 8, 6, 10, 16};
    for (int slot : slots)
        EXPECT_NE(links.capture(slot), nullptr) << slot;
    EXPECT_EQ(links.capture(19), nullptr) << "the main scope has no second trace";

    ProcessingState& state = *processor->processingState();
    int32_t rings[5];
    for (int i = 0; i < 5; ++i)
        rings[i] = links.capture(slots[i])->writePosition.load();
    const int32_t levelsBefore = state.histories[BlockDriver::kInputLevelHistory].writePosition();
    play(2.0, 1000.0, 0.5f);

    // Every history the read-outs read moved on with the audio.
    for (int h : {BlockDriver::kIoStatusHistory, BlockDriver::kIoStatusHistory + 2, BlockDriver::kInputLevelHistory,
                  BlockDriver::kOutputLevelHistory, BlockDriver::kMpxPowerHistory, BlockDriver::kCpuHistory,
                  BlockDriver::kThreadHistory, BlockDriver::kGuiHistory})
        EXPECT_GT(state.histories[h].writePosition(), 0) << "history " << h;
    EXPECT_NE(state.histories[BlockDriver::kInputLevelHistory].writePosition(), levelsBefore);
    // The scopes' rings: the input's and the HD output's took samples (the FM output runs only
    // with the FM rings); the two of the tilt correction, whose scopes the page hides while it is
    // off, take none then.
    for (int i : {0, 3})
        EXPECT_NE(links.capture(slots[i])->writePosition.load(), rings[i]) << slots[i];
    for (int i : {1, 2})
        EXPECT_EQ(links.capture(slots[i])->writePosition.load(), rings[i]) << slots[i] << " with the tilt off";

    // The input level meter shows the half-scale tone; the HD output's buffer history a fill of
    // a device that answers (status -1) near the middle.
    MeterHistory* input = links.levels(0);
    EXPECT_NEAR(newestEntry(*input).a, 0.5f, 0.05f);
    MeterHistory& normal = state.histories[BlockDriver::kIoStatusHistory + 2];
    const MeterHistory::Entry last = newestEntry(normal);
    EXPECT_EQ(last.b, -1.0f) << "the output's device answered";
    EXPECT_GT(last.a, 0.0f);
    EXPECT_LT(last.a, 1.0f);

    // The resampler read-out got the per-block step's report.
    auto* readout = dynamic_cast<ResampleItem*>(instance->model()->itemById(PARAM_resample_view));
    ASSERT_NE(readout, nullptr);
    EXPECT_EQ(readout->ratio(), processor->resamplerControl()->correction.load());
    EXPECT_EQ(readout->bufferFill(), processor->resamplerControl()->ratioEstimate.load());
    // The capture offsets follow the block figures: the input buffers wait one overlap tail.
    const StftGeometry& g = processor->blockGeometry();
    EXPECT_FLOAT_EQ(processor->delayBank().inputBuffers(0)->displayDelay(),
                    float(g.overlapLength) / std::max(1.0f, g.sampleRate));
}

// The inputs' buffer read-outs: Input's device answers the fill query with its capture ring, so
// the status history shows a card of the device list (status -1) and the share of the ring that
// the hand-over has still to take (it keeps taking what arrives: far below half). Input 2 is off
// and shows nothing.
TEST_F(RoadWithSettings, TheInputBufferReadOutShowsTheCaptureRingOfTheInputsDevice)
{
    play(1.0, 1000.0, 0.5f);
    EnginePort& engineSide = *instance->audioRoad();
    int32_t count = 0;
    int32_t sum = -1;
    bool idle = false;
    ASSERT_TRUE(engineSide.inputFill(0, count, sum, idle));
    EXPECT_GT(count, 0);
    EXPECT_GE(sum, 0);
    EXPECT_LT(sum, count);
    EXPECT_FALSE(engineSide.inputFill(1, count, sum, idle)) << "Input 2 has no device";

    ProcessingState& state = *processor->processingState();
    const MeterHistory::Entry input = newestEntry(state.histories[BlockDriver::kIoStatusHistory]);
    EXPECT_EQ(input.a, 1.0f);
    EXPECT_EQ(input.b, -1.0f) << "the input's device answered";
    EXPECT_GE(input.c, 0.0f);
    EXPECT_LT(input.c, 0.5f);
    const MeterHistory::Entry second = newestEntry(state.histories[BlockDriver::kIoStatusHistory + 1]);
    EXPECT_EQ(second.b, 0.0f);
    EXPECT_EQ(second.c, -1.0f);
}

// The running program's slot table gives each I/O position the first target record of the
// engine slot that serves it (positions 0 to 5: slots 4, 3, 0, 1, 2, 5), and nothing for a
// position outside 0..5.
TEST_F(RoadWithSettings, EachPositionsDeviceIsTheFirstRecordOfItsEngineSlot)
{
    play(0.5, 1000.0, 0.5f);
    EngineOutputSlots* slots = instance->audioRoad()->outputSlots();
    ASSERT_NE(slots, nullptr);
    const int32_t engineSlots[6] = {4, 3, 0, 1, 2, 5};
    for (int32_t position = 0; position < 6; ++position) {
        SoundCardInstanceRecord* device = slots->deviceFor(position);
        ASSERT_NE(device, nullptr) << position;
        EXPECT_EQ(device->engineSlot(), engineSlots[position]) << position;
    }
    EXPECT_EQ(slots->deviceFor(-1), nullptr);
    EXPECT_EQ(slots->deviceFor(6), nullptr);
}

// What the running program's audio threads call of the new links (the watchdogs' and the status
// history's fill query, the per-block step's two hooks) touches no heap.
TEST_F(RoadWithSettings, TheAudioPathLinksTouchNoHeap)
{
    play(1.0, 1000.0, 0.5f);
    EngineOutputSlots* slots = instance->audioRoad()->outputSlots();
    ASSERT_NE(slots, nullptr);
    auto& links = static_cast<ProgramPageLinks&>(instance->pages()->env().links());
    float fill = 0.0f;
    int32_t status = 0;
    EnginePort& engineSide = *instance->audioRoad();
    int32_t count = 0;
    int32_t sum = 0;
    bool idle = false;
    HeapCallCounter counter;
    for (int i = 0; i < 10; ++i) {
        status = 0;
        slots->bufferFill(4, fill, status);
        engineSide.inputFill(0, count, sum, idle);
    }
    // The low latency output has no device: the restart request finds nothing to restart.
    slots->requestRestart(1);
    HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_EQ(status, -1);

    // The hooks belong to the processing thread: called here once it has stopped.
    instance->stopProcessing();
    counter.restart();
    for (int i = 0; i < 10; ++i) {
        links.publishResamplerReadings(*processor);
        processor->updateCaptureOffsets();
    }
    calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
}

// An output whose target has no first channel on a running device: the fill query does not ask
// the device, nothing said the stream is not running, so the answer is the fault code -3 (fill as
// the caller left it), not the idle 0 of a device that does not run.
TEST_F(RoadWithSettings, TheFillQueryOfATargetWithoutAChannelGivesTheFaultCode)
{
    play(0.5, 1000.0, 0.5f);
    EngineOutputSlots* slots = instance->audioRoad()->outputSlots();
    ASSERT_NE(slots, nullptr);
    DeviceInterface<int32_t>& channel = normalOutputTarget().deviceSlot.leftChannel;
    const int32_t kept = channel.current();
    ASSERT_GE(kept, 0);
    ASSERT_EQ(processor->ioHub().ioState[4].load(), 0) << "a sound-card connection";
    float fill = 0.25f;
    int32_t status = 0;
    channel.set(-1);
    const bool answered = slots->bufferFill(4, fill, status);
    channel.set(kept);
    EXPECT_FALSE(answered);
    EXPECT_EQ(status, -3);
    EXPECT_EQ(fill, 0.25f);
    status = 0;
    EXPECT_TRUE(slots->bufferFill(4, fill, status));
    EXPECT_EQ(status, -1) << "with its channel back the device answers";
}

// An output whose first channel on a running device has no ring bound to it: the device has no
// entry for the stream, so it has nothing to report, and the answer is the idle code 0 (fill as
// the caller left it), not the fault code -3.
TEST_F(RoadWithSettings, TheFillQueryOfAChannelWithoutARingIsIdle)
{
    play(0.5, 1000.0, 0.5f);
    EngineOutputSlots* slots = instance->audioRoad()->outputSlots();
    ASSERT_NE(slots, nullptr);
    DeviceSlot& deviceSlot = normalOutputTarget().deviceSlot;
    SoundCardDevice* device = deviceSlot.deviceNow();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->runs());
    ASSERT_NE(device->streamTable(), nullptr);
    constexpr int32_t kUnboundChannel = 10;
    ASSERT_EQ(device->streamTable()->rings[kUnboundChannel].load(), nullptr);
    DeviceInterface<int32_t>& channel = deviceSlot.leftChannel;
    const int32_t kept = channel.current();
    float fill = 0.25f;
    int32_t status = -1;
    channel.set(kUnboundChannel);
    const bool answered = slots->bufferFill(4, fill, status);
    channel.set(kept);
    EXPECT_FALSE(answered);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fill, 0.25f);
}

// The JACK server behind the card comes back at another rate than the settings' 48 kHz: the next
// pass of the main loop moves the processing to it and opens the card again at it, and the
// regenerated tone is 1000 Hz at the server's rate (a processing left at 48 kHz would play it 8 %
// low, and the output would stay off with a rate conflict).
TEST_F(RoadWithSettings, AServerThatComesBackAtAnotherRateIsFollowedByTheProcessing)
{
    const InstanceHooks hooks = instance->hooks();
    hooks.mainLoop.applyGuiRequests();
    EXPECT_EQ(processor->settings.inputSampleRate, 48000) << "nothing to follow at the settings' rate";
    {
        std::lock_guard<std::recursive_mutex> lock(api.mutex);
        api.devices[std::size_t(card)].facts.defaultSampleRate = 44100;
        api.devices[std::size_t(card)].rates = {44100};
    }
    hooks.mainLoop.applyGuiRequests();
    EXPECT_EQ(processor->settings.inputSampleRate, 44100);
    EXPECT_EQ(instance->audioRoad()->followedRate(), 44100);
    // The Sample rate page shows the rate in force and that JACK sets it; the choice of 48 kHz
    // stands aside, kept for devices that take it.
    tree->refreshEnabled();
    EXPECT_FALSE(tree->itemById(PARAM_INPUT_SampleRate)->effectiveVisible());
    EXPECT_EQ(tree->itemById(PARAM_INPUT_SampleRate)->currentValue(), 48000);
    EXPECT_TRUE(tree->itemById(PARAM_INPUT_SampleRate_display)->effectiveVisible());
    EXPECT_EQ(tree->itemById(PARAM_INPUT_SampleRate_display)->settingsText(0), "44100 Hz, set by JACK");
    ASSERT_TRUE(api.running());
    // The restarted card fades its output in: two seconds at a time until the tone is steady.
    ToneFit tone;
    for (int i = 0; i < 10 && !(std::fabs(tone.amplitude - kToneLevel) < 0.01 && tone.maxResidual < 0.01); ++i) {
        const Played played = play(2.0, 440.0, 0.5f);
        if (played.left.size() >= kMeasured)
            tone = ToneFit::of({played.left.end() - kMeasured, played.left.end()}, 1000.0, 44100.0);
    }
    EXPECT_NEAR(tone.frequency, 1000.0, 0.1);
    EXPECT_NEAR(tone.amplitude, kToneLevel, 0.01);
    EXPECT_LT(tone.maxResidual, 0.01) << "one clean tone";
    EXPECT_EQ(ioStatusText(engine, kKindNormalOutput), "") << "no rate conflict";

    // Back at the settings' rate, the settings hold again.
    {
        std::lock_guard<std::recursive_mutex> lock(api.mutex);
        api.devices[std::size_t(card)].facts.defaultSampleRate = 48000;
        api.devices[std::size_t(card)].rates = {48000};
    }
    hooks.mainLoop.applyGuiRequests();
    EXPECT_EQ(processor->settings.inputSampleRate, 48000);
    EXPECT_EQ(instance->audioRoad()->followedRate(), 0);
    tree->refreshEnabled();
    EXPECT_EQ(tree->itemById(PARAM_INPUT_SampleRate_display)->settingsText(0), "48000 Hz, set by JACK");
}

// The self-test over the road, the card's outputs played back into its inputs through path:
// "Check self test audio" switched on first (the check hears the Rurez tone the outputs carry
// until the sequence starts), then "Send self test audio", with the distortion threshold in per
// cent. Runs until the report holds until (or the sequence has had time to end) and returns
// the report.
std::string RoadWithSettings::selfTestOverALoop(float (*path)(float), const char* threshold, const std::string& until)
{
    const std::string folder = home.dir.path() + "/reports";
    std::filesystem::create_directories(folder);
    set(PARAM_RUNSELFTEST_DIRECTORY, folder);
    set(PARAM_RUNSELFTEST_GLITCH_THRESHOLD, threshold);
    set(NOSAVEPARAM_RUNSELFTEST_INPUT, "1");
    commit();
    auto reportText = [&]() {
        std::ifstream in(processor->selfTest().reportPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // Each period takes the output of the one before: the loop's delay of one period.
    std::vector<float> in(2 * kPeriod, 0.0f);
    std::vector<float> out(2 * kPeriod, 0.0f);
    const int64_t sendAt = static_cast<int64_t>(3.0 * kRate) / kPeriod * kPeriod;
    // The sequence lasts 272.5 s.
    const int64_t limit = static_cast<int64_t>(300.0 * kRate);
    int64_t done = 0;
    for (; done < limit; done += kPeriod) {
        if (done == sendAt) {
            set(NOSAVEPARAM_RUNSELFTEST_OUTPUT, "1");
            commit();
        }
        pacing.input(in.data(), kPeriod);
        if (!api.runOutput(out.data(), kPeriod))
            std::fill(out.begin(), out.end(), 0.0f);
        for (std::size_t i = 0; i < out.size(); ++i)
            in[i] = path(out[i]);
        if (done % (100 * kPeriod) == 0 && reportText().find(until) != std::string::npos)
            break;
    }
    EXPECT_LT(done, limit) << "the report did not come to " << until;
    set(NOSAVEPARAM_RUNSELFTEST_OUTPUT, "0");
    set(NOSAVEPARAM_RUNSELFTEST_INPUT, "0");
    commit();
    processor->selfTest().writeQueued();
    const std::string report = reportText();
    EXPECT_FALSE(report.empty()) << "no report in " << folder;
    return report;
}

namespace {

// The value lines of a report's step (its number, name and column header first), each read as
// the frequencies, distortions in per cent and peaks of two channels.
struct ReportLine {
    float frequency[2];
    float distortion[2];
    float peak[2];
    std::string text;
};

std::vector<ReportLine> stepLines(const std::string& report, int32_t step)
{
    std::vector<ReportLine> out;
    const std::size_t from = report.find("\nStep " + std::to_string(step) + ": ");
    if (from == std::string::npos)
        return out;
    const std::size_t to = report.find("\nStep ", from + 1);
    std::istringstream lines(report.substr(from, to == std::string::npos ? std::string::npos : to - from));
    std::string text;
    while (std::getline(lines, text)) {
        ReportLine l;
        int date[6];
        if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%9f%9f%10f%%%10f%%%10f%10f", &date[0], &date[1], &date[2],
                        &date[3], &date[4], &date[5], &l.frequency[0], &l.frequency[1], &l.distortion[0],
                        &l.distortion[1], &l.peak[0], &l.peak[1])
            == 12) {
            l.text = text;
            out.push_back(l);
        }
    }
    return out;
}

float clean(float x) { return x; }
// Clips at half of full scale.
float clipsAtHalfScale(float x) { return std::clamp(x, -0.5f, 0.5f); }

} // namespace

// With a threshold of 0 every measured window is a line of the report: every step is there once,
// in order, under its name, and every line's figures are those of a clean path (the level the
// step sends, no distortion).
TEST_F(RoadWithSettings, TheSelfTestOverALoopbackReportsEveryStepClean)
{
    const std::string report = selfTestOverALoop(clean, "0", "EXPORTRESULTS");
    // What each test step sends: its level on each channel (full scale 32767) and, for steady
    // tones, their frequencies (the strongest bin is one of them). Step 11's five tones at 4096
    // each meet in peaks of nearly five times that within every window.
    const struct {
        int32_t step;
        float peak[2];
        std::vector<float> frequencies;
    } steps[] = {
        {2, {4096, 4096}, {}},         {3, {8192, 8192}, {}},         {4, {16384, 16384}, {}},
        {5, {32767, 32767}, {}},       {6, {16384, 0}, {}},           {7, {0, 16384}, {}},
        {8, {4843, 4843}, {}},         {9, {32767, 32767}, {}},       {10, {16384, 16384}, {5000}},
        {11, {20480, 20480}, {1234, 2098, 3333, 4208, 5319}},
    };
    std::size_t at = 0;
    for (int32_t step = 1; step <= 12; ++step) {
        const std::string line = "\nStep " + std::to_string(step) + ": " + testSignalNames[static_cast<size_t>(step)] + "\n";
        const std::size_t found = report.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in order\n" << report;
        EXPECT_EQ(report.find(line, found + 1), std::string::npos) << "once: " << line;
        at = found + line.size();
    }
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const std::vector<ReportLine> lines = stepLines(report, s.step);
        for (const ReportLine& l : lines) {
            for (int c = 0; c < 2; ++c) {
                EXPECT_LT(l.distortion[c], 0.01f) << l.text;
                // A window of a sweep holds a little less than its peak when the sweep is low.
                EXPECT_LE(l.peak[c], s.peak[c] * 1.001f + 0.01f) << l.text;
                EXPECT_GE(l.peak[c], s.peak[c] * 0.9f) << l.text;
                if (!s.frequencies.empty()) {
                    float nearest = 1.0e9f;
                    for (const float f : s.frequencies)
                        nearest = std::min(nearest, std::fabs(l.frequency[c] - f));
                    EXPECT_LE(nearest, 3.0f) << l.text;
                }
            }
        }
        EXPECT_GT(lines.size(), 50u);
    }
}

// A path that clips at half scale fails the first step whose signal goes past it, at the default
// threshold of 1 %, and passes the steps before it: the lines above the threshold are that
// step's alone.
TEST_F(RoadWithSettings, TheSelfTestOverAClippingLoopFailsTheStepItSpoils)
{
    const std::string report = selfTestOverALoop(clipsAtHalfScale, "1", "\nStep 6: ");
    for (int32_t step = 2; step <= 4; ++step) {
        EXPECT_NE(report.find("\nStep " + std::to_string(step) + ": "), std::string::npos) << report;
        EXPECT_TRUE(stepLines(report, step).empty()) << "step " << step << "\n" << report;
    }
    const std::vector<ReportLine> lines = stepLines(report, 5);
    EXPECT_GT(lines.size(), 10u) << report;
    for (const ReportLine& l : lines)
        EXPECT_GT(std::max(l.distortion[0], l.distortion[1]), 1.0f) << l.text;
}

