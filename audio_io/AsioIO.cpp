#include "audio_io/AsioIO.h"

#include "audio_io/AsioDevice.h"
#include "core/MessageChannel.h"
#include "platform/PerfCounter.h"

#include <algorithm>
#include <cstring>

namespace {

float readSample(const void* buffer, int32_t type, int index)
{
    switch (type) {
    case kAsioInt16Lsb:
        return float(static_cast<const int16_t*>(buffer)[index]) * (1.0f / 32768.0f);
    case kAsioInt24Lsb: {
        const uint8_t* bytes = static_cast<const uint8_t*>(buffer) + 3 * index;
        int32_t value = int32_t(uint32_t(bytes[0]) << 8 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 24);
        return float(value >> 8) * (1.0f / 8388608.0f);
    }
    case kAsioInt32Lsb:
        return float(double(static_cast<const int32_t*>(buffer)[index]) * (1.0 / 2147483648.0));
    case kAsioFloat64Lsb:
        return float(static_cast<const double*>(buffer)[index]);
    default:
        return static_cast<const float*>(buffer)[index];
    }
}

int32_t toInteger(float value, double scale, double limit)
{
    const double scaled = double(value) * scale;
    return int32_t(scaled > limit ? limit : (scaled < -limit - 1.0 ? -limit - 1.0 : scaled));
}

void writeSample(void* buffer, int32_t type, int index, float value)
{
    switch (type) {
    case kAsioInt16Lsb:
        static_cast<int16_t*>(buffer)[index] = int16_t(toInteger(value, 32768.0, 32767.0));
        break;
    case kAsioInt24Lsb: {
        const int32_t v = toInteger(value, 8388608.0, 8388607.0);
        uint8_t* bytes = static_cast<uint8_t*>(buffer) + 3 * index;
        bytes[0] = uint8_t(v);
        bytes[1] = uint8_t(v >> 8);
        bytes[2] = uint8_t(v >> 16);
        break;
    }
    case kAsioInt32Lsb:
        static_cast<int32_t*>(buffer)[index] = toInteger(value, 2147483648.0, 2147483647.0);
        break;
    case kAsioFloat64Lsb:
        static_cast<double*>(buffer)[index] = double(value);
        break;
    default:
        static_cast<float*>(buffer)[index] = value;
        break;
    }
}

} // namespace

AsioIO::AsioIO(AsioDriverRegistry& registry, ThreadPlacementApi& placementApi)
    : driverNames(registry), registry_(registry), placementApi_(placementApi)
{
}

AsioIO::~AsioIO()
{
    AsioIO* self = this;
    callbackHost_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    if (connected.load(std::memory_order_acquire)) {
        // The driver's buffer switch may still come once after the stop: with connected cleared
        // first it finds the host shut and touches no buffer that is being given back.
        AsioDriver* driver = currentDriver();
        if (driver != nullptr)
            driver->stop();
        connected.store(false, std::memory_order_release);
        if (driver != nullptr)
            driver->disposeBuffers();
        removeCurrentDriver();
        std::fill(std::begin(inputChannelOpen), std::end(inputChannelOpen), false);
        std::fill(std::begin(outputChannelOpen), std::end(outputChannelOpen), false);
    }
    removeCurrentDriver();
}

namespace {

// The system's ASIO registry, which has no drivers on this system; it is built before the host
// below, which reads it (the two are defined in this order in this file).
EmptyAsioDriverRegistry g_systemRegistry;

} // namespace

// The process's host is built with the program's other static objects, before main, so that
// instance() is a plain getter: no first-call construction and no guard on any thread. Its
// constructor reads nothing but the registry above and the system placement calls, which are
// ready at that time.
AsioIO AsioIO::process_(g_systemRegistry);

AsioIO& AsioIO::instance()
{
    return process_;
}

bool AsioIO::openEntry(int index)
{
    LoadedEntry& entry = loaded_[std::size_t(index)];
    if (entry.driver != nullptr)
        return false;
    entry.driver = registry_.create(index);
    if (entry.driver == nullptr)
        return false;
    currentIndex_ = index;
    return true;
}

bool AsioIO::loadDriver(const std::string& displayName)
{
    if (!listCreated_) {
        const int count = registry_.count();
        for (int i = 0; i < count; ++i)
            loaded_.push_back({AsioDriverCatalog::displayName(registry_.name(i)), nullptr});
        listCreated_ = true;
    }
    int found = -1;
    for (int i = 0; i < int(loaded_.size()) && found < 0; ++i)
        if (loaded_[std::size_t(i)].name == displayName)
            found = i;
    if (found < 0)
        return false;
    const std::string previous = currentDriverName();
    removeCurrentDriver();
    if (openEntry(found))
        return true;
    currentIndex_ = -1;
    if (!previous.empty() && previous != loaded_[std::size_t(found)].name) {
        for (int i = 0; i < int(loaded_.size()); ++i)
            if (loaded_[std::size_t(i)].name == previous) {
                openEntry(i);
                break;
            }
    }
    return false;
}

AsioDriver* AsioIO::currentDriver() const
{
    return currentIndex_ >= 0 ? loaded_[std::size_t(currentIndex_)].driver.get() : nullptr;
}

std::string AsioIO::currentDriverName() const
{
    return currentIndex_ >= 0 ? loaded_[std::size_t(currentIndex_)].name : std::string();
}

void AsioIO::removeCurrentDriver()
{
    if (currentIndex_ >= 0)
        loaded_[std::size_t(currentIndex_)].driver.reset();
    currentIndex_ = -1;
}

int32_t AsioIO::openControlPanel()
{
    AsioDriver* driver = currentDriver();
    return driver != nullptr ? driver->controlPanel() : kAsioNotPresent;
}

void AsioIO::setThreadPlacement(const PlacementSetting& setting)
{
    if (!placementMutex_.tryLockFor(-1))
        return;
    placement_ = setting;
    placementMutex_.unlock();
}

void AsioIO::applyThreadPlacement()
{
    AudioMutexGuard guard(placementMutex_, 0);
    CpuPlacement placement;
    if (!guard || placement_.table == nullptr || !placement_.table->placement(placement_.record, placement))
        return;
    const ThreadHandle self = ThreadHandle::current();
    applyThreadCpuPlacement(&self, placement, placementState_, placementApi_);
}

void AsioIO::prepareInputScratch()
{
    inputStride_ = 0;
    for (int b = 0; b < inputBufferCount; ++b)
        inputStride_ = std::max(inputStride_, bufferChannels[b] + 1);
    inputScratch_.assign(std::size_t(inputStride_) * std::size_t(std::max(blockSize, 1)), 0.0f);
}

void AsioIO::fillCallbacks()
{
    callbacks.bufferSwitch = &AsioIO::callbackBufferSwitch;
    callbacks.sampleRateDidChange = &AsioIO::callbackSampleRateDidChange;
    callbacks.asioMessage = &AsioIO::callbackAsioMessage;
    callbacks.bufferSwitchTimeInfo = &AsioIO::callbackBufferSwitchTimeInfo;
    callbackHost_.store(this, std::memory_order_release);
}

void AsioIO::callbackBufferSwitch(int32_t index, int32_t directProcess)
{
    if (AsioIO* host = callbackHost_.load(std::memory_order_acquire); host != nullptr)
        host->bufferSwitch(index, directProcess != 0);
}

void AsioIO::callbackSampleRateDidChange(double rate)
{
    if (AsioIO* host = callbackHost_.load(std::memory_order_acquire); host != nullptr)
        host->sampleRateDidChange(rate);
}

int32_t AsioIO::callbackAsioMessage(int32_t selector, int32_t value)
{
    AsioIO* host = callbackHost_.load(std::memory_order_acquire);
    return host != nullptr ? host->asioMessage(selector, value) : 0;
}

AsioTime* AsioIO::callbackBufferSwitchTimeInfo(AsioTime* time, int32_t index, int32_t directProcess)
{
    AsioIO* host = callbackHost_.load(std::memory_order_acquire);
    return host != nullptr ? host->bufferSwitchTimeInfo(time, index, directProcess != 0) : time;
}

AsioTime* AsioIO::bufferSwitchTimeInfo(AsioTime* time, int32_t index, bool directProcess)
{
    bufferSwitch(index, directProcess);
    return time;
}

void AsioIO::bufferSwitch(int32_t index, bool)
{
    // The driver's thread is not ours to start: it is placed from inside its own callback.
    applyThreadPlacement();
    if (!connected.load(std::memory_order_acquire)) {
        post_warning_message("AsioIO: BufferSwitch called with connected == false (driver error?).");
        return;
    }
    AsioDevice* own = device;
    const int frames = blockSize;
    const int half = index != 0 ? 1 : 0;
    if (own != nullptr && frames > 0) {
        own->beginReadPass();
        for (int b = inputBufferCount; b < inputBufferCount + outputBufferCount; ++b) {
            const int32_t channel = bufferChannels[b];
            void* target = bufferInfos[b].buffers[half];
            if (channel < 0 || channel >= kDeviceChannels || target == nullptr)
                continue;
            const int32_t type = channelInfos[b].type;
            // The period plays the ring and ring channel that the read pointer was found in, not
            // what an engine thread may have bound since.
            OutputChannelBank::ChannelSource source;
            own->channelReadPointer(channel, nullptr, true, &source);
            OutputRing* ring = source.ring;
            float* buffer = ring != nullptr ? ring->samples[source.which].data() : nullptr;
            if (buffer == nullptr || ring->size < 1) {
                for (int i = 0; i < frames; ++i)
                    writeSample(target, type, i, 0.0f);
                continue;
            }
            int32_t k = ring->readPos.load(std::memory_order_acquire);
            for (int i = 0; i < frames; ++i) {
                writeSample(target, type, i, ringLoad(buffer[k]));
                ringStore(buffer[k], 0.0f);
                if (++k >= ring->size)
                    k = 0;
            }
        }
        if (inputStride_ > 0 && !inputScratch_.empty()) {
            float* scratch = inputScratch_.data();
            for (int b = 0; b < inputBufferCount; ++b) {
                const int32_t channel = bufferChannels[b];
                const void* source = bufferInfos[b].buffers[half];
                if (channel < 0 || channel >= inputStride_ || source == nullptr)
                    continue;
                for (int i = 0; i < frames; ++i)
                    scratch[i * inputStride_ + channel] = readSample(source, channelInfos[b].type, i);
            }
            own->captureFrames(scratch, frames, inputStride_);
        } else {
            // A driver with outputs alone advances the input side all the same: its period is
            // still the engine's clock.
            own->captureFrames(nullptr, frames, 0);
        }
        // Every period wakes the engine's hand-over thread, also one without inputs to capture:
        // it fills the outputs this driver plays.
        if (own->wakeEvent != nullptr)
            own->wakeEvent->set();
        own->completePeriod(frames);
        own->endReadPass();
        const int64_t now = perfCounter();
        if (sampleRate > 0.0f)
            periodMeter.recordPeriod(double(frames) / double(sampleRate), now);
        if (timingLogEnabled && timingLog != nullptr)
            timingLog->record(index, frames, now);
    }
    if (useOutputReady.load(std::memory_order_acquire)) {
        AsioDriver* driver = currentDriver();
        if (driver == nullptr || driver->outputReady() != 0)
            useOutputReady.store(false, std::memory_order_release);
    }
    switchEvent.set();
}

int32_t AsioIO::asioMessage(int32_t selector, int32_t)
{
    if (selector == 3 || selector == 5 || selector == 6) {
        resetRequested.store(true, std::memory_order_release);
        return 1;
    }
    return 0;
}
