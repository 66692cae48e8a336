#include "TestDevice.h"
#include "audio_io/EngineInputList.h"
#include "audio_io/EngineTargetList.h"
#include "audio_io/EngineSlot.h"
#include "platform/PerfCounter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>
#include "tests/support/StatusTexts.h"

// Reads an input list's record: where its fields lie, in the order they are declared.
struct EngineInputListLayout {
    static std::vector<const char*> fields(const EngineInputList& l)
    {
        return {at(l.ioSlot),       at(l.records_),       at(l.backup),     at(l.clockRate),
                at(l.clockLastMs),  at(l.clockRestart),   at(l.clockSeconds), at(l.clockConsumed),
                at(l.generatorCompleted), at(l.toneRounds),   at(l.toneCycleLimit), at(l.toneLevel),  at(l.toneStep),
                at(l.tonePhase),    at(l.toneCycles)};
    }
    template <typename T>
    static const char* at(const T& field)
    {
        return reinterpret_cast<const char*>(&field);
    }
};

// Reads a record's device configuration: where its fields lie, in the order they are declared.
struct DeviceSlotLayout {
    static std::vector<const char*> fields(const DeviceSlot& d)
    {
        return {at(d.primary),    at(d.open),       at(d.enabled),        at(d.device),
                at(d.sampleRate), at(d.deviceNumber), at(d.kindCode),     at(d.rateConflict),
                at(d.channelConflict), at(d.leftChannel), at(d.rightChannel), at(d.leftGain),
                at(d.rightGain),  at(d.trackedValueA), at(d.trackedValueB), at(d.createdAt),  at(d.deviceNames),    at(d.ownText_),
                at(d.latencyMode), at(d.framesPerBuffer), at(d.latencyFactor), at(d.pushRequested)};
    }
    template <typename T>
    static const char* at(const T& field)
    {
        return reinterpret_cast<const char*>(&field);
    }
};

TEST(DeviceSlot, FieldsLieInTheConfigurationOrderWithItsOwnAdditionsBehind)
{
    const DeviceSlot slot;
    const std::vector<const char*> fields = DeviceSlotLayout::fields(slot);
    for (std::size_t i = 1; i < fields.size(); ++i)
        EXPECT_LT(fields[i - 1], fields[i]) << "field " << i;
}

TEST(DeviceSlot, ASlotIsStampedWithThePerformanceCounterWhenBuilt)
{
    const int64_t before = perfCounter();
    const DeviceSlot slot;
    const int64_t after = perfCounter();
    EXPECT_GE(slot.createdAt, before);
    EXPECT_LE(slot.createdAt, after);
    EXPECT_GT(slot.createdAt, 0);
}

// A selection's two tracked values are -1.0 in both copies when built, and a copy (the growth of
// a record array) takes both copies over.
TEST(DeviceSlot, TheTwoTrackedValuesStartAtMinusOneAndTravelWithACopy)
{
    DeviceSlot slot;
    for (const DeviceInterface<double>* v : {&slot.trackedValueA, &slot.trackedValueB}) {
        EXPECT_EQ(v->current(), -1.0);
        EXPECT_EQ(v->committed(), -1.0);
    }
    slot.trackedValueA.setCommitted(2.5);
    slot.trackedValueB.setCurrent(0.75);
    const DeviceSlot copy(slot);
    EXPECT_EQ(copy.trackedValueA.committed(), 2.5);
    EXPECT_EQ(copy.trackedValueA.current(), -1.0);
    EXPECT_EQ(copy.trackedValueB.current(), 0.75);
    EXPECT_EQ(copy.trackedValueB.committed(), -1.0);
}

// The check over the eight records is true when any record is open; with enabledOnly only an
// enabled record counts. Both list kinds answer the same.
// The status text is the record's own text, else its device's current error: a failure the
// device kept from before it recovered is not told again while a reopen is under way.
TEST(DeviceSlot, TheStatusTextIsTheOwnTextElseTheDevicesCurrentErrorNotAKeptOne)
{
    struct Case {
        const char* own;
        const char* current;
        const char* last;
        const char* shown;
    };
    const Case cases[] = {
        {"", "", "", ""},
        {"", "", "No JACK server is running, waiting for it", ""},
        {"Can't set sample rate", "", "Device timed out", "Can't set sample rate"},
        {"", "Error opening", "Error opening", "Error opening"},
    };
    for (const Case& c : cases) {
        TestDevice device;
        DeviceSlot slot;
        slot.device = &device;
        slot.setStatusText(c.own);
        device.errorText.set(c.current);
        device.lastErrorText.set(c.last);
        const std::string what = std::string(c.own) + "|" + c.current + "|" + c.last;
        EXPECT_EQ(statusText(slot), c.shown) << what;
        EXPECT_EQ(slot.statusEmpty(), std::string(c.shown).empty()) << what;
    }
}

TEST(EngineRecordList, TheCheckOverTheRecordsFindsAnyOpenRecord)
{
    const struct {
        const char* name;
        int record;
        bool open, enabled;
        bool any, anyEnabled;
    } cases[] = {
        {"nothing open", -1, false, false, false, false},
        {"enabled but closed", 2, false, true, false, false},
        {"open, not enabled", 3, true, false, true, false},
        {"open and enabled", 7, true, true, true, true},
        {"record 0 open and enabled", 0, true, true, true, true},
    };
    for (const auto& c : cases) {
        EngineInputList inputs(0);
        inputs.buildRecords();
        EngineTargetList targets(2);
        targets.buildRecords();
        for (EngineRecordList* list : {static_cast<EngineRecordList*>(&inputs), static_cast<EngineRecordList*>(&targets)}) {
            if (c.record >= 0) {
                DeviceSlot& slot = list->recordAt(c.record).deviceSlot;
                slot.open.store(c.open);
                slot.enabled.set(c.enabled);
            }
            EXPECT_EQ(list->anyRecordOpen(false), c.any) << c.name;
            EXPECT_EQ(list->anyRecordOpen(true), c.anyEnabled) << c.name;
            // A look at a record through the list is the record itself, as a change reaches it.
            const EngineRecordList& looked = *list;
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(&looked.recordAt(i), &list->recordAt(i)) << c.name << " record " << i;
        }
    }
}

TEST(EngineSlot, ANewSlotIsDisabledWithoutListAndWithTheDriftDefaults)
{
    const EngineSlot slot;
    EXPECT_EQ(slot.list, nullptr);
    EXPECT_FALSE(slot.enabled.current());
    EXPECT_FALSE(slot.enabled.committed());
    EXPECT_FALSE(slot.ready.load());
    EXPECT_FALSE(slot.restartPending);
    EXPECT_EQ(slot.drift.kernelLength, 16);
    EXPECT_EQ(slot.drift.correctionGain, 0.005f);
}

TEST(EngineRecordLists, ListsHoldEightRecordsOfTheirSlot)
{
    EngineInputList inputs(1);
    inputs.buildRecords();
    EngineTargetList targets(4);
    targets.buildRecords();
    for (int i = 0; i < kRecordsPerSlot; ++i) {
        for (RouteRecord* record : {&inputs.recordAt(i), &targets.recordAt(i)}) {
            EXPECT_EQ(record->position, i);
            EXPECT_EQ(record->claimedChannels[0], -1);
            EXPECT_EQ(record->claimedChannels[1], -1);
            EXPECT_TRUE(record->channelsValid);
            EXPECT_EQ(record->reopenState, 0);
            EXPECT_EQ(record->slotIndexCopy, record->slotIndex);
            EXPECT_EQ(record->positionCopy, i);
        }
        // Both kinds of list mark their first record.
        EXPECT_EQ(inputs.recordAt(i).deviceSlot.primary, i == 0) << i;
        EXPECT_EQ(targets.recordAt(i).deviceSlot.primary, i == 0) << i;
        EXPECT_EQ(inputs.recordAt(i).slotIndex, 1);
        EXPECT_EQ(targets.recordAt(i).slotIndex, 4);
    }
    EXPECT_EQ(inputs.asInputList(), &inputs);
    EXPECT_EQ(inputs.asTargetList(), nullptr);
    EXPECT_EQ(targets.asTargetList(), &targets);
    EXPECT_EQ(targets.asInputList(), nullptr);
}

TEST(EngineInputRecord, ANewRecordStartsWithItsSlotAtTheDefaultsAndSilentGains)
{
    // The gains become 1.0 only when the instance starts and its lists are reset.
    EngineInputList list(0);
    list.buildRecords();
    for (int i = 0; i < kRecordsPerSlot; ++i) {
        const EngineInputRecord& record = list.record(i);
        const DeviceSlot& slot = record.deviceSlot;
        EXPECT_FALSE(slot.enabled.current()) << i;
        EXPECT_FALSE(slot.open.load()) << i;
        EXPECT_EQ(slot.deviceNow(), nullptr) << i;
        EXPECT_EQ(slot.sampleRate.current(), -1) << i;
        EXPECT_EQ(slot.leftGain, 0.0f) << i;
        EXPECT_EQ(slot.rightGain, 0.0f) << i;
        EXPECT_TRUE(slot.deviceNames.empty()) << i;
        EXPECT_TRUE(slot.statusEmpty()) << i;
        EXPECT_TRUE(record.clockSubstitute) << i;
        EXPECT_EQ(record.lastAvailable.load(), 0) << i;
        EXPECT_EQ(record.link, nullptr) << i;
    }
}

TEST(EngineInputList, ANewListKeepsItsFieldOrderAndStartValues)
{
    static_assert(std::is_standard_layout_v<InputBackup>);
    const std::vector<size_t> backup = {
        offsetof(InputBackup, silenceThreshold), offsetof(InputBackup, fadeInSeconds),
        offsetof(InputBackup, fadeOutSeconds),   offsetof(InputBackup, silenceSeconds),
        offsetof(InputBackup, fadingOut),        offsetof(InputBackup, engaged),
        offsetof(InputBackup, silenceTimer),     offsetof(InputBackup, level),
        offsetof(InputBackup, scratch),          offsetof(InputBackup, levelStep),
        offsetof(InputBackup, backupList)};
    for (size_t i = 1; i < backup.size(); ++i)
        EXPECT_LT(backup[i - 1], backup[i]) << "backup field " << i;

    EngineInputList list(1);
    list.buildRecords();
    const std::vector<const char*> fields = EngineInputListLayout::fields(list);
    for (size_t i = 1; i < fields.size(); ++i)
        EXPECT_LT(fields[i - 1], fields[i]) << "list field " << i;

    EXPECT_EQ(list.ioSlot, 1);
    const InputBackup& b = list.backup;
    EXPECT_EQ(b.silenceThreshold, 0.0f);
    EXPECT_EQ(b.fadeInSeconds, 1.0f);
    EXPECT_EQ(b.fadeOutSeconds, 0.25f);
    EXPECT_EQ(b.silenceSeconds, 65.0f);
    EXPECT_FALSE(b.fadingOut);
    EXPECT_FALSE(b.engaged);
    EXPECT_EQ(b.silenceTimer, 0.0f);
    EXPECT_EQ(b.level, 1.0f);
    for (float v : b.scratch)
        ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(b.levelStep, 0.0f);
    EXPECT_EQ(b.backupList, nullptr);
    EXPECT_EQ(list.clockRate, 0);
    EXPECT_TRUE(list.clockRestart);
    EXPECT_FALSE(list.generatorCompleted);
    EXPECT_EQ(list.toneRounds, 0);
    EXPECT_EQ(list.toneCycleLimit, 512);
    EXPECT_EQ(list.toneLevel, 0.0f);
    EXPECT_EQ(list.toneStep, 0.0f);
    EXPECT_EQ(list.tonePhase, 0.0f);
    EXPECT_EQ(list.toneCycles, 0);
}

TEST(EngineTargetList, ResetClearsTheSideItIsAskedFor)
{
    const struct {
        bool current, committed;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        TestDevice device;
        EngineTargetList list(2);
        list.buildRecords();
        EngineTargetRecord& target = list.target(5);
        DeviceSlot& slot = target.deviceSlot;
        slot.enabled.set(true);
        slot.sampleRate.set(48000);
        slot.deviceNumber.set(3);
        slot.kindCode.set(1);
        slot.leftChannel.set(2);
        slot.rightChannel.set(3);
        slot.leftGain = 0.5f;
        slot.device = &device;
        slot.open = true;
        slot.setStatusText("Device in use");
        target.channelsValid = false;
        target.claimed = true;
        target.releasePending = true;
        target.releaseFadeSinceMs = 5;
        target.streamStatus.set(0.2f);

        list.resetRecords(c.current, c.committed);

        EXPECT_FALSE(target.claimed);
        EXPECT_FALSE(target.releasePending);
        EXPECT_EQ(slot.open.load(), !c.current);
        EXPECT_EQ(slot.deviceNow() == nullptr, c.current);
        EXPECT_EQ(slot.enabled.current(), !c.current);
        EXPECT_EQ(slot.sampleRate.current(), c.current ? -1 : 48000);
        EXPECT_EQ(slot.kindCode.current(), c.current ? 0 : 1);
        EXPECT_EQ(slot.leftChannel.current(), c.current ? -1 : 2);
        EXPECT_EQ(slot.leftGain, c.current ? 1.0f : 0.5f);
        EXPECT_EQ(target.channelsValid, c.current);
        EXPECT_EQ(target.releaseFadeSinceMs, c.current ? -1 : 5);
        EXPECT_EQ(slot.enabled.committed(), !c.committed);
        EXPECT_EQ(slot.deviceNumber.committed(), c.committed ? -1 : 3);
        EXPECT_EQ(slot.rightChannel.committed(), c.committed ? -1 : 3);
        EXPECT_EQ(slot.ownTextEmpty(), c.current || c.committed);
        EXPECT_EQ(target.streamStatus.current(), c.current ? 0.0f : 0.2f);
        EXPECT_EQ(target.streamStatus.committed(), c.committed ? 0.0f : 0.2f);
    }
}

// The reset reaches the first eight records; the buffer time of both sides goes to 0.0 in every
// record of the list, also in one beyond the eight.
TEST(EngineTargetList, ResetTouchesEightRecordsButTheBufferTimeOfAll)
{
    EngineTargetList list(3);
    list.buildRecords();
    engine_add_target_record(list.records(), list.slotIndex, kRecordsPerSlot);
    EngineTargetRecord& ninth = list.target(kRecordsPerSlot);
    for (int i = 0; i <= kRecordsPerSlot; ++i) {
        EngineTargetRecord& target = list.target(i);
        target.claimed = true;
        target.channelsValid = false;
        target.deviceSlot.enabled.set(true);
        target.streamStatus.set(0.3f);
    }
    list.resetRecords(true, true);
    for (int i = 0; i < kRecordsPerSlot; ++i) {
        EXPECT_FALSE(list.target(i).claimed) << i;
        EXPECT_TRUE(list.target(i).channelsValid) << i;
        EXPECT_FALSE(list.target(i).deviceSlot.enabled.committed()) << i;
    }
    EXPECT_TRUE(ninth.claimed);
    EXPECT_FALSE(ninth.channelsValid);
    EXPECT_TRUE(ninth.deviceSlot.enabled.current());
    EXPECT_TRUE(ninth.deviceSlot.enabled.committed());
    for (int i = 0; i <= kRecordsPerSlot; ++i) {
        EXPECT_EQ(list.target(i).streamStatus.current(), 0.0f) << i;
        EXPECT_EQ(list.target(i).streamStatus.committed(), 0.0f) << i;
    }
}

TEST(EngineInputList, ResettingTheValuesInEffectClearsGainsAndLinks)
{
    EngineInputList list(0);
    list.buildRecords();
    EngineInputList other(1);
    other.buildRecords();
    // A record beyond the eight is not the reset's.
    engine_add_instance_record(list.records(), list.ioSlot, kRecordsPerSlot);
    for (const int i : {2, kRecordsPerSlot}) {
        list.record(i).link = &other;
        list.record(i).deviceSlot.rightGain = 3.0f;
        list.record(i).lastAvailable = 500;
    }
    list.resetRecords(true, false);
    EXPECT_EQ(list.record(2).link, nullptr);
    EXPECT_EQ(list.record(2).deviceSlot.rightGain, 1.0f);
    EXPECT_EQ(list.record(2).lastAvailable.load(), -1) << "a reset availability is spent";
    EXPECT_TRUE(list.record(2).valuesReset);
    EXPECT_FALSE(list.record(kRecordsPerSlot).valuesReset);
    EXPECT_EQ(list.record(kRecordsPerSlot).link, &other);
    EXPECT_EQ(list.record(kRecordsPerSlot).deviceSlot.rightGain, 3.0f);
}

TEST(EngineTargetRecord, AClaimNamesTheHolderOfEveryTakenChannel)
{
    TestDevice device;
    EngineTargetList normal(2);
    normal.buildRecords();
    EngineTargetList fm(4);
    fm.buildRecords();
    auto request = [&](EngineTargetRecord& target, int left, int right) {
        target.deviceSlot.device = &device;
        target.deviceSlot.leftChannel.set(left);
        target.deviceSlot.rightChannel.set(right);
        target.deviceSlot.sampleRate.set(48000);
    };
    request(normal.target(0), 0, 1);
    ASSERT_TRUE(normal.target(0).claimChannels(0));
    EXPECT_EQ(device.channels[1].committed(), (ChannelAssignment {0, 2, 0}));
    EXPECT_TRUE(normal.target(0).applyPending);

    request(fm.target(3), 1, 0);
    EXPECT_FALSE(fm.target(3).claimChannels(0));
    EXPECT_TRUE(fm.target(3).deviceSlot.channelConflict);
    EXPECT_EQ(statusText(fm.target(3).deviceSlot),
              "Channel 2 already in use in instance 1, target 2-0, channel 1 in instance 1, target 2-0");

    // Claiming again what the record holds itself is no conflict; releasing frees the channels,
    // also before a channel sync has made the claim current.
    EXPECT_TRUE(normal.target(0).claimChannels(0));
    EXPECT_TRUE(normal.target(0).releaseChannels(0));
    EXPECT_EQ(device.channels[0].committed(), ChannelAssignment::unassigned());
    EXPECT_TRUE(fm.target(3).claimChannels(0));
}

// A spare ring a device callback may still be reading (its pass began before the other ring was
// bound) is set up only once that pass has ended; until then the set-up stays pending.
TEST(EngineTargetRecord, ASpareRingIsSetUpOnlyAfterACallbacksPassUnderWay)
{
    TestDevice device;
    device.openFlag.set(true);
    device.sampleRate = 48000;
    device.callbackActive = true;
    EngineTargetList list(2);
    list.buildRecords();
    EngineTargetRecord& target = list.target(0);
    target.deviceSlot.device = &device;
    target.deviceSlot.open = true;
    target.deviceSlot.leftChannel.set(0);
    target.deviceSlot.rightChannel.set(-1);
    target.deviceSlot.sampleRate.set(48000);
    target.streams[0].size = 1024;
    ASSERT_TRUE(target.claimChannels(0));
    device.beginReadPass();
    EXPECT_FALSE(target.applyStream());
    EXPECT_TRUE(target.applyPending);
    EXPECT_EQ(device.rings[0].load(), nullptr);
    EXPECT_TRUE(target.streams[0].samples[0].empty()) << "nothing of the ring was touched";
    device.endReadPass();
    EXPECT_TRUE(target.applyStream());
    EXPECT_FALSE(target.applyPending);
    EXPECT_EQ(device.rings[0].load(), &target.streams[0]);
}

// A target of a list on a running device, claiming channel 0 (and one more channel, unused),
// whose two rings are sized for the base bank's set-up.
struct AppliedTarget {
    TestDevice device;
    TestDevice other;
    EngineTargetList list {2};
    EngineTargetRecord* target = nullptr;

    AppliedTarget()
    {
        for (TestDevice* d : {&device, &other}) {
            d->openFlag.set(true);
            d->sampleRate = 48000;
            d->callbackActive = true;
        }
        list.buildRecords();
        target = &list.target(0);
        target->deviceSlot.open = true;
        target->deviceSlot.leftChannel.set(0);
        target->deviceSlot.rightChannel.set(-1);
        target->deviceSlot.sampleRate.set(48000);
        target->streams[0].size = 1024;
        target->streams[1].size = 1024;
    }
    // Claims on the device and applies the list: the target's spare ring is set up and selected.
    void applyOn(TestDevice& on)
    {
        target->deviceSlot.device = &on;
        ASSERT_TRUE(target->claimChannels(0));
        list.applyRecords();
        ASSERT_FALSE(target->applyPending);
    }
    static bool holdsBuffers(const OutputRing& ring) { return !ring.samples[0].empty() || !ring.samples[1].empty(); }
};

// After the applies the list gives back the buffers of the ring a target no longer selects,
// unless a device callback may still read that ring: one still bound to a channel, or one last
// set up for another device.
TEST(EngineTargetList, TheAppliesGiveBackTheBuffersOfTheRingsNoLongerSelected)
{
    enum Keep { kNothing, kBound, kOtherDevice };
    const struct {
        Keep keep;
        bool released;
    } cases[] = {{kNothing, true}, {kBound, false}, {kOtherDevice, false}};
    for (const auto& c : cases) {
        AppliedTarget fixture;
        EngineTargetRecord& target = *fixture.target;
        if (c.keep == kOtherDevice) {
            fixture.applyOn(fixture.other);
            ASSERT_TRUE(target.releaseChannels(0));
        } else {
            fixture.applyOn(fixture.device);
        }
        ASSERT_EQ(target.streamSelector.load(), 0);
        ASSERT_TRUE(AppliedTarget::holdsBuffers(target.streams[0]));
        if (c.keep == kBound)
            fixture.device.bindRing(5, &target.streams[0], 0);
        fixture.applyOn(fixture.device);
        EXPECT_EQ(target.streamSelector.load(), 1) << c.keep;
        EXPECT_EQ(fixture.device.rings[0].load(), &target.streams[1]) << c.keep;
        EXPECT_TRUE(AppliedTarget::holdsBuffers(target.streams[1])) << c.keep;
        EXPECT_EQ(AppliedTarget::holdsBuffers(target.streams[0]), !c.released) << c.keep;
    }
}

// The buffers of a ring whose device is in a read pass stay until a release after the pass; with
// includeSelected the unbound ring in use goes as well, and the target then selects none.
TEST(EngineTargetList, ABufferReleaseIsPutOffDuringAReadPassAndMayTakeTheRingInUse)
{
    AppliedTarget fixture;
    EngineTargetRecord& target = *fixture.target;
    fixture.applyOn(fixture.device);
    fixture.applyOn(fixture.device);
    ASSERT_TRUE(AppliedTarget::holdsBuffers(target.streams[1]));
    target.streams[0].samples[0].prepare(16);
    fixture.device.beginReadPass();
    fixture.list.releaseBuffers(false);
    EXPECT_TRUE(AppliedTarget::holdsBuffers(target.streams[0])) << "read pass under way";
    fixture.device.endReadPass();
    fixture.list.releaseBuffers(false);
    EXPECT_FALSE(AppliedTarget::holdsBuffers(target.streams[0]));
    EXPECT_TRUE(AppliedTarget::holdsBuffers(target.streams[1])) << "the ring in use is kept";

    fixture.list.releaseBuffers(true);
    EXPECT_TRUE(AppliedTarget::holdsBuffers(target.streams[1])) << "still bound";
    EXPECT_TRUE(target.releaseChannels(0));
    fixture.list.releaseBuffers(true);
    EXPECT_FALSE(AppliedTarget::holdsBuffers(target.streams[1]));
    EXPECT_EQ(target.streamSelector.load(), -1);
}

TEST(EngineTargetRecord, ARateOtherThanTheOpenDevicesIsRefused)
{
    TestDevice device;
    device.openFlag.set(true);
    device.sampleRate = 44100;
    EngineTargetList list(5);
    list.buildRecords();
    DeviceSlot& slot = list.target(0).deviceSlot;
    slot.device = &device;
    slot.sampleRate.set(48000);
    slot.leftChannel.set(0);
    EXPECT_FALSE(list.target(0).claimChannels(0));
    EXPECT_TRUE(slot.rateConflict);
    EXPECT_EQ(statusText(slot), "Can't set sample rate to 48.0 kHz, device already open at 44.1 kHz");
}

TEST(EngineTargetRecord, ADeviceRestartingAtTheRateIsNoConflict)
{
    TestDevice device;
    device.openFlag.set(true);
    device.sampleRate = 44100;
    device.restartFlag.setCommitted(true);
    device.requestedRate = 48000;
    EngineTargetList list(5);
    list.buildRecords();
    DeviceSlot& slot = list.target(0).deviceSlot;
    slot.device = &device;
    slot.sampleRate.set(48000);
    slot.leftChannel.set(0);
    EXPECT_TRUE(list.target(0).claimChannels(0));
    EXPECT_FALSE(slot.rateConflict);
    EXPECT_EQ(statusText(slot), "");

    // A restart at yet another rate leaves the conflict.
    EXPECT_TRUE(list.target(0).releaseChannels(0));
    device.requestedRate = 32000;
    EXPECT_FALSE(list.target(0).claimChannels(0));
    EXPECT_TRUE(slot.rateConflict);
}

TEST(EngineInputRecord, ClaimsCountTheUsersOfEveryInputChannel)
{
    TestDevice device;
    EngineInputList first(0);
    first.buildRecords();
    EngineInputList second(1);
    second.buildRecords();
    for (EngineInputList* list : {&first, &second}) {
        DeviceSlot& slot = list->record(0).deviceSlot;
        slot.device = &device;
        slot.leftChannel.set(0);
        slot.rightChannel.set(1);
        ASSERT_TRUE(list->record(0).claimChannels(0));
    }
    EXPECT_EQ(device.channelValues[0].committed(), 2);
    EXPECT_TRUE(first.record(0).releaseChannels(0));
    EXPECT_EQ(device.channelValues[0].committed(), 1);
    EXPECT_FALSE(first.record(0).releaseChannels(0)); // nothing held any more
    EXPECT_EQ(device.channelValues[1].committed(), 1);
}

// Both list kinds: eight appends into reserved room, then a ninth that makes the array grow.
template <typename List, typename Append>
void checkAppends(List& list, int32_t slot, Append append)
{
    auto& records = list.records();
    records.reserve(kRecordsPerSlot);
    const auto* storage = records.data();
    for (int32_t position = 0; position < kRecordsPerSlot; ++position)
        append(records, slot, position);
    EXPECT_EQ(records.data(), storage) << "eight appends into room for eight do not grow the array";
    for (int32_t position = 0; position < kRecordsPerSlot; ++position) {
        const RouteRecord& record = records[position];
        EXPECT_EQ(record.slotIndex, slot);
        EXPECT_EQ(record.position, position);
        EXPECT_EQ(record.slotIndexCopy, slot);
        EXPECT_EQ(record.positionCopy, position);
        EXPECT_EQ(record.claimedChannels[0], -1);
        EXPECT_EQ(record.claimedChannels[1], -1);
        EXPECT_TRUE(record.channelsValid);
        EXPECT_EQ(record.reopenState, 0);
    }
    // A record whose every base value differs from its start value: after the growth its copy
    // holds them all, and its selection is a copy of its own.
    RouteRecord& before = records[3];
    before.channelsValid = false;
    before.deviceSlot.sampleRate.set(44100);
    before.deviceSlot.leftChannel.setCurrent(2);
    before.deviceSlot.leftChannel.setCommitted(3);
    before.deviceSlot.open = true;
    before.deviceSlot.setStatusText("busy");
    before.claimedChannels[0] = 4;
    before.claimedChannels[1] = 5;
    before.claimed = true;
    before.releasePending = true;
    before.reopenState = 2;
    const void* oldSelection = &before.deviceSlot;
    const int64_t oldStamp = before.deviceSlot.createdAt;
    append(records, slot, kRecordsPerSlot);
    ASSERT_EQ(records.size(), std::size_t(kRecordsPerSlot + 1));
    EXPECT_NE(records.data(), storage) << "the ninth append grows the array";
    for (int32_t position = 0; position < kRecordsPerSlot; ++position) {
        EXPECT_EQ(records[position].position, position);
        EXPECT_EQ(records[position].slotIndexCopy, slot);
    }
    const RouteRecord& after = records[3];
    EXPECT_NE(static_cast<const void*>(&after.deviceSlot), oldSelection);
    EXPECT_FALSE(after.channelsValid);
    EXPECT_EQ(after.deviceSlot.sampleRate.current(), 44100);
    EXPECT_EQ(after.deviceSlot.sampleRate.committed(), 44100);
    EXPECT_EQ(after.deviceSlot.leftChannel.current(), 2);
    EXPECT_EQ(after.deviceSlot.leftChannel.committed(), 3);
    EXPECT_TRUE(after.deviceSlot.open.load());
    EXPECT_EQ(after.deviceSlot.ownText(), "busy");
    EXPECT_EQ(after.deviceSlot.createdAt, oldStamp);
    EXPECT_EQ(after.claimedChannels[0], 4);
    EXPECT_EQ(after.claimedChannels[1], 5);
    EXPECT_TRUE(after.claimed);
    EXPECT_FALSE(after.reopening);
    EXPECT_TRUE(after.releasePending);
    EXPECT_EQ(after.reopenState, 2);
}

TEST(RecordAppend, RecordsAppendInOrderWithTheirStartValuesAndAreCopiedWhenTheArrayGrows)
{
    EngineInputList inputs(1);
    checkAppends(inputs, 1, engine_add_instance_record);
    const EngineInputRecord& input = inputs.record(2);
    EXPECT_EQ(input.lastAvailable.load(), 0);
    EXPECT_TRUE(input.clockSubstitute);
    EXPECT_FALSE(input.valuesReset);
    EXPECT_EQ(input.link, nullptr);
    for (int32_t value : input.builtValues)
        EXPECT_EQ(value, 0);
    // The record's own part lies in the order it is built: the availability, the substitute-clock
    // flag, the reset flag, the four values, then the link.
    const std::vector<const void*> own = {&input.reopenState, &input.lastAvailable, &input.clockSubstitute,
                                          &input.valuesReset, &input.builtValues, &input.link};
    for (size_t i = 1; i < own.size(); ++i)
        EXPECT_LT(own[i - 1], own[i]) << "input record field " << i;

    EngineTargetList targets(3);
    checkAppends(targets, 3, engine_add_target_record);
    EngineTargetRecord& target = targets.target(2);
    EXPECT_EQ(target.streamSelector.load(), -1);
    EXPECT_EQ(target.streamStatus.current(), 0.0f);
    EXPECT_EQ(target.streamStatus.committed(), 0.0f);
    EXPECT_FALSE(target.applyPending);
    for (const OutputRing& ring : target.streams) {
        EXPECT_EQ(ring.channel[0], -1);
        EXPECT_EQ(ring.channel[1], -1);
        EXPECT_FALSE(ring.spaceEvent.isSet());
        EXPECT_FALSE(ring.dataEvent.isSet());
    }
    // The target's own part lies in the order it is built: the two stream entries, the stream
    // selector, the stream status and the apply-pending flag, then the output code's additions.
    const std::vector<const void*> ownTarget = {&target.reopenState,  &target.streams[0],   &target.streams[1],
                                                &target.streamSelector, &target.streamStatus, &target.applyPending,
                                                &target.restart,        &target.requestedRate};
    for (size_t i = 1; i < ownTarget.size(); ++i)
        EXPECT_LT(ownTarget[i - 1], ownTarget[i]) << "target record field " << i;
}

// The kinds' own parts come through a growth as they were: an input record's values and link, a
// target's selector, status, flags and stream entries, whose buffers are copies of their own and
// whose events are new.
TEST(RecordAppend, EachKindsOwnPartIsCopiedWhenTheArrayGrows)
{
    EngineInputList other(1);
    EngineInputList inputs(0);
    inputs.buildRecords();
    EngineInputRecord& input = inputs.record(5);
    input.lastAvailable = 500;
    input.clockSubstitute = false;
    input.valuesReset = true;
    input.builtValues[2] = 7;
    input.link = &other;
    engine_add_instance_record(inputs.records(), inputs.ioSlot, kRecordsPerSlot);
    const EngineInputRecord& inputCopy = inputs.record(5);
    EXPECT_EQ(inputCopy.lastAvailable.load(), 500);
    EXPECT_FALSE(inputCopy.clockSubstitute);
    EXPECT_TRUE(inputCopy.valuesReset);
    EXPECT_EQ(inputCopy.builtValues[2], 7);
    EXPECT_EQ(inputCopy.link, &other);

    EngineTargetList targets(2);
    targets.buildRecords();
    EngineTargetRecord& target = targets.target(6);
    target.streamSelector = 1;
    target.streamStatus.setCurrent(-1.0f);
    target.streamStatus.setCommitted(0.2f);
    target.applyPending = true;
    target.restart = true;
    target.requestedRate = -2.0f;
    target.waitForDevice = true;
    target.releaseFadeSinceMs = 1234;
    OutputRing& ring = target.streams[1];
    ring.size = 16;
    ring.writePos = 9;
    ring.channel[0] = 3;
    ASSERT_TRUE(ring.samples[0].prepare(16));
    ring.samples[0].data()[5] = 0.5f;
    const float* oldSamples = ring.samples[0].data();
    ring.spaceEvent.set();
    engine_add_target_record(targets.records(), targets.slotIndex, kRecordsPerSlot);
    const EngineTargetRecord& copy = targets.target(6);
    EXPECT_EQ(copy.streamSelector.load(), 1);
    EXPECT_EQ(copy.streamStatus.current(), -1.0f);
    EXPECT_EQ(copy.streamStatus.committed(), 0.2f);
    EXPECT_TRUE(copy.applyPending);
    EXPECT_TRUE(copy.restart);
    EXPECT_EQ(copy.requestedRate, -2.0f);
    EXPECT_TRUE(copy.waitForDevice);
    EXPECT_EQ(copy.releaseFadeSinceMs, 1234);
    const OutputRing& ringCopy = copy.streams[1];
    EXPECT_EQ(ringCopy.size, 16);
    EXPECT_EQ(ringCopy.writePos.load(), 9);
    EXPECT_EQ(ringCopy.channel[0], 3);
    EXPECT_EQ(ringCopy.channel[1], -1);
    ASSERT_EQ(ringCopy.samples[0].capacity(), 16u);
    EXPECT_NE(ringCopy.samples[0].data(), oldSamples) << "a buffer of its own";
    EXPECT_EQ(ringCopy.samples[0].data()[5], 0.5f);
    EXPECT_TRUE(ringCopy.samples[1].empty());
    EXPECT_FALSE(ringCopy.spaceEvent.isSet()) << "the copy's events are its own";
    EXPECT_FALSE(ringCopy.dataEvent.isSet());
}

TEST(RecordAppend, BuildingAListGivesItEightRecordsWithTheFirstSelectionMarked)
{
    EngineInputList inputs(0);
    EngineTargetList targets(5);
    EXPECT_TRUE(inputs.records().empty());
    EXPECT_TRUE(targets.records().empty());
    inputs.buildRecords();
    targets.buildRecords();
    ASSERT_EQ(inputs.records().size(), std::size_t(kRecordsPerSlot));
    ASSERT_EQ(targets.records().size(), std::size_t(kRecordsPerSlot));
    for (int i = 0; i < kRecordsPerSlot; ++i) {
        EXPECT_EQ(inputs.record(i).position, i);
        EXPECT_EQ(targets.target(i).position, i);
        EXPECT_EQ(inputs.record(i).deviceSlot.primary, i == 0);
        EXPECT_EQ(targets.target(i).deviceSlot.primary, i == 0);
    }
}
