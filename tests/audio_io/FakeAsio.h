#pragma once

#include "audio_io/AsioDriverRegistry.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// An ASIO driver in memory: its channels, sizes and failures are set by the test, and the test
// runs its periods (runPeriod) the way a driver's own thread would.
class FakeAsioDriver : public AsioDriver {
public:
    struct Script {
        bool initFails = false;
        bool channelsFail = false;
        bool sizesFail = false;
        bool startFails = false;
        int32_t inputs = 2;
        int32_t outputs = 2;
        int32_t minimum = 64;
        int32_t preferred = 256;
        // Buffer sizes the driver accepts (empty: every size).
        std::vector<int32_t> acceptedSizes;
        int32_t sampleType = kAsioFloat32Lsb;
        std::string name = "Fake ASIO";
        // What the driver's control panel call answers (-1000: the driver has none).
        int32_t controlPanelAnswer = 0;
        // The host's connected flag as the driver saw it when its buffers were given back (the
        // test points watchedConnected at the host's flag).
        const std::atomic<bool>* watchedConnected = nullptr;
        std::vector<bool> connectedAtDispose;
    };

    explicit FakeAsioDriver(Script* script) : script_(script) {}

    bool init(void*) override { return !script_->initFails; }
    void getDriverName(char name[32]) override { std::snprintf(name, 32, "%s", script_->name.c_str()); }
    int32_t getDriverVersion() override { return 7; }
    void getErrorMessage(char message[124]) override { std::snprintf(message, 124, "%s", "the driver's own message"); }
    int32_t start() override
    {
        started = !script_->startFails;
        return script_->startFails ? -1 : 0;
    }
    int32_t stop() override
    {
        started = false;
        return 0;
    }
    int32_t getChannels(int32_t& inputs, int32_t& outputs) override
    {
        if (script_->channelsFail)
            return -1;
        inputs = script_->inputs;
        outputs = script_->outputs;
        return 0;
    }
    int32_t getBufferSize(int32_t& minimum, int32_t& maximum, int32_t& preferred, int32_t& granularity) override
    {
        if (script_->sizesFail)
            return -1;
        minimum = script_->minimum;
        maximum = 4096;
        preferred = script_->preferred;
        granularity = 1;
        return 0;
    }
    int32_t setSampleRate(double rate) override
    {
        this->rate = rate;
        return 0;
    }
    int32_t getSampleRate(double& value) override
    {
        value = rate;
        return 0;
    }
    int32_t getChannelInfo(AsioChannelInfo& info) override
    {
        info.type = script_->sampleType;
        return 0;
    }
    int32_t createBuffers(AsioBufferInfo* infos, int32_t count, int32_t size, const AsioCallbacks* callbacks) override
    {
        const auto& accepted = script_->acceptedSizes;
        if (!accepted.empty() && std::find(accepted.begin(), accepted.end(), size) == accepted.end())
            return -1;
        bufferSize = size;
        callbacks_ = callbacks;
        storage.assign(std::size_t(count) * 2, std::vector<float>(std::size_t(size) * 2, 0.0f));
        infoCopy.assign(infos, infos + count);
        for (int32_t b = 0; b < count; ++b)
            for (int half = 0; half < 2; ++half)
                infos[b].buffers[half] = storage[std::size_t(2 * b + half)].data();
        buffers = infos;
        bufferCount = count;
        return 0;
    }
    int32_t disposeBuffers() override
    {
        if (script_->watchedConnected != nullptr)
            script_->connectedAtDispose.push_back(script_->watchedConnected->load());
        buffers = nullptr;
        bufferCount = 0;
        return 0;
    }
    int32_t outputReady() override { return 0; }
    int32_t controlPanel() override
    {
        ++controlPanelCalls;
        return script_->controlPanelAnswer;
    }

    // One driver period on half buffer index, through the host's buffer-switch address.
    void runPeriod(int32_t index)
    {
        if (callbacks_ != nullptr && callbacks_->bufferSwitch != nullptr)
            callbacks_->bufferSwitch(index, 1);
    }
    // One driver period that hands time information along, through the host's buffer switch with
    // time information; what the host hands back (null when it has no such address).
    AsioTime* runPeriodWithTime(int32_t index, AsioTime* time)
    {
        if (callbacks_ != nullptr && callbacks_->bufferSwitchTimeInfo != nullptr)
            return callbacks_->bufferSwitchTimeInfo(time, index, 1);
        return nullptr;
    }
    // A driver message through the host's message address (0 when it has none).
    int32_t sendMessage(int32_t selector, int32_t value)
    {
        if (callbacks_ != nullptr && callbacks_->asioMessage != nullptr)
            return callbacks_->asioMessage(selector, value);
        return 0;
    }
    // The float samples of buffer b, half index.
    float* buffer(int b, int index) { return static_cast<float*>(buffers[b].buffers[index]); }

    bool started = false;
    int controlPanelCalls = 0;
    double rate = 0.0;
    int32_t bufferSize = 0;
    AsioBufferInfo* buffers = nullptr;
    int32_t bufferCount = 0;
    std::vector<AsioBufferInfo> infoCopy;
    std::vector<std::vector<float>> storage;

private:
    Script* script_;
    const AsioCallbacks* callbacks_ = nullptr;
};

// Installed drivers by name; every driver created follows the shared script.
class FakeAsioRegistry : public AsioDriverRegistry {
public:
    std::vector<std::string> names;
    FakeAsioDriver::Script script;
    FakeAsioDriver* last = nullptr;
    int created = 0;
    bool createFails = false;

    int count() const override { return int(names.size()); }
    std::string name(int index) const override { return names[std::size_t(index)]; }
    std::unique_ptr<AsioDriver> create(int) override
    {
        if (createFails)
            return nullptr;
        ++created;
        auto driver = std::make_unique<FakeAsioDriver>(&script);
        last = driver.get();
        return driver;
    }
};
