#include "audio_io/AsioDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

AsioDevice::AsioDevice(AsioIO& host) : host_(host)
{
    host_.device = this;
}

AsioDevice::~AsioDevice()
{
    stop();
    if (host_.device == this)
        host_.device = nullptr;
}

int AsioDevice::requestedInputCount() const
{
    int count = 0;
    for (const auto& value : channelValues)
        count += value.committed() > 0 ? 1 : 0;
    return count;
}

int AsioDevice::requestedOutputCount() const
{
    int count = 0;
    for (const auto& owner : channels)
        count += owner.committed().isAssigned() ? 1 : 0;
    return count;
}

void AsioDevice::recountRequested()
{
    requestedInputs.setCommitted(requestedInputCount());
    requestedOutputs.setCommitted(requestedOutputCount());
}

void AsioDevice::resetChannelValues()
{
    DeviceInput::resetChannelValues();
    resetOutputChannelRecords();
}

bool AsioDevice::failOpen(bool fromRunningCheck)
{
    if (!fromRunningCheck)
        host_.connected.store(false, std::memory_order_release);
    driverInputChannels = 0;
    driverOutputChannels = 0;
    runningFlag.set(false);
    restartFlag.setCurrent(true);
    openFlag.setCurrent(false);
    takeOverError();
    return false;
}

bool AsioDevice::open()
{
    if (!SoundCardDevice::open())
        return false;
    host_.errorText.clear();
    if (host_.connected.load(std::memory_order_acquire))
        return failOpen(true);

    const int32_t selection = driverSelection.committed();
    const std::string name = host_.catalog().name(selection);
    const int32_t fixedSize = blockSizeForChoice(blockSizeChoice.committed());

    host_.periodMeter.reset();
    host_.rateHistory.reset();
    recountRequested();
    host_.inputBufferCount = std::min(requestedInputs.committed(), 64);
    host_.outputBufferCount = std::min(requestedOutputs.committed(), 64);
    host_.useOutputReady.store(true, std::memory_order_release);
    std::fill(std::begin(host_.inputChannelOpen), std::end(host_.inputChannelOpen), false);
    std::fill(std::begin(host_.outputChannelOpen), std::end(host_.outputChannelOpen), false);
    std::fill(std::begin(host_.bufferFlags), std::end(host_.bufferFlags), false);
    std::fill(std::begin(host_.bufferChannels), std::end(host_.bufferChannels), -1);
    host_.inputChannelOpen[0] = true;

    if (name.empty()) {
        host_.errorText.set("No ASIO driver selected");
        return failOpen(false);
    }
    if (!host_.loadDriver(name)) {
        host_.errorText.set("Could not load ASIO driver");
        return failOpen(false);
    }

    AsioIO::DriverInfo& info = host_.driverInfo;
    info.driverVersion = 0;
    std::snprintf(info.name, sizeof info.name, "%s", "No ASIO Driver");
    AsioDriver* driver = host_.currentDriver();
    if (driver != nullptr && driver->init(info.systemReference)) {
        std::snprintf(info.errorMessage, sizeof info.errorMessage, "%s", "No ASIO Driver Error");
        driver->getDriverName(info.name);
        info.driverVersion = driver->getDriverVersion();
    } else {
        if (driver != nullptr)
            driver->getErrorMessage(info.errorMessage);
        host_.removeCurrentDriver();
        host_.errorText.set("Could not initialize ASIO driver");
        return failOpen(false);
    }

    host_.driverInputCount = -1;
    host_.driverOutputCount = -1;
    if (driver->getChannels(host_.driverInputCount, host_.driverOutputCount) != 0) {
        host_.removeCurrentDriver();
        host_.errorText.set("Could not get ASIO supported channels info");
        return failOpen(false);
    }
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t preferred = 0;
    int32_t granularity = 0;
    if (driver->getBufferSize(minimum, maximum, preferred, granularity) != 0) {
        host_.removeCurrentDriver();
        host_.errorText.set("Could not get ASIO perferred block size");
        return failOpen(false);
    }
    if (fixedSize > 0) {
        host_.blockSize = fixedSize;
        host_.blockSizeRetrySpan = minimum;
    } else {
        host_.blockSize = preferred;
        host_.blockSizeRetrySpan = 0;
    }
    blockSize.store(host_.blockSize, std::memory_order_release);

    const bool all = host_.openAllChannels.load(std::memory_order_acquire);
    bool missing = false;
    for (int c = 0; c < kDeviceChannels; ++c) {
        const bool requested = channelValues[c].committed() > 0;
        inputOpen[c] = false;
        if (c < host_.driverInputCount && (requested || all)) {
            inputOpen[c] = true;
            host_.inputChannelOpen[c] = true;
            for (int b = 0; b < 64; ++b)
                if (host_.bufferChannels[b] == -1) {
                    host_.bufferChannels[b] = c;
                    break;
                }
            if (!requested)
                ++host_.inputBufferCount;
        } else if (c >= host_.driverInputCount && requested) {
            --host_.inputBufferCount;
            missing = true;
        }
    }
    driverInputChannels = host_.driverInputCount;
    inputMissing = missing;

    missing = false;
    for (int c = 0; c < kDeviceChannels; ++c) {
        const bool requested = channels[c].committed().isAssigned();
        outputOpen[c] = false;
        if (c < host_.driverOutputCount && (requested || all)) {
            outputOpen[c] = true;
            host_.outputChannelOpen[c] = true;
            for (int b = 0; b < AsioIO::kMaxBuffers; ++b)
                if (host_.bufferChannels[b] == -1) {
                    host_.bufferChannels[b] = c;
                    break;
                }
            if (!requested)
                ++host_.outputBufferCount;
        } else if (c >= host_.driverOutputCount && requested) {
            channels[c].setCommitted(ChannelAssignment::unassigned());
            --host_.outputBufferCount;
            missing = true;
        }
    }
    driverOutputChannels = host_.driverOutputCount;
    outputMissing = missing;
    return true;
}

bool AsioDevice::failSetup(const char* text)
{
    host_.errorText.set(text);
    host_.removeCurrentDriver();
    takeOverError();
    return false;
}

bool AsioDevice::setupChannels(int rate)
{
    AsioDriver* driver = host_.currentDriver();
    if (driver == nullptr)
        return failSetup("Could not load ASIO driver");
    const int inputs = host_.inputBufferCount;
    const int outputs = host_.outputBufferCount;
    // A driver channel listed twice on one side would get two buffers.
    const struct {
        int first, count;
        const char* text;
    } sides[2] = {{0, inputs, "Error: Input channel %d is used twice!"},
                  {inputs, outputs, "Error: Output channel %d is used twice!"}};
    for (const auto& side : sides)
        for (int a = side.first; a < side.first + side.count; ++a)
            for (int b = a + 1; b < side.first + side.count; ++b)
                if (host_.bufferChannels[a] == host_.bufferChannels[b]) {
                    char text[DeviceText::kCapacity];
                    std::snprintf(text, sizeof text, side.text, host_.bufferChannels[a] + 1);
                    return failSetup(text);
                }

    host_.sampleRate = float(rate);
    driver->setSampleRate(double(rate));
    double actual = 0.0;
    driver->getSampleRate(actual);

    host_.fillCallbacks();
    for (int b = 0; b < inputs + outputs; ++b) {
        host_.bufferInfos[b].isInput = b < inputs ? 1 : 0;
        host_.bufferInfos[b].channelNum = host_.bufferChannels[b];
        host_.bufferInfos[b].buffers[0] = nullptr;
        host_.bufferInfos[b].buffers[1] = nullptr;
    }
    bool created = false;
    for (int k = 0; k <= host_.blockSizeRetrySpan && !created; ++k) {
        const int32_t size = std::max(1, host_.blockSize + k);
        if (driver->createBuffers(host_.bufferInfos, inputs + outputs, size, &host_.callbacks) == 0) {
            host_.blockSize = size;
            created = true;
        }
    }
    if (!created)
        return failSetup("ASIO channel not available (does not exist or is in use; creating buffer failed)");

    for (int b = 0; b < inputs + outputs; ++b) {
        host_.channelInfos[b] = AsioChannelInfo {};
        host_.channelInfos[b].channel = host_.bufferChannels[b];
        host_.channelInfos[b].isInput = b < inputs ? 1 : 0;
        driver->getChannelInfo(host_.channelInfos[b]);
    }
    blockSize.store(host_.blockSize, std::memory_order_release);
    host_.blockSizeInUse.store(host_.blockSize, std::memory_order_release);
    blockLength.store(host_.blockSize, std::memory_order_release);
    sampleRate.store(rate, std::memory_order_release);

    int streamInputs = 0;
    for (int b = 0; b < inputs; ++b)
        streamInputs = std::max(streamInputs, host_.bufferChannels[b] + 1);
    prepareCapture(streamInputs, std::max(65536, 16 * host_.blockSize));
    highestChannel.store(host_.driverOutputCount - 1, std::memory_order_release);
    for (int c = 0; c < kDeviceChannels; ++c)
        channelInStream[c].store(outputOpen[c], std::memory_order_release);
    recountRequested();
    requestedInputs.revert();
    requestedOutputs.revert();
    channelCount.setCommitted(requestedOutputs.current());
    channelCount.revert();
    for (auto& owner : channels)
        owner.revert();
    host_.prepareInputScratch();
    return true;
}

bool AsioDevice::channelsInEffect() const
{
    for (int c = 0; c < kDeviceChannels; ++c)
        if (channelValues[c].current() > 0 || channels[c].current().isAssigned())
            return true;
    return false;
}

bool AsioDevice::start()
{
    // The channel set-up has brought the requests into effect; the start serves those.
    if (!channelsInEffect()) {
        startedFlag.set(true);
        return true;
    }
    host_.errorText.clear();
    host_.connected.store(true, std::memory_order_release);
    AsioDriver* driver = host_.currentDriver();
    if (driver == nullptr || driver->start() != 0) {
        host_.connected.store(false, std::memory_order_release);
        if (driver != nullptr)
            driver->disposeBuffers();
        host_.removeCurrentDriver();
        host_.errorText.set("Starting ASIO processing failed (settings were set correctly)");
        takeOverError();
        return false;
    }
    startedFlag.set(true);
    return true;
}

bool AsioDevice::stop()
{
    if (host_.connected.load(std::memory_order_acquire)) {
        AsioDriver* driver = host_.currentDriver();
        if (driver != nullptr)
            driver->stop();
        host_.connected.store(false, std::memory_order_release);
        if (driver != nullptr)
            driver->disposeBuffers();
        host_.removeCurrentDriver();
        std::fill(std::begin(host_.inputChannelOpen), std::end(host_.inputChannelOpen), false);
        std::fill(std::begin(host_.outputChannelOpen), std::end(host_.outputChannelOpen), false);
        std::fill(std::begin(inputOpen), std::end(inputOpen), false);
        std::fill(std::begin(outputOpen), std::end(outputOpen), false);
    }
    endCapture();
    startedFlag.set(false);
    return true;
}

bool AsioDevice::takeOverError()
{
    const std::string text = host_.errorText.get();
    if (!text.empty())
        setError(text);
    return !errorText.empty();
}
