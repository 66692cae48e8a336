#include "audio_io/EngineInputList.h"

#include "audio_io/DeviceInput.h"
#include "platform/PerfCounter.h"

#include <algorithm>
#include <cmath>

namespace {

// Single-precision pi, the half-turn of the warning tone.
constexpr float kPiFloat = 3.14159274f;

} // namespace

bool InputBackup::backupEnabled() const
{
    return backupList != nullptr && backupList->record(0).deviceSlot.enabled.current();
}

EngineInputList::EngineInputList(int32_t ioSlot) : ioSlot(ioSlot), msClock(&processClockMs) {}

void engine_add_instance_record(std::vector<EngineInputRecord>& records, const int32_t& slotIndex,
                                const int32_t& position)
{
    const int32_t slot = slotIndex;
    const int32_t at = position;
    records.emplace_back(slot, at);
}

void EngineInputList::buildRecords()
{
    if (records_.capacity() < std::size_t(kRecordsPerSlot))
        records_.reserve(kRecordsPerSlot);
    for (int32_t position = 0; position < kRecordsPerSlot; ++position)
        engine_add_instance_record(records_, ioSlot, position);
    // The first record of an input list is marked as well, not only an output list's: the
    // instance's attach marks position 0 of every list it builds, of either kind. Nothing reads
    // the mark of an input record; it is set for the record to be as the attach builds it.
    records_[0].deviceSlot.primary = true;
}

int64_t EngineInputList::nowMs() const
{
    return msClock != nullptr ? msClock() : processClockMs();
}

void EngineInputList::resetRecords(bool clearCurrent, bool clearCommitted)
{
    for (int index = 0; index < kRecordsPerSlot; ++index)
        recordAt(index).resetRecord(clearCurrent, clearCommitted);
}

bool EngineInputList::gatherBlock(int instanceNumber, int n, float* block, bool accumulate)
{
    EngineInputRecord& r0 = record(0);
    DeviceSlot& slot = r0.deviceSlot;
    deviceAudio = false;
    if (!slot.enabled.current())
        return true;

    if (slot.open.load(std::memory_order_acquire)) {
        SoundCardDevice* device = slot.deviceNow();
        DeviceInput* input = device != nullptr ? device->capturePart() : nullptr;
        if (input == nullptr || !input->instanceSynced(instanceNumber))
            return false;
        const int channels[2] = {slot.leftChannel.current(), slot.rightChannel.current()};
        const float gains[2] = {slot.leftGain, slot.rightGain};
        input->readChannels(instanceNumber, ioSlot, n, channels, block, gains, accumulate);
        accumulate = true;
        clockRestart = true;
        deviceAudio = true;
    } else if (!slot.statusEmpty() && r0.clockSubstitute) {
        writeWarningTone(n, block, accumulate);
        accumulate = true;
    } else {
        clockRestart = true;
    }

    if (backup.backupEnabled() && backup.backupList->record(0).deviceSlot.open.load(std::memory_order_acquire)) {
        EngineInputList& other = *backup.backupList;
        const int32_t rate = other.record(0).deviceSlot.sampleRate.current();
        bool loud = false;
        for (int i = 0; i < 2 * n && !loud; ++i)
            loud = std::fabs(block[i]) > backup.silenceThreshold;
        if (loud) {
            backup.silenceTimer = 0.0f;
            if (backup.engaged && !backup.fadingOut) {
                backup.fadingOut = true;
                backup.engaged = false;
                backup.levelStep = -1.0f / std::max(1.0f, float(rate) * backup.fadeOutSeconds);
            }
        } else if (!backup.engaged) {
            backup.silenceTimer += float(n) / float(std::max(1, rate));
            if (backup.silenceTimer >= backup.silenceSeconds) {
                backup.engaged = true;
                backup.level = 0.0f;
                backup.levelStep = 1.0f / std::max(1.0f, float(rate) * backup.fadeInSeconds);
            }
        }
        std::fill(backup.scratch, backup.scratch + 2 * n, 0.0f);
        other.gatherBlock(instanceNumber, n, backup.scratch, false);
        if (backup.fadingOut || backup.engaged) {
            deviceAudio = deviceAudio || other.deviceAudio;
            for (int f = 0; f < n; ++f) {
                block[2 * f] += backup.scratch[2 * f] * backup.level;
                block[2 * f + 1] += backup.scratch[2 * f + 1] * backup.level;
                backup.level = std::min(1.0f, std::max(0.0f, backup.level + backup.levelStep));
            }
            if (backup.level <= 0.0f) {
                backup.fadingOut = false;
                backup.level = 0.0f;
                backup.levelStep = 0.0f;
            }
        }
    }

    for (auto& entry : records_) {
        EngineInputList* linked = entry.link;
        if (linked == nullptr || !linked->record(0).deviceSlot.enabled.current())
            continue;
        linked->gatherBlock(instanceNumber, n, block, accumulate);
        accumulate = true;
        deviceAudio = deviceAudio || linked->deviceAudio;
    }
    return true;
}

void EngineInputList::writeWarningTone(int n, float* block, bool accumulate)
{
    // Without a rate the tone has no pitch to follow; it stays silent rather than dividing by 0.
    const float inc = clockRate > 0 ? 1000.0f / float(clockRate) : 0.0f;
    const float keep = accumulate ? 1.0f : 0.0f;
    for (int f = 0; f < n; ++f) {
        toneLevel = std::min(1.0f, std::max(0.0f, toneLevel + toneStep));
        const float v = inc > 0.0f ? std::sin(4.0f * tonePhase) * 1024.0f * toneLevel : 0.0f;
        block[2 * f] = block[2 * f] * keep + v;
        block[2 * f + 1] = block[2 * f + 1] * keep + v;
        tonePhase += inc;
        if (tonePhase > kPiFloat) {
            tonePhase -= kPiFloat;
            toneCycles += 1;
            if (toneCycles > toneCycleLimit) {
                toneCycleLimit = std::min(2 * toneCycleLimit, 4096);
                toneCycles = 0;
                tonePhase = 0.0f;
                toneLevel = 0.0f;
                toneStep = 0.25f * inc;
            } else if (toneCycles == 64) {
                toneStep = -toneStep;
            } else if (toneCycles == 3072) {
                toneRounds += 1;
                if (toneRounds == 2) {
                    toneRounds = 0;
                    clockRestart = true;
                }
            }
        }
    }
}

int EngineInputList::availableFrames(bool raw, int instanceNumber, int granule)
{
    EngineInputRecord& rec = record(0);
    DeviceSlot& slot = rec.deviceSlot;
    if (!slot.enabled.current())
        return -1;

    if (slot.open.load(std::memory_order_acquire)) {
        SoundCardDevice* device = slot.deviceNow();
        DeviceInput* input = device != nullptr ? device->capturePart() : nullptr;
        int n = -1;
        if (input != nullptr) {
            if (raw) {
                if (input->instanceSynced(instanceNumber)) {
                    const int32_t r = input->reader(instanceNumber, 0, 0).readPosition.load(std::memory_order_acquire);
                    const int32_t w = input->writePosition();
                    n = r <= w ? w - r : w - r + input->ringLength();
                }
                input->lastAvailable = n;
            } else {
                n = input->availableFor(instanceNumber, ioSlot, 0);
            }
        }
        rec.lastAvailable = n;
        return n < 0 ? -1 : n;
    }

    if (slot.statusEmpty() || !rec.clockSubstitute)
        return -1;

    clockRate = slot.sampleRate.current();
    const int64_t now = nowMs();
    float accumulated;
    float elapsed;
    if (clockRestart) {
        elapsed = 0.0f;
        clockConsumed = 0.0f;
        accumulated = 0.0f;
    } else {
        elapsed = float(now - clockLastMs);
        accumulated = clockSeconds;
    }
    clockSeconds = accumulated + elapsed * 0.001f;
    clockLastMs = now;
    clockRestart = false;
    const float due = std::max(0.0f, clockSeconds - clockConsumed);
    const int g = std::max(granule, 32);
    int n = int(float(clockRate) * due + 0.5f);
    n = n / g * g;
    if (due > 1.0f) {
        clockConsumed = clockSeconds;
        n = 0;
    }
    return n > 0 ? n : 0;
}
