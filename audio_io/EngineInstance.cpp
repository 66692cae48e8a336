#include "audio_io/EngineInstance.h"

#include "core/MessageChannel.h"
#include "core/StageGuard.h"
#include "audio_io/AsioDevice.h"
#include "audio_io/DeviceInput.h"
#include "audio_io/EngineInputList.h"
#include "audio_io/EngineRunner.h"
#include "audio_io/EngineTargetList.h"
#include "audio_io/InputBlockSink.h"
#include "audio_io/OutputChannelBank.h"
#include "audio_io/ProcessorLink.h"
#include "audio_io/RunnerAttach.h"
#include "audio_io/SoundCardEngine.h"
#include "platform/PerfCounter.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// The stage under which a failed attach is reported.
constexpr const char* kAttachStage = "Attaching the instance to the sound card engine";
// Drain of the runner's ring after a flush: waits of 250 ms, at most 20 that time out.
constexpr int kDrainWaitMs = 250;
constexpr int kDrainTimeouts = 20;
// How long an output's release waits for its fade-out at most (a device that stalls meanwhile).
constexpr int64_t kReleaseFadeWaitMs = 1000;

} // namespace

namespace {

// The capture side of a record's device, or null.
DeviceInput* captureOf(const DeviceSlot& slot)
{
    SoundCardDevice* device = slot.deviceNow();
    return device != nullptr ? device->capturePart() : nullptr;
}

// Visits every record of both input lists: (list, record, record index).
template <class Visit>
void forEachInputRecord(EngineInstance& instance, Visit visit)
{
    for (int j = kSlotInput; j <= kSlotInput2; ++j)
        if (EngineInputList* list = instance.inputList(j); list != nullptr)
            for (int i = 0; i < kRecordsPerSlot; ++i)
                visit(*list, list->record(i), i);
}

} // namespace

EngineSlot* EngineInstance::slotForKind(int kind)
{
    const int slot = slotIndexForKind(kind);
    return slot >= 0 ? &slots[slot] : nullptr;
}

const EngineSlot* EngineInstance::slotForKind(int kind) const
{
    const int slot = slotIndexForKind(kind);
    return slot >= 0 ? &slots[slot] : nullptr;
}

EngineInputList* EngineInstance::inputList(int slot)
{
    EngineRecordList* list = slots[slot].list.get();
    return list != nullptr ? list->asInputList() : nullptr;
}

EngineTargetList* EngineInstance::targetList(int slot)
{
    EngineRecordList* list = slots[slot].list.get();
    return list != nullptr ? list->asTargetList() : nullptr;
}

void EngineInstance::setRunner(EngineRunner* served)
{
    runner = served;
    handover.runner = served;
}

InputBlockSink* EngineInstance::sink() const
{
    return runner;
}

ProcessorLink* EngineInstance::processor() const
{
    return runner;
}

bool EngineInstance::attachRunner(EngineRunner* served, bool withGui, InstanceStartInfo* start)
{
    // Nothing to attach: the record is left as it is rather than reset for a runner that is not
    // there.
    if (served == nullptr)
        return false;
    RunnerAttach& attach = *served;
    state.store(kDisabled, std::memory_order_release);
    setRunner(nullptr);
    inputRestartPending.store(false, std::memory_order_release);
    asioSettings.driver.set(-1);
    asioSettings.blockSize.set(-1);
    // The service step's five flags, its three values and its three flags after them start
    // afresh with every attach.
    input2Mixed = false;
    input2Backup = false;
    for (bool& flag : serviceFlags)
        flag = false;
    serviceValue = 0;
    startedAt = 0;
    serviceCount = 0;
    flushPending = false;
    flushNow = false;
    resyncPending = false;
    handover.primed = false;
    state.store(kIdle, std::memory_order_release);
    inputRestartPending.store(false, std::memory_order_release);

    // A start that fails with an exception (a list whose records cannot be built, a runner without
    // a processor) is caught here, named on standard error and answered with false, instead of
    // leaving the attach as an exception nobody catches: the road then stops and says so, where
    // the operator would otherwise be left with a crash or a start that looks as if it had
    // succeeded. The record stays idle without runner, so a later attach starts from a clean
    // state. A list whose allocation yields nothing is no such failure: the slot keeps no list,
    // the attach goes on (every engine step passes over a slot without a list) and a later attach
    // tries again.
    bool attached = false;
    run_stage(kAttachStage, [&] {
        for (int i = 0; i < kIoSlotCount; ++i) {
            EngineSlot& slot = slots[i];
            slot.targetKindFlag = false;
            slot.targetDevice = nullptr;
            slot.targetsReady = false;
            slot.targetChannels[0] = -1;
            slot.targetChannels[1] = -1;
            slot.ready.store(false, std::memory_order_release);
            if (slot.list == nullptr) {
                if (i < 2) {
                    std::unique_ptr<EngineInputList> list(new (std::nothrow) EngineInputList(i));
                    if (list != nullptr) {
                        list->buildRecords();
                        slot.list = std::move(list);
                    }
                } else {
                    std::unique_ptr<EngineTargetList> list(new (std::nothrow) EngineTargetList(i));
                    if (list != nullptr) {
                        list->buildRecords();
                        slot.list = std::move(list);
                    }
                }
            }
        }
        setRunner(served);
        resyncPending = false;
        if (!attach.startRunner(withGui, start))
            throw std::runtime_error("the runner started without a processing instance");
        lastTargetValues = attach.audioInputPlacement();

        const int rate = attach.sampleRate();
        attach.prepareBlock(float(rate));
        attach.requestReconfigure();
        std::vector<float> preroll(2 * kMaxBlockFrames, 0.0f);
        const int64_t factor = rate <= 48000 ? 1 : (rate <= 96000 ? 2 : 4);
        const int32_t blocks = int32_t(factor * attach.chainSlotsB() * attach.baseHop() / kMaxBlockFrames);
        for (int32_t b = 0; b < blocks; ++b) {
            attach.addFramesInFlight(false, kMaxBlockFrames);
            attach.processBlock(preroll.data(), kMaxBlockFrames, rate);
        }
        if (attach.lowLatencyConfigured()) {
            const int32_t values = attach.chainSlotsA() * 256;
            attach.addFramesInFlight(true, values);
            for (int32_t k = 0; k < values; ++k)
                attach.feedFrameworkA(float(rate), k == 0);
        }
        attached = true;
    });
    if (!attached) {
        setRunner(nullptr);
        lastTargetValues = {};
        return false;
    }
    handover.primed = true;
    state.store(kStartRequested, std::memory_order_release);
    return true;
}

void EngineInstance::beginRunning()
{
    for (EngineSlot& slot : slots) {
        if (slot.list != nullptr)
            slot.list->resetRecords(true, false);
        slot.resetValues(true, false);
        slot.restartPending = true;
    }
}

bool EngineInstance::recordServed(RouteRecord& record, bool isInput) const
{
    SoundCardDevice* device = record.deviceSlot.deviceNow();
    if (device == nullptr || !device->runs())
        return false;
    for (const int32_t channel : record.claimedChannels) {
        if (channel < 0)
            continue;
        if (isInput) {
            const DeviceInput* input = device->capturePart();
            if (input == nullptr || !input->channelFlags[channel].load(std::memory_order_acquire))
                return false;
        } else {
            const OutputChannelBank* bank = device->streamTable();
            if (bank == nullptr || !bank->channelInStream[channel].load(std::memory_order_acquire))
                return false;
        }
    }
    return true;
}

bool EngineInstance::roadUses(const SoundCardDevice* device)
{
    for (int s = 0; s < kIoSlotCount; ++s) {
        EngineRecordList* list = slots[s].list.get();
        if (s == kSlotInput2 || list == nullptr)
            continue;
        for (int i = 0; i < kRecordsPerSlot; ++i)
            if (list->recordAt(i).deviceSlot.deviceNow() == device)
                return true;
    }
    return false;
}

void EngineInstance::serviceRecord(SoundCardEngine& engine, RouteRecord& record, bool isInput)
{
    DeviceSlot& slot = record.deviceSlot;
    EngineInputRecord* inputRecord = isInput ? static_cast<EngineInputRecord*>(&record) : nullptr;

    EngineTargetRecord* target = isInput ? nullptr : static_cast<EngineTargetRecord*>(&record);
    // A release that began its fade-out ends it, whatever the request says meanwhile.
    const bool releasing = target != nullptr && target->releaseFadeSinceMs >= 0;
    if (slot.requestChanged() || record.releasePending || releasing) {
        if (target != nullptr && fadesOutBeforeRelease(*target)) {
            // The channels are let go once the fade-out has played; until then the release is
            // pending, and taking the instance out of service carries it out at once.
            record.releasePending = true;
            return;
        }
        SoundCardDevice* previous = slot.deviceNow();
        record.releaseChannels(instanceNumber);
        slot.open.store(false, std::memory_order_release);
        slot.device.store(nullptr, std::memory_order_release);
        slot.setStatusText({});
        record.channelsValid = true;
        record.releasePending = false;
        slot.applyRequest();
        // Only the main input's blocks fill the runner's ring: a new device there drops what the
        // old one queued, and the outputs start again after the flush. Input 2 (independent, added
        // or the backup) changes without interrupting the road.
        if (previous != nullptr && isInput && record.slotIndex == kSlotInput)
            inputRestartPending.store(true, std::memory_order_release);
    }
    if (!slot.enabled.current()) {
        slot.open.store(false, std::memory_order_release);
        return;
    }

    SoundCardDevice* device = slot.deviceNow();
    if (device == nullptr) {
        const bool asio = slot.kindCode.current() == DeviceSlot::kKindAsio;
        if (!asio && slot.deviceNumber.current() < 0) {
            // Nothing chosen is no failure: no warning tone, no substitute clock, nothing processed.
            if (slot.ownTextEmpty())
                slot.setStatusText(EngineInstance::kNoDeviceText);
            if (inputRecord != nullptr)
                inputRecord->clockSubstitute = false;
            return;
        }
        device = engine.deviceForSlot(slot);
        if (device == nullptr) {
            if (slot.ownTextEmpty())
                slot.setStatusText(EngineInstance::kNoDeviceText);
            return;
        }
        slot.device.store(device, std::memory_order_release);
        if (inputRecord != nullptr)
            inputRecord->clockSubstitute = true;
    }

    if (!record.claimed) {
        // The claim cycle runs only while channelsValid is set: a selection whose check failed
        // waits for a new request (above) or a reset of the values in effect.
        if (!record.channelsValid || !record.checkChannels())
            return;
        if (!record.claimChannels(instanceNumber))
            return;
        slot.setStatusText({});
        if (!device->openFlag.current())
            device->requestedRate.store(slot.sampleRate.current(), std::memory_order_release);
        device->openFlag.setCommitted(true);
        if (device->openFlag.current()) {
            // A device that runs takes new channels of its open streams at once; channels beyond
            // them need its streams opened again.
            bool carried = true;
            for (const int32_t channel : record.claimedChannels) {
                if (channel < 0)
                    continue;
                if (isInput) {
                    DeviceInput* input = device->capturePart();
                    carried = carried && input != nullptr && input->channelFlags[channel].load(std::memory_order_acquire);
                } else {
                    OutputChannelBank* bank = device->streamTable();
                    carried = carried && bank != nullptr && bank->channelInStream[channel].load(std::memory_order_acquire);
                }
            }
            if (carried) {
                device->syncChannelValues();
            } else {
                device->restartFlag.setCommitted(true);
                // Input 2 alone cannot avoid this reopen; the listener hears the road on the card
                // break off, so it is said.
                if (record.slotIndex == kSlotInput2 && roadUses(device))
                    MessageChannel::process().postNotice(kInput2ReopenText);
            }
        }
    }
    const bool served = recordServed(record, isInput);
    slot.open.store(served, std::memory_order_release);
}

bool EngineInstance::fadesOutBeforeRelease(EngineTargetRecord& target)
{
    SoundCardDevice* device = target.deviceSlot.deviceNow();
    OutputChannelBank* bank = device != nullptr && device->asStreamDevice() != nullptr ? device->streamTable() : nullptr;
    const auto playing = [&](int32_t channel) {
        return channel >= 0 && channel < kDeviceChannels && bank->rings[channel].load(std::memory_order_acquire) != nullptr
               && !bank->channelFadedOut(channel);
    };
    const bool plays = target.claimed && bank != nullptr && device->runs() && !bank->fadedOut()
                       && bank->callbackActive.load(std::memory_order_acquire)
                       && (playing(target.claimedChannels[0]) || playing(target.claimedChannels[1]));
    const int64_t now = processClockMs();
    if (plays && target.releaseFadeSinceMs < 0) {
        const int32_t rate = device->sampleRate.load(std::memory_order_acquire);
        const auto frames = int32_t(float(rate > 0 ? rate : 48000) * OutputChannelBank::kFadeOutSeconds);
        for (const int32_t channel : target.claimedChannels)
            bank->beginChannelFadeOut(channel, frames);
        target.releaseFadeSinceMs = now;
        return true;
    }
    if (plays && now - target.releaseFadeSinceMs < kReleaseFadeWaitMs)
        return true;
    target.releaseFadeSinceMs = -1;
    return false;
}

void EngineInstance::applyInput2Routing()
{
    EngineInputList* input = inputList(kSlotInput);
    EngineInputList* input2 = inputList(kSlotInput2);
    if (input == nullptr || input2 == nullptr || processor() == nullptr)
        return;
    const bool add = processor()->addToInput1();
    const bool asBackup = processor()->addToInput1AsBackup();
    input2Mixed = add && !asBackup;
    input2Backup = asBackup;

    int holder = -1;
    for (int i = 0; i < kRecordsPerSlot; ++i)
        if (input->record(i).link == input2)
            holder = i;
    if (input2Mixed && holder < 0) {
        for (int i = 0; i < kRecordsPerSlot; ++i)
            if (input->record(i).link == nullptr) {
                input->record(i).link = input2;
                break;
            }
    } else if (!input2Mixed && holder >= 0) {
        input->record(holder).link = nullptr;
    }

    InputBackup& backup = input->backup;
    if (asBackup) {
        backup.backupList = input2;
    } else if (backup.backupList != nullptr) {
        backup.backupList = nullptr;
        backup.silenceTimer = 0.0f;
    }
    if (backup.backupList == nullptr)
        backup.silenceTimer = 0.0f;
    backup.silenceThreshold = 32768.0f * processor()->backupLevel();
    backup.fadeInSeconds = processor()->backupFadeInSeconds();
    backup.fadeOutSeconds = processor()->backupFadeOutSeconds();
    backup.silenceSeconds = processor()->backupSeconds();
}

void EngineInstance::deviceStep(SoundCardEngine& engine)
{
    for (int s = 0; s < kIoSlotCount; ++s) {
        EngineSlot& slot = slots[s];
        if (slot.list == nullptr)
            continue;
        const bool isInput = s < 2;
        for (int i = 0; i < kRecordsPerSlot; ++i) {
            serviceRecord(engine, slot.list->recordAt(i), isInput);
        }
        RouteRecord& first = slot.list->recordAt(0);
        // An output switched back on starts as after a restart: from silence, fading in. This
        // mends a burst on air: its rings still held what it played before it went off, and the
        // first periods played that stale audio at full level before the new blocks arrived.
        if (!isInput && !slot.enabled.current() && first.deviceSlot.enabled.current())
            slot.restartPending = true;
        slot.enabled.setCurrent(first.deviceSlot.enabled.current());
        slot.applyValues();
        if (slot.enabled.current()) {
            // Record 0 is enabled here (the slot follows it), so the check over the enabled
            // records finds it open first when it is.
            slot.ready.store(slot.list->anyRecordOpen(true), std::memory_order_release);
        } else {
            // Mend of a fault: a slot that is switched off is not ready, as the flag says that the
            // slot's input or output runs. Its records have let their devices go; left as it was,
            // the flag of an I/O switched off while it ran would stay set, and ioServed, which the
            // console's I/O report reads, would answer that an I/O which is off is served.
            slot.ready.store(false, std::memory_order_release);
        }
        // A new ring starts out silent: the output's fade starts again at its first frame (the
        // deliveries ramp under the device mutex this step holds).
        if (slot.list->applyRecords() && !isInput && processor() != nullptr)
            processor()->outputRingRenewed(kindForSlot(s));
    }
    applyInput2Routing();
    if (AsioDevice* asio = engine.asioDevice(); asio != nullptr) {
        if (asio->driverSelection.committed() != asioSettings.driver.committed())
            asio->driverSelection.setCommitted(asioSettings.driver.committed());
        if (asio->blockSizeChoice.committed() != asioSettings.blockSize.committed())
            asio->blockSizeChoice.setCommitted(asioSettings.blockSize.committed());
    }
    // The configuration the I/O-settings step pushed is taken over: the blocks go out again.
    if (processor() != nullptr)
        processor()->ioReconfigurationTaken();
}

void EngineInstance::refreshSlotSummaries()
{
    for (EngineSlot& slot : slots) {
        if (slot.list == nullptr) {
            slot.targetsReady = false;
            continue;
        }
        bool ready = slot.enabled.current();
        for (int i = 0; i < kRecordsPerSlot && ready; ++i) {
            const DeviceSlot& record = slot.list->recordAt(i).deviceSlot;
            if (record.deviceNow() != nullptr)
                ready = record.open.load(std::memory_order_acquire) && record.statusEmpty();
        }
        slot.targetsReady = ready;
        if (ready) {
            const DeviceSlot& first = slot.list->recordAt(0).deviceSlot;
            slot.targetDevice = first.deviceNow();
            slot.targetKindFlag = first.kindCode.current() == DeviceSlot::kKindAsio;
            slot.targetChannels[0] = first.leftChannel.current();
            slot.targetChannels[1] = first.rightChannel.current();
        }
    }
}

void EngineInstance::takeOutOfService(SoundCardEngine& engine)
{
    for (EngineSlot& slot : slots) {
        if (slot.list != nullptr)
            slot.list->resetRecords(false, true);
        slot.resetValues(false, true);
    }
    deviceStep(engine);
    for (EngineSlot& slot : slots) {
        if (slot.list == nullptr)
            continue;
        bool released = false;
        for (int i = 0; i < kRecordsPerSlot; ++i) {
            RouteRecord& record = slot.list->recordAt(i);
            if (!record.releasePending)
                continue;
            if (record.releaseChannels(instanceNumber))
                released = true;
            record.releasePending = false;
            if (EngineTargetList* targets = slot.list->asTargetList(); targets != nullptr)
                targets->target(i).releaseFadeSinceMs = -1; // the fade-out is cut short
            record.deviceSlot.open.store(false, std::memory_order_release);
            record.deviceSlot.device.store(nullptr, std::memory_order_release);
        }
        if (released)
            slot.restartPending = true;
        slot.list->applyRecords();
    }
    setRunner(nullptr);
}

int EngineInstance::inputFramesReady(bool raw)
{
    // The granule is taken as it is, also when it is not positive (an ASIO block size not set, a
    // Normal output device whose block length is still 0 because it has not opened yet): the
    // lists count any granule below 32 as 32.
    int granule;
    if (raw) {
        const AsioIO& host = asioHost != nullptr ? *asioHost : AsioIO::instance();
        granule = host.connected.load(std::memory_order_acquire) ? host.blockSize : 256;
    } else {
        EngineTargetList* normal = targetList(kSlotNormalOutput);
        SoundCardDevice* device = normal != nullptr ? normal->target(0).deviceSlot.deviceNow() : nullptr;
        granule = device != nullptr ? device->blockLength.load(std::memory_order_acquire) : 512;
    }
    granule = std::min(granule, kMaxHandOverFrames);

    int best = -1;
    for (int s = kSlotInput; s <= kSlotInput2; ++s) {
        EngineInputList* list = inputList(s);
        if (list == nullptr)
            continue;
        int slotBest = -1;
        auto take = [&slotBest](int answer) {
            if (answer >= 0 && (slotBest < 0 || answer < slotBest))
                slotBest = answer;
        };
        take(list->availableFrames(raw, instanceNumber, granule));
        if (list->backup.backupEnabled()
            && list->backup.backupList->record(0).deviceSlot.open.load(std::memory_order_acquire))
            take(list->backup.backupList->availableFrames(raw, instanceNumber, granule));
        for (int i = 0; i < kRecordsPerSlot; ++i) {
            EngineInputList* linked = list->record(i).link;
            if (linked == nullptr)
                continue;
            const DeviceSlot& first = linked->record(0).deviceSlot;
            if (first.enabled.current() && first.open.load(std::memory_order_acquire))
                take(linked->availableFrames(raw, instanceNumber, granule));
        }
        if (slotBest >= 0 && (best < 0 || slotBest < best))
            best = slotBest;
    }
    return best < 1 ? 0 : best;
}

bool EngineInstance::queryIoState(IoState& out)
{
    EngineTargetList* fm = targetList(kSlotFmOutput);
    EngineTargetList* normal = targetList(kSlotNormalOutput);
    auto firstDeviceOpen = [](EngineTargetList* list) {
        SoundCardDevice* device = list != nullptr ? list->target(0).deviceSlot.deviceNow() : nullptr;
        return device != nullptr && device->openFlag.current();
    };
    // A first target whose requested rate in effect is negative keeps the drift correction off
    // against it, and so does one whose stream status in effect is negative: that marks a failed
    // output stream, whose clock says nothing the inputs could follow.
    out.refNegative = false;
    for (EngineTargetList* list : {fm, normal}) {
        if (!firstDeviceOpen(list))
            continue;
        const EngineTargetRecord& first = list->target(0);
        if (first.requestedRate < 0.0f || first.streamStatus.current() < 0.0f)
            out.refNegative = true;
    }

    EngineTargetList* reference = firstDeviceOpen(fm) ? fm : normal;
    out.refSlot = reference == fm ? kSlotFmOutput : kSlotNormalOutput;
    out.refChannel = 0;
    if (reference == nullptr)
        return false;
    EngineTargetRecord& first = reference->target(0);
    SoundCardDevice* device = first.deviceSlot.deviceNow();
    const int32_t channel = first.deviceSlot.leftChannel.current();
    if (device == nullptr || !device->runs() || channel < 0)
        return false;
    out.refRate = device->rateRatio();
    const int32_t length = device->blockLength.load(std::memory_order_acquire);
    out.refBlock = length > 0 ? length : 1;
    int32_t target = -1;
    int32_t fill = -1;
    OutputChannelBank* bank = device->streamTable();
    if (bank == nullptr || channel >= kDeviceChannels || !bank->channelFillStatus(channel, target, fill)) {
        target = -1;
        fill = -1;
    }
    out.refFillA = target < 0 ? float(target) : float(target) / float(out.refBlock);
    out.refFillB = fill < 0 ? float(fill) : float(fill) / float(out.refBlock);
    return true;
}

void EngineInstance::validateTargets()
{
    IoState reference;
    if (!queryIoState(reference))
        return;
    const bool referenceEnabled = slots[reference.refSlot].enabled.current();
    RouteRecord* referenceRecord =
        slots[reference.refSlot].list != nullptr ? &slots[reference.refSlot].list->recordAt(0) : nullptr;

    for (int s = 0; s < kIoSlotCount; ++s) {
        EngineSlot& slot = slots[s];
        if (slot.list == nullptr)
            continue;
        for (int i = 0; i < kRecordsPerSlot; ++i) {
            RouteRecord& record = slot.list->recordAt(i);
            SoundCardDevice* device = record.deviceSlot.deviceNow();
            if (device == nullptr || !device->runs())
                continue;
            if (s == reference.refSlot && i == reference.refChannel) {
                device->setupReaderResampler(instanceNumber, s, i, 0, 0.0f, 0.0f, 0.0f, 0.0);
                continue;
            }

            bool sameClock = false;
            if (slot.enabled.current() && referenceEnabled && referenceRecord != nullptr) {
                const DeviceSlot& a = record.deviceSlot;
                const DeviceSlot& b = referenceRecord->deviceSlot;
                if (a.kindCode.current() == DeviceSlot::kKindAsio) {
                    sameClock = b.kindCode.current() == DeviceSlot::kKindAsio;
                } else if (b.kindCode.current() == DeviceSlot::kKindAsio) {
                    sameClock = false;
                } else if (!a.statusEmpty() || !b.statusEmpty()) {
                    sameClock = true;
                } else {
                    if (a.deviceNow() == nullptr)
                        std::fprintf(stderr, "Device A invalid (target %d-%d)\n", record.slotIndex, record.position);
                    if (b.deviceNow() == nullptr)
                        std::fprintf(stderr, "Device B invalid (target %d-%d)\n", referenceRecord->slotIndex,
                                     referenceRecord->position);
                    // Sound cards behind PortAudio count as one clock.
                    sameClock = true;
                }
            }

            const double deviceRate = device->rateRatio();
            const double ratio = reference.refRate > 0.0 && deviceRate > 0.0 ? reference.refRate / deviceRate : 1.0;
            CaptureReader& reader = device->reader(instanceNumber, s, i);
            DriftResampler* before = reader.resampler.get();
            const int32_t setting = slot.drift.mode;
            int mode = 0;
            if (setting == DriftControlBlock::kModeOn)
                mode = 1;
            else if (setting == DriftControlBlock::kModeAutomatic)
                mode = sameClock || reference.refNegative ? 0 : 1;
            if (before != nullptr) {
                before->control.takeSettings(slot.drift);
                before->control.active.store(mode != 0 ? 1 : 0, std::memory_order_relaxed);
            }

            float fillA;
            float fillB;
            float fillC = 0.0f;
            const float length = float(std::max(1, device->blockLength.load(std::memory_order_acquire)));
            if (s < 2) {
                fillA = reference.refFillA;
                fillB = reference.refFillB;
                int32_t ringLength = 1;
                int32_t distance = 1;
                DeviceInput* input = device->capturePart();
                if (input != nullptr)
                    input->ringPosition(instanceNumber, true, s, ringLength, distance);
                fillC = distance < 0 ? float(distance) : float(distance) / length;
            } else {
                int32_t target = -1;
                int32_t fill = -1;
                OutputChannelBank* bank = device->streamTable();
                if (bank == nullptr || !bank->channelFillStatus(0, target, fill)) {
                    target = -1;
                    fill = -1;
                }
                fillA = target < 0 ? float(target) : float(target) / length;
                fillB = fill < 0 ? float(fill) : float(fill) / length;
            }
            device->setupReaderResampler(instanceNumber, s, i, mode, fillA, fillB, fillC, ratio);
            if (i == 0 && before != nullptr)
                before->control.giveReport(slot.drift);
        }
    }
}

// The runner's resynchronisation after a flush covers the inputs too: every input slot whose first
// record's device has a capture side on which the instance's readers are synced loses that flag
// and asks for a resync, so its capture callback places the readers at its write position again.
// The engine instance holds the input lists, so that half of the runner's step is done here,
// right after the runner's own half (its counters and block phase).
void EngineInstance::resyncInputs()
{
    for (int s = kSlotInput; s <= kSlotInput2; ++s) {
        EngineInputList* list = inputList(s);
        DeviceInput* input = list != nullptr ? captureOf(list->record(0).deviceSlot) : nullptr;
        if (input != nullptr && input->instanceSynced(instanceNumber))
            input->requestResync(instanceNumber);
    }
}


bool EngineInstance::takeFlush()
{
    bool flushed = false;
    int dropped = 0;
    int sinceMark = 0;
    if (flushNow && sink()->flushQueued(kEngineMutexWaitMs, dropped, sinceMark))
        flushed = true;
    if (flushed || resyncPending) {
        // A flush whose resynchronisation could not follow is carried out by the next step that
        // gets the mutexes, with everything dropped since.
        pendingDropped_ += dropped;
        pendingSinceMark_ += sinceMark;
        resyncPending = true;
        flushed = true;
    }
    return flushed;
}

void EngineInstance::resyncAfterFlush()
{
    flushNow = false;
    inputRestartPending.store(false, std::memory_order_release);
    int timeouts = 0;
    while (!sink()->processingStopped() && !sink()->ringEmpty() && timeouts < kDrainTimeouts)
        if (!sink()->waitTurnDone(kDrainWaitMs))
            ++timeouts;
    sink()->resyncAfterFlush(pendingDropped_, pendingSinceMark_);
    resyncInputs();
    pendingDropped_ = 0;
    pendingSinceMark_ = 0;
    resyncPending = false;
}

void EngineInstance::exchangeDrift()
{
    for (int s = kSlotInput; s <= kSlotNormalOutput; ++s) {
        DriftControlBlock settings;
        processor()->readDriftSettings(s, settings);
        slots[s].drift.copySettingsFrom(settings);
    }
    for (int s = kSlotLowLatencyOutput; s <= kSlotStreamingOutput; ++s)
        slots[s].drift.mode = DriftControlBlock::kModeOff;
    validateTargets();
    for (int s = kSlotInput; s <= kSlotNormalOutput; ++s)
        processor()->writeDriftReport(s, slots[s].drift);
}

void EngineInstance::restartOutputs(bool force)
{
    for (int s = kSlotNormalOutput; s <= kSlotStreamingOutput; ++s) {
        EngineSlot& slot = slots[s];
        if (!slot.restartPending && !force)
            continue;
        slot.restartPending = false;
        processor()->restartOutput(kindForSlot(s));
        // Every target's output stream is to be set up again: that is what restart means for a
        // target record, and the set-up of its stream is the application that applyPending asks
        // for, so both are set (as a device change sets them).
        if (EngineTargetList* list = targetList(s); list != nullptr)
            for (int i = 0; i < kRecordsPerSlot; ++i) {
                list->target(i).restart = true;
                list->target(i).applyPending = true;
            }
    }
}

void EngineInstance::prepareTakes(int n)
{
    // The frames every reader takes for the block (with resampling: what the resampler needs,
    // its backlog counted).
    forEachInputRecord(*this, [&](EngineInputList& list, EngineInputRecord& record, int i) {
        SoundCardDevice* device = record.deviceSlot.deviceNow();
        if (device == nullptr)
            return;
        CaptureReader& reader = device->reader(instanceNumber, list.ioSlot, i);
        reader.blockFrames = n;
        reader.framesToTake = reader.resampling && reader.resampler != nullptr ? reader.resampler->framesToTake(n) : n;
    });
    // The instances' read positions move on before the hand-over.
    forEachInputRecord(*this, [&](EngineInputList& list, EngineInputRecord& record, int i) {
        DeviceInput* input = captureOf(record.deviceSlot);
        if (input == nullptr || !record.deviceSlot.open.load(std::memory_order_acquire) || n > record.lastAvailable)
            return;
        CaptureReader& reader = input->reader(instanceNumber, list.ioSlot, i);
        const int32_t take = reader.takeFor(n);
        if (!reader.advanceInstance)
            return;
        reader.advanceInstance = false;
        input->lastAvailable -= take;
        const int32_t length = input->ringLength();
        if (length > 0 && input->instanceSynced(instanceNumber) && take > 0)
            input->setInstanceReadPosition(instanceNumber, (input->instanceReadPosition(instanceNumber) + take) % length);
    });
}

void EngineInstance::advanceReaders(int n)
{
    forEachInputRecord(*this, [&](EngineInputList& list, EngineInputRecord& record, int i) {
        if (!record.deviceSlot.open.load(std::memory_order_acquire)) {
            // A failed input is timed by its substitute clock.
            if (!record.deviceSlot.statusEmpty() && record.clockSubstitute && list.clockRate > 0)
                list.clockConsumed += float(n) / float(list.clockRate);
            return;
        }
        if (n > record.lastAvailable)
            return;
        if (DeviceInput* input = captureOf(record.deviceSlot); input != nullptr) {
            CaptureReader& reader = input->reader(instanceNumber, list.ioSlot, i);
            const int32_t take = reader.takeFor(n);
            if (reader.advanceRead) {
                reader.advanceRead = false;
                input->lastDeliverable -= take;
                const int32_t length = input->ringLength();
                if (length > 0 && input->instanceSynced(instanceNumber) && take > 0)
                    reader.readPosition.store((reader.readPosition.load(std::memory_order_relaxed) + take) % length,
                                              std::memory_order_release);
            }
        }
        record.lastAvailable = -1;
    });
}

void EngineInstance::serviceStep(const EngineLocks& locks)
{
    if (sink() == nullptr || processor() == nullptr)
        return;
    const bool flushed = takeFlush();
    // Without both mutexes the step touches nothing the device code shares.
    if (!locks.serviceMutex.tryLockFor(kEngineMutexWaitMs))
        return;
    if (!locks.deviceMutex.tryLockFor(kEngineMutexWaitMs)) {
        locks.serviceMutex.unlock();
        return;
    }
    if (flushed)
        resyncAfterFlush();
    // A changed input device asks for a flush after the next block.
    if (inputRestartPending.exchange(false, std::memory_order_acq_rel))
        flushPending = true;
    exchangeDrift();
    int n = inputFramesReady(false);
    restartOutputs(flushed);
    if (n <= 0) {
        locks.deviceMutex.unlock();
        locks.serviceMutex.unlock();
        return;
    }
    // A flush asked for before and not yet done (its ring mutex stayed busy) stays asked for.
    flushNow = flushNow || flushPending;
    flushPending = false;
    if (n > kMaxHandOverFrames) {
        locks.workPending.store(true, std::memory_order_release);
        n = kMaxHandOverFrames;
    }
    const bool feed = processor()->ioEnabled(kKindLowLatencyOutput);
    prepareTakes(n);
    processor()->addQueuedFrames(false, n);
    // The hand-over feeds framework B only; low latency frames are fed by the pre-roll alone.
    // Counting these frames for framework A too would grow its queue for ever: nothing
    // collects frames it never received.
    // The hand-over may wait for room in the runner's ring: never with the device mutex held.
    locks.deviceMutex.unlock();
    handover.run(*this, feed, n);
    advanceReaders(n);
    locks.serviceMutex.unlock();
}

void EngineInstance::flagUsers(SoundCardDevice* device)
{
    // The instance walks its own records, which are the device's users, so the flagging of a
    // device's users lives here rather than on the device, which knows no records.
    // The main input of the device drops what it queued (the flush after its next block), and
    // the flush restarts every output's fade-in; until then the device's outputs are held silent,
    // so that nothing the processing made before is heard. Without the main input on it (a
    // device of Input 2 only, or of outputs only) the road goes on and the device's outputs fade
    // in at the next service step; Input 2's readers are placed afresh by the device itself.
    // Mend of a fault: a device used only by Input 2 (the backup or the added input) sets no
    // restart request. The request flushes the runner's ring, which only the main input fills,
    // and fades every output in again: a backup input's device coming back would cut the air
    // signal, which the main input still carries, for nothing.
    bool flushes = false;
    if (EngineRecordList* list = slots[kSlotInput].list.get(); list != nullptr)
        for (int i = 0; i < kRecordsPerSlot; ++i)
            flushes = flushes || list->recordAt(i).deviceSlot.deviceNow() == device;
    for (int s = 0; s < kIoSlotCount; ++s) {
        EngineRecordList* list = slots[s].list.get();
        if (list == nullptr)
            continue;
        for (int i = 0; i < kRecordsPerSlot; ++i) {
            RouteRecord& record = list->recordAt(i);
            if (record.deviceSlot.deviceNow() != device)
                continue;
            if (s < 2) {
                if (flushes)
                    inputRestartPending.store(true, std::memory_order_release);
            } else {
                EngineTargetRecord& target = static_cast<EngineTargetRecord&>(record);
                target.restart = true;
                target.applyPending = true;
                if (flushes && processor() != nullptr)
                    processor()->holdOutput(kindForSlot(s));
                else
                    slots[s].restartPending = true;
            }
        }
    }
}

bool EngineInstance::ioServed(int kind) const
{
    const EngineSlot* slot = slotForKind(kind);
    return slot != nullptr && slot->list != nullptr && slot->ready.load(std::memory_order_acquire);
}

std::size_t EngineInstance::copyIoStatusText(int kind, char* out, std::size_t size) const
{
    out[0] = '\0';
    const EngineSlot* slot = slotForKind(kind);
    if (slot == nullptr || slot->list == nullptr)
        return 0;
    return slot->list->recordAt(0).deviceSlot.copyStatusText(out, size);
}

