#include "app/EngineOutputSlots.h"

#include "audio_io/EngineInstance.h"
#include "audio_io/EngineLayout.h"
#include "audio_io/OutputChannelBank.h"
#include "audio_io/SoundCardDevice.h"
#include "audio_io/SoundCardEngine.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/SoundCardInstanceRecord.h"

#include <chrono>
#include <thread>

// The engine's first target record of an output slot as the hub's fill query and the restart
// request see it. One view per position lives in the table; deviceFor points it at the slot's
// first record before handing it out. The record lists live as long as the engine, so every
// binding of one view names the same record, and a second thread binding it meanwhile changes
// nothing.
class EngineOutputSlots::Target : public SoundCardInstanceRecord {
public:
    void bind(RouteRecord& record) { record_.store(&record, std::memory_order_release); }

    int32_t engineSlot() const override { return record().slotIndex; }
    bool hasStatusText() const override { return !record().deviceSlot.statusEmpty(); }
    bool hasDevice() const override { return record().deviceSlot.deviceNow() != nullptr; }
    // An output's stream is its device's output bank, reached through the record's first
    // channel: without a bank or without a first channel (negative) the target has no stream, so
    // its device is not asked and, since nothing said the stream is idle, the hub reports a fault.
    int32_t streamIndex() const override
    {
        SoundCardDevice* device = record().deviceSlot.deviceNow();
        if (device == nullptr || device->streamTable() == nullptr)
            return -1;
        return record().deviceSlot.leftChannel.current() < 0 ? -1 : 0;
    }
    // The fill of the ring that feeds the record's first channel: count is the ring's target
    // fill (one buffer), sum the frames between its read and write position (0 .. twice the
    // target). A device that does not run, or has no ring for the channel, has nothing to report
    // (idle, so the hub shows the output as quiet rather than failed); a ring that is bound but
    // not yet in step answers nothing, and that is a fault while it lasts.
    bool queryFill(int32_t& count, int32_t& sum, bool& idle) override
    {
        SoundCardDevice* device = record().deviceSlot.deviceNow();
        OutputChannelBank* bank = device != nullptr ? device->streamTable() : nullptr;
        const int32_t channel = record().deviceSlot.leftChannel.current();
        if (device == nullptr || bank == nullptr || !device->runs() || channel < 0 || channel >= kDeviceChannels
            || bank->rings[channel].load(std::memory_order_acquire) == nullptr) {
            idle = true;
            return false;
        }
        int32_t target = 0;
        int32_t fill = 0;
        if (!bank->channelFillStatus(channel, target, fill)) {
            idle = false;
            return false;
        }
        count = target;
        sum = fill;
        return true;
    }
    void requestRestart() override
    {
        if (SoundCardDevice* device = record().deviceSlot.deviceNow())
            device->restartFlag.setCommitted(true);
    }
    // The restart keeps the device's error text as its last error when the overseer runs it (the
    // device pass), so the request has nothing to copy here; reading the text on the collect
    // thread would take its lock.
    const char* deviceErrorText() const override { return ""; }
    void setLastError(const char*) override {}

private:
    // Bound before the view is handed out (deviceFor), so never null while it is used.
    RouteRecord& record() const { return *record_.load(std::memory_order_acquire); }

    std::atomic<RouteRecord*> record_{nullptr};
};

EngineOutputSlots::EngineOutputSlots(SoundCardEngine& engine, IoHub& hub) : engine_(engine), hub_(hub)
{
    for (auto& target : targets_)
        target = std::make_unique<Target>();
}

EngineOutputSlots::~EngineOutputSlots()
{
    close();
}

SoundCardInstanceRecord* EngineOutputSlots::deviceFor(int32_t kind)
{
    if (kind < 0 || kind >= kPositions)
        return nullptr;
    EngineInstance* instance = engine_.engineInstance();
    if (instance == nullptr)
        return nullptr;
    EngineRecordList* list = instance->slots[kEngineSlotOfPosition[kind]].list.get();
    if (list == nullptr)
        return nullptr;
    targets_[kind]->bind(list->recordAt(0));
    return targets_[kind].get();
}

bool EngineOutputSlots::bufferFill(int32_t kind, float& fill, int32_t& status)
{
    inFlight_.fetch_add(1, std::memory_order_seq_cst);
    bool answered = false;
    if (!closed_.load(std::memory_order_seq_cst)) {
        if (SoundCardInstanceRecord* device = deviceFor(kind))
            answered = hub_.bufferFill(*device, fill, status);
    }
    inFlight_.fetch_sub(1, std::memory_order_release);
    return answered;
}

void EngineOutputSlots::requestRestart(int32_t kind)
{
    inFlight_.fetch_add(1, std::memory_order_seq_cst);
    if (!closed_.load(std::memory_order_seq_cst)) {
        if (SoundCardInstanceRecord* device = deviceFor(kind))
            device->requestDeviceRestart();
    }
    inFlight_.fetch_sub(1, std::memory_order_release);
}

void EngineOutputSlots::close()
{
    closed_.store(true, std::memory_order_seq_cst);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (inFlight_.load(std::memory_order_acquire) > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
