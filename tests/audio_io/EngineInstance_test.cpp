#include "FakeAsio.h"
#include "FakeLinks.h"
#include "FakePortAudio.h"
#include "tests/support/HeapCallCounter.h"
#include "tests/support/HeapExhaustion.h"
#include "TestDevice.h"
#include "audio_io/EngineInputList.h"
#include "audio_io/EngineInstance.h"
#include "audio_io/EngineTargetList.h"
#include "audio_io/SoundCardEngine.h"
#include "core/MessageChannel.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

namespace {

// An attached instance: Input on a capturing test device, the outputs' lists ready, the runner
// and the processor recorded.
struct InstanceFixture : ::testing::Test {
    InstanceFixture()
    {
        FakeAttach& attach = runner;
        attach.slotsB = 0;
        EXPECT_TRUE(instance.attachRunner(&runner, false));
        input.channelValues[0].set(1);
        input.channelValues[1].set(1);
        input.prepareCapture(2, 8192);
        input.markRunning();
        input.captureFrames(nullptr, 0, 2);
        DeviceSlot& slot = instance.inputList(0)->record(0).deviceSlot;
        slot.enabled.set(true);
        slot.sampleRate.set(48000);
        slot.leftChannel.set(0);
        slot.rightChannel.set(1);
        slot.device = &input;
        slot.open = true;
        instance.slots[0].enabled.set(true);
    }
    // Record 0 of the main input fails, and its list's substitute clock has 0.1 s due at 48000
    // frames per second.
    EngineInputList& failInputOnItsSubstituteClock()
    {
        DeviceSlot& slot = instance.inputList(0)->record(0).deviceSlot;
        slot.open = false;
        slot.setStatusText("Device in use");
        EngineInputList& list = *instance.inputList(0);
        list.clockRate = 48000;
        list.clockRestart = false;
        list.clockSeconds = 1.0f;
        list.clockConsumed = 0.9f;
        list.clockLastMs = 0;
        list.msClock = [] { return int64_t(0); };
        return list;
    }
    void capture(int count)
    {
        std::vector<float> frames(2 * std::size_t(count), 0.25f);
        input.captureFrames(frames.data(), count, 2);
    }
    // Makes record 0 of an output slot run on device with its channel 0 and a synchronised ring.
    void runOutput(int slot, TestDevice& device, OutputRing& ring)
    {
        device.markRunning();
        ring.size = 4096;
        ring.targetFill = 1024;
        ring.synced = true;
        ring.samples[0].prepare(4096);
        device.channels[0].set({0, slot, 0});
        device.bindRing(0, &ring, 0);
        DeviceSlot& record = instance.targetList(slot)->target(0).deviceSlot;
        record.enabled.set(true);
        record.leftChannel.set(0);
        record.device = &device;
        record.open = true;
        instance.slots[slot].enabled.set(true);
    }

    TestDevice input;
    FakeRunner runner;
    FakeSink& sink = runner;
    FakeProcessor& processor = runner;
    AudioMutex deviceMutex;
    AudioMutex serviceMutex;
    std::atomic<bool> workPending {false};
    EngineLocks locks {deviceMutex, serviceMutex, workPending};
    EngineInstance instance;
};

// A processor's placement table that places nothing.
struct NoPlacements : PlacementSource {
    bool placement(int, CpuPlacement&) const override { return false; }
};

} // namespace

// The record as the engine builds it (on a 64-byte boundary): its fields lie in their order, each
// with its start value; the hand-over begins with its runner and primed flag, and the slots have
// no list yet.
TEST(EngineInstanceRecord, IsBuiltWithItsFieldsInOrderAndTheirStartValues)
{
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio {registry};
    SoundCardEngine engine {api, asio};
    const EngineInstance* built = engine.ensureInstance();
    ASSERT_NE(built, nullptr);
    const EngineInstance& r = *built;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(built) % 64, 0u);

    struct Field {
        const char* name;
        const void* at;
        double value;
        double expected;
    };
    const Field fields[] = {
        {"instanceNumber", &r.instanceNumber, double(r.instanceNumber), 0},
        {"numberValue", &r.numberValue, double(r.numberValue), 0},
        {"state", &r.state, double(r.state.load()), EngineInstance::kIdle},
        {"runner", &r.runner, double(r.runner != nullptr), 0},
        {"inputRestartPending", &r.inputRestartPending, double(r.inputRestartPending.load()), 0},
        {"handover.runner", &r.handover.runner, double(r.handover.runner != nullptr), 0},
        {"handover.primed", &r.handover.primed, double(r.handover.primed), 0},
        {"handover.inputBlock", &r.handover.inputBlock, 0, 0},
        {"handoverValues[0]", &r.handoverValues[0], double(r.handoverValues[0]), 0},
        {"handoverValues[1]", &r.handoverValues[1], double(r.handoverValues[1]), 0},
        {"handoverFlag", &r.handoverFlag, double(r.handoverFlag), 0},
        {"deviceMarkers[0]", &r.deviceMarkers[0], double(r.deviceMarkers[0]), -2},
        {"deviceMarkers[1]", &r.deviceMarkers[1], double(r.deviceMarkers[1]), -2},
        {"deviceMarkerFlag", &r.deviceMarkerFlag, double(r.deviceMarkerFlag), 0},
        {"referenceMarker", &r.referenceMarker, double(r.referenceMarker), -1},
        {"referenceLevel", &r.referenceLevel, double(r.referenceLevel), -1.0},
        {"referenceCount", &r.referenceCount, double(r.referenceCount), 0},
        {"targetValue", &r.targetValue, double(r.targetValue), 0},
        {"targetFlag", &r.targetFlag, double(r.targetFlag), 0},
        {"lastTargetValues", &r.lastTargetValues, double(r.lastTargetValues.table != nullptr), 0},
        {"targetFlags[0]", &r.targetFlags[0], double(r.targetFlags[0]), 0},
        {"targetFlags[2]", &r.targetFlags[2], double(r.targetFlags[2]), 0},
        {"slots[0].list", &r.slots[0], double(r.slots[0].list != nullptr), 0},
        {"slots[5].list", &r.slots[5], double(r.slots[5].list != nullptr), 0},
        {"asioSettings.driver", &r.asioSettings.driver, double(r.asioSettings.driver.current()), -1},
        {"asioSettings.driver committed", &r.asioSettings.driver, double(r.asioSettings.driver.committed()), -1},
        {"asioSettings.blockSize", &r.asioSettings.blockSize, double(r.asioSettings.blockSize.current()), -1},
        {"asioSettings.blockSize committed", &r.asioSettings.blockSize,
         double(r.asioSettings.blockSize.committed()), -1},
        {"input2Mixed", &r.input2Mixed, double(r.input2Mixed), 0},
        {"input2Backup", &r.input2Backup, double(r.input2Backup), 0},
        {"serviceFlags[0]", &r.serviceFlags[0], double(r.serviceFlags[0]), 0},
        {"serviceFlags[2]", &r.serviceFlags[2], double(r.serviceFlags[2]), 0},
        {"serviceValue", &r.serviceValue, double(r.serviceValue), 0},
        {"startedAt", &r.startedAt, double(r.startedAt), 0},
        {"serviceCount", &r.serviceCount, double(r.serviceCount), 0},
        {"flushPending", &r.flushPending, double(r.flushPending), 0},
        {"flushNow", &r.flushNow, double(r.flushNow), 0},
        {"resyncPending", &r.resyncPending, double(r.resyncPending), 0},
    };
    const void* previous = nullptr;
    for (const Field& f : fields) {
        EXPECT_EQ(f.value, f.expected) << f.name;
        EXPECT_GE(f.at, previous) << f.name << " lies before the field listed ahead of it";
        previous = f.at;
    }
}

// The slot records are reached by I/O kind: kinds 0 to 5 are served by the records of slots 4,
// 3, 0, 1, 2 and 5; any other kind has none.
TEST(EngineInstanceRecord, AnIoKindsSlotRecordIsTheRecordOfItsSlot)
{
    EngineInstance instance;
    const EngineInstance& shown = instance;
    const int slotOfKind[6] = {4, 3, 0, 1, 2, 5};
    for (int kind = 0; kind < 6; ++kind) {
        EXPECT_EQ(instance.slotForKind(kind), &instance.slots[slotOfKind[kind]]) << kind;
        EXPECT_EQ(shown.slotForKind(kind), &instance.slots[slotOfKind[kind]]) << kind;
    }
    for (int kind : {-1, 6})
        EXPECT_EQ(instance.slotForKind(kind), nullptr) << kind;
}

TEST(EngineInstanceAttach, PrimesFrameworkBForItsRateAndSlots)
{
    const struct {
        int rate, blocks;
    } cases[] = {{44100, 1}, {48000, 1}, {48001, 3}, {96000, 3}, {96001, 6}, {192000, 6}};
    for (const auto& c : cases) {
        EngineInstance instance;
        FakeRunner runner;
        FakeAttach& attach = runner;
        attach.rate = c.rate;
        attach.slotsB = 3;
        attach.hop = 2048;
        ASSERT_TRUE(instance.attachRunner(&runner, false));
        EXPECT_EQ(attach.blocks, c.blocks) << c.rate;
        EXPECT_EQ(attach.inFlightB, c.blocks * 4096);
        EXPECT_EQ(attach.preparedRate, float(c.rate));
        EXPECT_TRUE(attach.reconfigure);
        EXPECT_TRUE(attach.feeds.empty());
        EXPECT_EQ(attach.inFlightA, 0);
    }
}

TEST(EngineInstanceAttach, BuildsTheListsOnceAndHandsTheRecordToTheEngine)
{
    EngineInstance instance;
    FakeRunner runner;
    FakeAttach& attach = runner;
    attach.slotsB = 0;
    attach.lowLatency = true;
    attach.slotsA = 2;
    const NoPlacements placements;
    attach.placements = &placements;
    ASSERT_TRUE(instance.attachRunner(&runner, true));
    EXPECT_EQ(instance.lastTargetValues.table, &placements) << "the started processor's table";
    EXPECT_EQ(instance.lastTargetValues.record, 22) << "the audio input thread's placement";
    EXPECT_EQ(attach.blocks, 0);
    ASSERT_EQ(attach.feeds.size(), 512u);
    EXPECT_TRUE(attach.feeds[0]);
    EXPECT_FALSE(attach.feeds[1]);
    EXPECT_EQ(attach.inFlightA, 512);
    EXPECT_EQ(instance.state.load(), EngineInstance::kStartRequested);
    EXPECT_TRUE(instance.handover.primed);
    EXPECT_EQ(instance.asioSettings.driver.committed(), -1);
    EngineRecordList* first = instance.slots[0].list.get();
    ASSERT_NE(instance.inputList(1), nullptr);
    ASSERT_NE(instance.targetList(5), nullptr);
    // Every slot's list, input or output, marks its record at position 0 and no other.
    for (int slot = 0; slot < kIoSlotCount; ++slot) {
        ASSERT_NE(instance.slots[slot].list, nullptr) << slot;
        for (int i = 0; i < kRecordsPerSlot; ++i)
            EXPECT_EQ(instance.slots[slot].list->recordAt(i).deviceSlot.primary, i == 0) << slot << "-" << i;
    }

    // What the service step kept from the last run starts afresh with the next attach.
    instance.state = EngineInstance::kDisabled;
    instance.input2Mixed = true;
    instance.input2Backup = true;
    for (bool& flag : instance.serviceFlags)
        flag = true;
    instance.serviceValue = 5;
    instance.startedAt = 7;
    instance.serviceCount = 3;
    instance.flushPending = true;
    instance.resyncPending = true;
    ASSERT_TRUE(instance.attachRunner(&runner, true));
    EXPECT_EQ(instance.slots[0].list.get(), first); // a later attach keeps the lists
    EXPECT_FALSE(instance.input2Mixed);
    EXPECT_FALSE(instance.input2Backup);
    for (const bool flag : instance.serviceFlags)
        EXPECT_FALSE(flag);
    EXPECT_EQ(instance.serviceValue, 0);
    EXPECT_EQ(instance.startedAt, 0);
    EXPECT_EQ(instance.serviceCount, 0);
    EXPECT_FALSE(instance.flushPending);
    EXPECT_FALSE(instance.resyncPending);
}

// The runner's start gets the with-GUI flag and the start record as the attach got them.
TEST(EngineInstanceAttach, TheRunnersStartGetsTheGuiFlagAndTheStartRecord)
{
    EngineInstance instance;
    FakeRunner runner;
    FakeAttach& attach = runner;
    attach.slotsB = 0;
    const NoPlacements placements;
    attach.placements = &placements;
    int record = 0;
    InstanceStartInfo* start = reinterpret_cast<InstanceStartInfo*>(&record);
    for (const bool withGui : {true, false}) {
        instance.state = EngineInstance::kDisabled;
        ASSERT_TRUE(instance.attachRunner(&runner, withGui, withGui ? start : nullptr));
        EXPECT_EQ(attach.lastWithGui, withGui);
        EXPECT_EQ(attach.lastStart, withGui ? start : nullptr);
    }
}

TEST(EngineInstanceAttach, AFailingStartIsReportedAndLeavesTheRecordUnattached)
{
    EngineInstance instance;
    FakeRunner runner;
    FakeAttach& attach = runner;
    const NoPlacements placements;
    attach.placements = &placements;
    ASSERT_TRUE(instance.attachRunner(&runner, false));
    instance.state = EngineInstance::kDisabled;
    attach.throwOnStart = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(instance.attachRunner(&runner, false));
    const std::string report = testing::internal::GetCapturedStderr();
    // The report names the stage; what the start threw is not part of it.
    EXPECT_EQ(report.rfind("Attaching the instance to the sound card engine\n(Exception 0x", 0), 0u) << report;
    EXPECT_EQ(report.find("no memory for the instance"), std::string::npos) << report;
    EXPECT_EQ(instance.state.load(), EngineInstance::kIdle);
    EXPECT_EQ(instance.runner, nullptr);
    EXPECT_EQ(instance.lastTargetValues.table, nullptr) << "no placement of a processor that did not start";
    EXPECT_FALSE(instance.handover.primed);
}

// A runner start that gives the heap back: the lists are built before the start, the pre-roll
// after it.
class HeapBackAtStart : public FakeAttach {
public:
    std::optional<HeapExhaustion> exhausted;
    bool startRunner(bool withGui, InstanceStartInfo* start) override
    {
        exhausted.reset();
        return FakeAttach::startRunner(withGui, start);
    }
};

// A list whose allocation yields nothing leaves its slot without a list; the attach goes on, ends
// primed and true, and the next attach builds the lists.
TEST(EngineInstanceAttach, ListsThatCannotBeAllocatedAreLeftOutAndTriedAgainLater)
{
    if (!HeapExhaustion::available())
        GTEST_SKIP() << "the allocator is the sanitizer's here";
    EngineInstance instance;
    FakeRunnerOf<HeapBackAtStart> runner;
    HeapBackAtStart& attach = runner;
    attach.slotsB = 3;
    attach.hop = 2048;
    const NoPlacements placements;
    attach.placements = &placements;
    attach.exhausted.emplace();
    const bool attached = instance.attachRunner(&runner, false);
    attach.exhausted.reset();
    EXPECT_TRUE(attached);
    for (int slot = 0; slot < kIoSlotCount; ++slot)
        EXPECT_EQ(instance.slots[slot].list, nullptr) << slot;
    EXPECT_EQ(attach.started, 1);
    EXPECT_EQ(attach.blocks, 1);
    EXPECT_EQ(instance.state.load(), EngineInstance::kStartRequested);
    EXPECT_TRUE(instance.handover.primed);
    EXPECT_EQ(instance.runner, &runner);

    instance.state = EngineInstance::kDisabled;
    ASSERT_TRUE(instance.attachRunner(&runner, false));
    for (int slot = 0; slot < kIoSlotCount; ++slot) {
        ASSERT_NE(instance.slots[slot].list, nullptr) << slot;
        EXPECT_TRUE(instance.slots[slot].list->recordAt(0).deviceSlot.primary) << slot;
    }
}

TEST_F(InstanceFixture, HandsOverAtMost2048FramesAndAsksForMoreAtOnce)
{
    const struct {
        int ready, handed;
        bool pending;
    } cases[] = {{5000, 2048, true}, {2048, 2048, false}, {300, 300, false}};
    for (const auto& c : cases) {
        locks.workPending = false;
        sink.blocks.clear();
        processor.queuedA = processor.queuedB = 0;
        const int32_t before = input.reader(0, 0, 0).readPosition.load();
        capture(c.ready);
        instance.serviceStep(locks);
        ASSERT_EQ(sink.blocks.size(), 1u);
        EXPECT_EQ(sink.blocks[0].frames, c.handed);
        EXPECT_FLOAT_EQ(sink.blocks[0].input[0], 0.25f * 32768.0f);
        EXPECT_EQ(locks.workPending.load(), c.pending);
        EXPECT_EQ(processor.queuedB, c.handed);
        // The Low latency output is enabled, but the hand-over does not feed framework A: its
        // queue must not grow with frames it never gets.
        EXPECT_EQ(processor.queuedA, 0);
        EXPECT_EQ(input.reader(0, 0, 0).readPosition.load(), (before + c.handed) % 8192);
        EXPECT_EQ(instance.inputList(0)->record(0).lastAvailable.load(), -1);
        // Take the rest, so that the next case starts from an empty ring.
        input.reader(0, 0, 0).readPosition = input.writePosition();
    }
}

TEST_F(InstanceFixture, WithoutFramesOutputsStillRestartAndNoFlushIsScheduled)
{
    instance.beginRunning();
    instance.flushPending = true;
    instance.serviceStep(locks);
    EXPECT_TRUE(sink.blocks.empty());
    EXPECT_EQ(processor.restartedKinds, (std::vector<int> {kKindNormalOutput, kKindLowLatencyOutput,
                                                           kKindFmOutput, kKindStreamingOutput}));
    EXPECT_TRUE(instance.targetList(4)->target(7).restart);
    EXPECT_TRUE(instance.flushPending);
    EXPECT_FALSE(instance.flushNow);
    EXPECT_EQ(processor.queuedB, 0);
    processor.restartedKinds.clear();
    instance.serviceStep(locks);
    EXPECT_TRUE(processor.restartedKinds.empty()); // a restart is served once
}

TEST_F(InstanceFixture, ARestartRequestFlushesTheRingAfterTheNextBlock)
{
    instance.inputRestartPending = true;
    capture(512);
    instance.serviceStep(locks);
    EXPECT_EQ(sink.blocks.size(), 1u); // the step that sees it still hands over
    EXPECT_TRUE(instance.flushNow);
    EXPECT_EQ(sink.flushCalls, 0);

    sink.queuedFrames = 122;
    sink.framesSinceMarkValue = 700;
    instance.serviceStep(locks);
    EXPECT_EQ(sink.flushCalls, 1);
    ASSERT_EQ(sink.resyncs.size(), 1u);
    EXPECT_EQ(sink.resyncs[0], std::make_pair(122, 700));
    EXPECT_FALSE(input.instanceSynced(0)); // the input's readers are placed afresh
    EXPECT_FALSE(instance.flushNow);
    EXPECT_EQ(processor.restartedKinds.size(), 4u); // every output restarts after a flush
}

// A device whose streams stop or run again (a server that goes and comes back): the outputs it
// serves are held silent until the flush of its input, which fades them in; an output on a device
// without an input of the instance fades in at the next step.
TEST_F(InstanceFixture, ADeviceThatRunsAgainHoldsItsOutputsSilentUntilTheFlushFadesThemIn)
{
    OutputRing ring;
    runOutput(kSlotNormalOutput, input, ring);
    TestDevice fmDevice;
    OutputRing fmRing;
    runOutput(kSlotFmOutput, fmDevice, fmRing);
    instance.serviceStep(locks);
    processor.restartedKinds.clear();

    instance.flagUsers(&input);
    EXPECT_EQ(processor.heldKinds, std::vector<int> {kKindNormalOutput});
    EXPECT_TRUE(instance.inputRestartPending.load());
    EXPECT_TRUE(instance.targetList(kSlotNormalOutput)->target(0).applyPending);
    capture(512);
    instance.serviceStep(locks);
    EXPECT_TRUE(processor.restartedKinds.empty()) << "held until the flush";
    capture(512);
    instance.serviceStep(locks);
    EXPECT_EQ(sink.flushCalls, 1);
    EXPECT_EQ(processor.restartedKinds.size(), 4u) << "the flush fades every output in";

    processor.restartedKinds.clear();
    processor.heldKinds.clear();
    instance.flagUsers(&fmDevice);
    EXPECT_TRUE(processor.heldKinds.empty());
    instance.serviceStep(locks);
    EXPECT_EQ(processor.restartedKinds, std::vector<int> {kKindFmOutput});
}

// Input 2 (the backup input) feeds nothing of the runner's ring: switching it off, or its device
// running again, goes on without a flush, and the outputs play on; a new device of the main
// input is flushed as before.
// Input 2 as Input's backup takes its threshold, silence time and fade times from the processor.
TEST_F(InstanceFixture, TheBackupTakesItsThresholdsAndFadesFromTheProcessor)
{
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio {registry};
    SoundCardEngine engine {api, asio};
    engine.createHandles();
    processor.add = true;
    processor.asBackup = true;
    processor.level = 0.5f;
    processor.seconds = 30.0f;
    processor.fadeIn = 2.0f;
    processor.fadeOut = 0.5f;
    instance.deviceStep(engine);
    const InputBackup& b = instance.inputList(0)->backup;
    EXPECT_EQ(b.backupList, instance.inputList(1));
    EXPECT_EQ(b.silenceThreshold, 16384.0f);
    EXPECT_EQ(b.silenceSeconds, 30.0f);
    EXPECT_EQ(b.fadeInSeconds, 2.0f);
    EXPECT_EQ(b.fadeOutSeconds, 0.5f);
}

TEST_F(InstanceFixture, OnlyTheMainInputsDeviceChangeFlushesTheRoad)
{
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio {registry};
    SoundCardEngine engine {api, asio};
    engine.createHandles();
    TestDevice second;
    second.channelValues[0].set(1);
    second.channelValues[1].set(1);
    second.prepareCapture(2, 8192);
    second.markRunning();
    DeviceSlot& backup = instance.inputList(1)->record(0).deviceSlot;
    backup.enabled.set(true);
    backup.sampleRate.set(48000);
    backup.leftChannel.set(0);
    backup.rightChannel.set(1);
    backup.device = &second;
    backup.open = true;
    instance.slots[1].enabled.set(true);
    OutputRing ring;
    runOutput(kSlotNormalOutput, second, ring);
    instance.serviceStep(locks);
    processor.restartedKinds.clear();

    // The backup's device runs again: its outputs fade in at the next step, none is held.
    instance.flagUsers(&second);
    EXPECT_FALSE(instance.inputRestartPending.load());
    EXPECT_TRUE(processor.heldKinds.empty());
    capture(512);
    instance.serviceStep(locks);
    EXPECT_EQ(processor.restartedKinds, std::vector<int> {kKindNormalOutput});
    processor.restartedKinds.clear();

    // Input 2 switched off: its record gives its device up, and the road goes on.
    backup.enabled.setCommitted(false);
    instance.deviceStep(engine);
    EXPECT_FALSE(instance.inputRestartPending.load());
    for (int step = 0; step < 2; ++step) {
        capture(512);
        instance.serviceStep(locks);
    }
    EXPECT_EQ(sink.flushCalls, 0);
    EXPECT_TRUE(processor.restartedKinds.empty()) << "the outputs play on";

    // The main input giving its device up is flushed.
    instance.inputList(0)->record(0).deviceSlot.enabled.setCommitted(false);
    instance.deviceStep(engine);
    EXPECT_TRUE(instance.inputRestartPending.load());
}

// Input 2 taking channels its sound card does not run yet has the card's streams opened again.
// On a card that also carries an output of the road that interrupts the output, which the user
// is told in one line; on a card of Input 2's own nothing is said.
TEST_F(InstanceFixture, Input2ThatReopensACardOfTheRoadSaysSoInOneLine)
{
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio {registry};
    SoundCardEngine engine {api, asio};
    engine.createHandles();
    TestDevice shared;
    OutputRing ring;
    runOutput(kSlotNormalOutput, shared, ring);
    TestDevice own;
    own.markRunning();
    EngineInputRecord& record = instance.inputList(1)->record(0);
    instance.slots[1].enabled.set(true);
    for (TestDevice* card : {&shared, &own}) {
        MessageChannel::process().clearPending();
        record.claimed = false;
        record.deviceSlot.enabled.set(true);
        record.deviceSlot.leftChannel.set(2);
        record.deviceSlot.rightChannel.set(3);
        record.deviceSlot.device = card;
        instance.deviceStep(engine);
        EXPECT_TRUE(card->restartFlag.committed()) << "channels 2 and 3 are not in the card's stream";
        const bool told = MessageChannel::process().text() == EngineInstance::kInput2ReopenText;
        EXPECT_EQ(told, card == &shared) << MessageChannel::process().text();
    }
    MessageChannel::process().clearPending();
}

// A target that puts a new ring in use tells the processor, whose output fade starts again at
// the ring's first frame; a step that sets nothing up tells nothing.
TEST_F(InstanceFixture, ANewRingOfAnOutputRestartsItsFade)
{
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio {registry};
    SoundCardEngine engine {api, asio};
    engine.createHandles();
    TestDevice device;
    device.markRunning();
    device.callbackActive = true;
    device.channelInStream[0] = true;
    EngineTargetRecord& target = instance.targetList(kSlotNormalOutput)->target(0);
    target.deviceSlot.enabled.set(true);
    target.deviceSlot.leftChannel.set(0);
    target.deviceSlot.rightChannel.set(-1);
    target.deviceSlot.device = &device;
    target.streams[0].size = 4096;
    instance.slots[kSlotNormalOutput].enabled.set(true);
    instance.deviceStep(engine);
    EXPECT_EQ(target.ringInUse(), &target.streams[0]);
    EXPECT_EQ(processor.renewedKinds, std::vector<int> {kKindNormalOutput});
    processor.renewedKinds.clear();
    instance.deviceStep(engine);
    EXPECT_TRUE(processor.renewedKinds.empty());
}

// An output that takes channels its running card already carries has them in effect after the
// same device step, without the card being opened again. The engine's threads run the step
// holding the device mutex, which the channel sync passes through instead of waiting for it.
TEST_F(InstanceFixture, ChannelsTheCardCarriesTakeEffectInTheStepThatClaimsThem)
{
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio {registry};
    SoundCardEngine engine {api, asio};
    engine.createHandles();
    TestDevice device;
    device.markRunning();
    device.engineMutex = &engine.locks().deviceMutex;
    device.channelInStream[2] = true;
    device.channelInStream[3] = true;
    EngineTargetRecord& target = instance.targetList(kSlotNormalOutput)->target(0);
    target.deviceSlot.enabled.set(true);
    target.deviceSlot.leftChannel.set(2);
    target.deviceSlot.rightChannel.set(3);
    target.deviceSlot.device = &device;
    instance.slots[kSlotNormalOutput].enabled.set(true);
    ASSERT_TRUE(engine.locks().deviceMutex.tryLock());
    const uint64_t tried = engine.locks().deviceMutex.timesTried();
    instance.deviceStep(engine);
    EXPECT_EQ(engine.locks().deviceMutex.timesTried(), tried) << "the sync waited for the held mutex";
    EXPECT_TRUE(engine.locks().deviceMutex.heldByCaller());
    engine.locks().deviceMutex.unlock();
    EXPECT_FALSE(device.restartFlag.committed());
    for (const int channel : {2, 3}) {
        EXPECT_TRUE(device.channels[channel].current().isAssigned()) << channel;
        EXPECT_FALSE(device.channels[channel].isChanged()) << channel;
    }
}

TEST_F(InstanceFixture, AnOutputSwitchedBackOnFadesIn)
{
    TestDevice device;
    OutputRing ring;
    runOutput(kSlotNormalOutput, device, ring);
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio {registry};
    SoundCardEngine engine {api, asio};
    engine.createHandles();
    DeviceSlot& record = instance.targetList(kSlotNormalOutput)->target(0).deviceSlot;
    instance.slots[kSlotNormalOutput].enabled.set(false);
    record.enabled.set(true);
    processor.restartedKinds.clear();
    instance.deviceStep(engine);
    instance.serviceStep(locks);
    EXPECT_EQ(processor.restartedKinds, std::vector<int> {kKindNormalOutput});
    processor.restartedKinds.clear();
    instance.deviceStep(engine);
    instance.serviceStep(locks);
    EXPECT_TRUE(processor.restartedKinds.empty()) << "once, at the switch";
}

// A flush that cannot have the ring stays asked for, also when the step goes on to hand over a
// block (which takes the next flush request over): the next step tries again.
TEST_F(InstanceFixture, AFlushThatCannotHaveTheRingIsTriedAgain)
{
    for (const int frames : {0, 512}) {
        SCOPED_TRACE(frames);
        instance.flushNow = true;
        sink.flushSucceeds = false;
        const std::size_t blocks = sink.blocks.size();
        const std::size_t resyncs = sink.resyncs.size();
        // (A flush before places the input's readers afresh at its next capture.)
        for (int i = 0; frames > 0 && i < 2; ++i)
            capture(frames);
        instance.serviceStep(locks);
        EXPECT_EQ(sink.blocks.size(), blocks + (frames > 0 ? 1u : 0u));
        EXPECT_TRUE(instance.flushNow);
        EXPECT_EQ(sink.resyncs.size(), resyncs);
        sink.flushSucceeds = true;
        instance.serviceStep(locks);
        EXPECT_FALSE(instance.flushNow);
        EXPECT_EQ(sink.resyncs.size(), resyncs + 1);
    }
}

TEST_F(InstanceFixture, ABusyDeviceMutexSkipsTheWholeStep)
{
    std::thread holder([&] {
        ASSERT_TRUE(locks.deviceMutex.tryLock());
        capture(1024);
        instance.serviceStep(locks); // waits its second and gives up
        locks.deviceMutex.unlock();
    });
    holder.join();
    EXPECT_TRUE(sink.blocks.empty());
    EXPECT_TRUE(processor.restartedKinds.empty());
    EXPECT_FALSE(locks.serviceMutex.isHeld());
}

TEST_F(InstanceFixture, AFailedInputIsTimedByItsSubstituteClock)
{
    EngineInputList& list = failInputOnItsSubstituteClock();
    instance.serviceStep(locks);
    ASSERT_EQ(sink.blocks.size(), 1u);
    // 0.1 s due is 4608 frames in granules of 512; the step takes 2048 and comes back at once.
    EXPECT_EQ(sink.blocks[0].frames, 2048);
    EXPECT_TRUE(locks.workPending.load());
    EXPECT_NEAR(list.clockConsumed, 0.9f + 2048.0f / 48000.0f, 1e-6f);
}

// The substitute clock answers in granules: with the raw flag the ASIO driver's block size while
// it runs, else 256; without it the block length of the Normal output's first device, else 512;
// at most 2048. A granule below 32 counts as 32, a block length of 0 (a device not opened yet)
// or an ASIO block size of 0 among them. 0.1 s is due at 48000 frames per second: 4800 frames.
TEST_F(InstanceFixture, InputFramesReadyCutsTheSubstituteClockToTheGranuleOfTheRoad)
{
    failInputOnItsSubstituteClock();
    FakeAsioRegistry registry;
    AsioIO asio {registry};
    instance.asioHost = &asio;
    TestDevice normal;
    const struct {
        const char* what;
        bool raw;
        bool normalDevice;
        int32_t blockLength;
        bool asioConnected;
        int32_t asioBlockSize;
        int expected;
    } cases[] = {
        {"no Normal output device: 512", false, false, 0, false, -1, 4608},
        {"a Normal output device not opened yet: 0, counted as 32", false, true, 0, false, -1, 4800},
        {"a Normal output device of 480-frame blocks", false, true, 480, false, -1, 4800},
        {"a Normal output device of 4000-frame blocks: at most 2048", false, true, 4000, false, -1, 4096},
        {"raw without the ASIO driver: 256", true, true, 480, false, 600, 4608},
        {"raw on the ASIO driver of 600-frame blocks", true, false, 0, true, 600, 4800},
        {"raw on the ASIO driver with block size 0, counted as 32", true, false, 0, true, 0, 4800},
    };
    for (const auto& c : cases) {
        instance.targetList(kSlotNormalOutput)->target(0).deviceSlot.device = c.normalDevice ? &normal : nullptr;
        normal.blockLength = c.blockLength;
        asio.connected = c.asioConnected;
        asio.blockSize = c.asioBlockSize;
        EXPECT_EQ(instance.inputFramesReady(c.raw), c.expected) << c.what;
    }
    instance.targetList(kSlotNormalOutput)->target(0).deviceSlot.device = nullptr;
    asio.connected = false;
}

TEST_F(InstanceFixture, InputFramesReadyIsTheLeastOfTheInputs)
{
    TestDevice second;
    second.channelValues[0].set(1);
    second.prepareCapture(1, 8192);
    second.markRunning();
    second.captureFrames(nullptr, 0, 1);
    DeviceSlot& slot2 = instance.inputList(1)->record(0).deviceSlot;
    slot2.enabled.set(true);
    slot2.leftChannel.set(0);
    slot2.device = &second;
    slot2.open = true;
    capture(3000);
    std::vector<float> frames(700, 0.0f);
    second.captureFrames(frames.data(), 700, 1);
    EXPECT_EQ(instance.inputFramesReady(false), 700);
    slot2.enabled.set(false);
    EXPECT_EQ(instance.inputFramesReady(false), 3000);
    instance.inputList(0)->record(0).deviceSlot.enabled.set(false);
    EXPECT_EQ(instance.inputFramesReady(false), 0);
}

TEST_F(InstanceFixture, DriftCorrectionFollowsTheClocksOfTheDevices)
{
    const struct {
        int setting;
        int inputKind, referenceKind;
        bool referenceEnabled, refNegative;
        bool resampling;
    } cases[] = {
        {0, 0, 0, true, false, false}, // two sound cards: one clock
        {1, 0, 0, true, false, true},  // forced on
        {0, 1, 0, true, false, true},  // ASIO against a sound card
        {0, 1, 1, true, false, false}, // both on the ASIO driver
        {0, 0, 1, true, true, false},  // different clocks, but the reference's rate is negative
        {0, 0, 0, false, false, true}, // reference slot disabled: clocks count as different
        {2, 1, 0, true, false, false}, // off
    };
    for (const auto& c : cases) {
        TestDevice reference;
        OutputRing ring;
        runOutput(kSlotFmOutput, reference, ring);
        reference.measuredRatio = 1.001;
        input.measuredRatio = 0.999;
        DeviceSlot& in = instance.inputList(0)->record(0).deviceSlot;
        in.kindCode.set(c.inputKind);
        EngineTargetRecord& refRecord = instance.targetList(kSlotFmOutput)->target(0);
        refRecord.deviceSlot.kindCode.set(c.referenceKind);
        refRecord.requestedRate = c.refNegative ? -1.0f : 0.0f;
        instance.slots[kSlotFmOutput].enabled.set(c.referenceEnabled);
        instance.slots[0].drift.mode = c.setting;
        CaptureReader& reader = input.reader(0, 0, 0);
        reader.resampling = !c.resampling;

        instance.validateTargets();
        input.buildWantedResamplers(); // the overseer's pass between two steps
        instance.validateTargets();

        EXPECT_EQ(reader.resampling, c.resampling) << c.setting << c.inputKind << c.referenceKind;
        if (c.resampling) {
            ASSERT_NE(reader.resampler, nullptr);
            EXPECT_NEAR(reader.resampler->ring.step, 1.0, 0.01); // 1.001 / 0.999, followed gradually
        }
        EXPECT_FALSE(reference.reader(0, kSlotFmOutput, 0).resampling); // the reference never corrects
        instance.targetList(kSlotFmOutput)->target(0).deviceSlot.device = nullptr;
        reader.resampler.reset();
    }
}

// The reference's first target keeps the drift correction off against it (refNegative) when its
// requested rate or its stream status in effect is negative: the latter marks a failed stream.
// The committed status alone changes nothing.
TEST_F(InstanceFixture, ANegativeRateOrAFailedStreamOfTheReferenceIsReportedAsNegative)
{
    const struct {
        float requestedRate;
        float statusInEffect;
        float statusCommitted;
        bool refNegative;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, false},
        {-1.0f, 0.0f, 0.0f, true},
        {0.0f, -1.0f, 0.0f, true},
        {0.0f, 0.0f, -1.0f, false},
    };
    TestDevice reference;
    OutputRing ring;
    runOutput(kSlotFmOutput, reference, ring);
    EngineTargetRecord& first = instance.targetList(kSlotFmOutput)->target(0);
    for (const auto& c : cases) {
        first.requestedRate = c.requestedRate;
        first.streamStatus.setCurrent(c.statusInEffect);
        first.streamStatus.setCommitted(c.statusCommitted);
        EngineInstance::IoState state;
        EXPECT_TRUE(instance.queryIoState(state)) << c.requestedRate << " " << c.statusInEffect;
        EXPECT_EQ(state.refSlot, kSlotFmOutput);
        EXPECT_EQ(state.refNegative, c.refNegative) << c.requestedRate << " " << c.statusInEffect << " "
                                                    << c.statusCommitted;
    }
}

TEST_F(InstanceFixture, NoDriftSetUpWithoutARunningReference)
{
    TestDevice reference;
    OutputRing ring;
    runOutput(kSlotNormalOutput, reference, ring);
    reference.startedFlag.set(false);
    instance.slots[0].drift.mode = 1;
    instance.validateTargets();
    EXPECT_FALSE(input.reader(0, 0, 0).resampling);
    EXPECT_EQ(input.reader(0, 0, 0).resampler, nullptr);
    EngineInstance::IoState state;
    EXPECT_FALSE(instance.queryIoState(state));
    EXPECT_EQ(state.refSlot, kSlotNormalOutput); // the FM output has no open device
}

TEST_F(InstanceFixture, TheServiceStepExchangesDriftSettingsAndReports)
{
    TestDevice reference;
    OutputRing ring;
    runOutput(kSlotNormalOutput, reference, ring);
    processor.drift[0].mode = 1;
    processor.drift[0].kernelLength = 8;
    instance.serviceStep(locks); // asks for the resampler
    input.buildWantedResamplers(); // the overseer builds it
    instance.serviceStep(locks); // from now on it reports
    EXPECT_EQ(instance.slots[kSlotLowLatencyOutput].drift.mode, DriftControlBlock::kModeOff);
    ASSERT_NE(input.reader(0, 0, 0).resampler, nullptr);
    EXPECT_EQ(input.reader(0, 0, 0).resampler->ring.halfLength, 8);
    EXPECT_TRUE(processor.reports[0].active);
}

TEST_F(InstanceFixture, TheServiceStepAllocatesNothingOnceRunning)
{
    sink.keepBlocks = false;
    TestDevice reference;
    OutputRing ring;
    runOutput(kSlotNormalOutput, reference, ring);
    processor.drift[0].mode = 1; // with drift correction, the heaviest path
    capture(512);
    instance.serviceStep(locks); // the first step asks for the resampler
    input.buildWantedResamplers(); // the overseer builds it
    const std::vector<float> frames(2 * 512, 0.25f);
    HeapCallCounter counter;
    for (int i = 0; i < 20; ++i) {
        input.captureFrames(frames.data(), 512, 2);
        instance.serviceStep(locks);
    }
    HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_GT(sink.taken, 0);
    EXPECT_TRUE(input.reader(0, 0, 0).resampling);

    // The input fails: its warning tone, timed by the substitute clock, runs the road.
    static int64_t clockMs = 0;
    EngineInputList& list = *instance.inputList(0);
    list.msClock = [] { return clockMs; };
    DeviceSlot& slot = list.record(0).deviceSlot;
    slot.open = false;
    slot.setStatusText("No JACK server is running, waiting for it");
    const int before = sink.taken;
    counter.restart();
    for (int i = 0; i < 20; ++i) {
        clockMs += 50;
        instance.serviceStep(locks);
    }
    calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_GT(sink.taken, before);
}
