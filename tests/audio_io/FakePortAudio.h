#pragma once

#include "audio_io/PortAudioApi.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// A PortAudio library in memory: devices with their facts and the rates they accept, streams that
// are recorded when opened and whose callbacks the test drives by hand.
class FakePortAudio : public PortAudioApi {
public:
    struct Device {
        DeviceFacts facts;
        std::set<int> rates;
    };
    struct Stream {
        StreamRequest request;
        Callback callback = nullptr;
        void* user = nullptr;
        bool started = false;
        bool closed = false;
    };

    std::vector<Device> devices;
    std::vector<Stream> streams;
    bool isInitialized = false;
    int initializeCount = 0;
    int terminateCount = 0;
    // The error the next opens / starts return (kNoError: success).
    int openError = kNoError;
    int startError = kNoError;
    // Devices the library lists after the next initialize (replacing `devices`), when set.
    std::vector<Device> devicesAfterInitialize;
    bool replaceOnInitialize = false;

    int addDevice(const std::string& name, int hostApi, const std::string& hostName, int inputs, int outputs,
                  std::set<int> rates = {48000})
    {
        Device device;
        device.facts.name = name;
        device.facts.hostApiType = hostApi;
        device.facts.hostApiName = hostName;
        device.facts.maxInputChannels = inputs;
        device.facts.maxOutputChannels = outputs;
        device.facts.defaultLowInputLatency = 0.005;
        device.facts.defaultLowOutputLatency = 0.005;
        device.facts.defaultHighInputLatency = 0.05;
        device.facts.defaultHighOutputLatency = 0.05;
        device.facts.defaultSampleRate = 48000;
        device.rates = std::move(rates);
        devices.push_back(device);
        return int(devices.size()) - 1;
    }

    int initialize() override
    {
        ++initializeCount;
        if (replaceOnInitialize) {
            devices = devicesAfterInitialize;
            replaceOnInitialize = false;
        }
        isInitialized = true;
        return kNoError;
    }
    int terminate() override
    {
        ++terminateCount;
        isInitialized = false;
        return kNoError;
    }
    bool initialized() const override { return isInitialized; }
    int deviceCount() const override { return isInitialized ? int(devices.size()) : kNotInitialized; }
    bool deviceFacts(int device, DeviceFacts& facts) const override
    {
        if (!isInitialized || device < 0 || device >= int(devices.size()))
            return false;
        facts = devices[std::size_t(device)].facts;
        return true;
    }
    bool isFormatSupported(const StreamRequest& request) const override
    {
        if (request.device < 0 || request.device >= int(devices.size()))
            return false;
        const Device& device = devices[std::size_t(request.device)];
        const int channels = request.input ? device.facts.maxInputChannels : device.facts.maxOutputChannels;
        return request.channels <= channels && device.rates.count(int(request.sampleRate)) > 0;
    }
    int openStream(const StreamRequest& request, Callback callback, void* user, void*& stream) override
    {
        if (openError != kNoError)
            return openError;
        streams.push_back({request, callback, user, false, false});
        stream = reinterpret_cast<void*>(streams.size());
        return kNoError;
    }
    int startStream(void* stream) override
    {
        if (startError != kNoError)
            return startError;
        at(stream).started = true;
        return kNoError;
    }
    int stopStream(void* stream) override
    {
        at(stream).started = false;
        return kNoError;
    }
    int closeStream(void* stream) override
    {
        at(stream).closed = true;
        at(stream).started = false;
        return kNoError;
    }
    std::string errorText(int code) const override { return "error " + std::to_string(code); }
    std::string hostErrorText() const override { return ""; }

    // The last stream opened in a direction that is still open, or null.
    Stream* openStreamOf(bool input)
    {
        for (auto it = streams.rbegin(); it != streams.rend(); ++it)
            if (it->request.input == input && !it->closed)
                return &*it;
        return nullptr;
    }
    // Runs one input period of frames interleaved frames on the open input stream.
    bool runInput(const float* frames, int count, unsigned flags = 0)
    {
        Stream* stream = openStreamOf(true);
        if (stream == nullptr || !stream->started)
            return false;
        stream->callback(frames, nullptr, count, flags, stream->user);
        return true;
    }
    // Runs one output period into out (count x channels floats) on the open output stream.
    bool runOutput(float* out, int count, unsigned flags = 0)
    {
        Stream* stream = openStreamOf(false);
        if (stream == nullptr || !stream->started)
            return false;
        stream->callback(nullptr, out, count, flags, stream->user);
        return true;
    }

private:
    Stream& at(void* stream) { return streams[reinterpret_cast<std::size_t>(stream) - 1]; }
};
