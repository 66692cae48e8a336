#pragma once

#include "audio_io/PortAudioApi.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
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
        bool abandoned = false;
    };

    std::vector<Device> devices;
    std::vector<Stream> streams;
    // The engine's overseer opens streams while the test runs their callbacks.
    mutable std::recursive_mutex mutex;
    // Held while a callback runs (runInput, runOutput) and by a stop or close, which so wait for it.
    std::recursive_mutex callbackMutex;
    std::atomic<bool> isInitialized {false};
    int initializeCount = 0;
    int terminateCount = 0;
    int abandonedCount = 0;
    // The error the next opens / starts return (kNoError: success).
    int openError = kNoError;
    int startError = kNoError;
    // The starts that succeed before startError applies (0: it applies to the next one).
    int startsBeforeError = 0;
    // The host of every stream went away the way the program's JACK client sees it: the streams
    // stop calling back but can be closed.
    bool hostGone = false;
    // Streams can be closed after their host went away (the program's own JACK client).
    bool closableWithoutHost = false;
    // Called once at the next stream open, before the stream is opened.
    std::function<void()> whileOpening;
    // The host API's text of its last error.
    std::string hostError;
    // What the library says of a host that answers at a rate the program cannot use (empty: none).
    std::string unusableHost;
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
        std::lock_guard<std::recursive_mutex> lock(mutex);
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
        std::lock_guard<std::recursive_mutex> lock(mutex);
        ++terminateCount;
        isInitialized = false;
        return kNoError;
    }
    bool initialized() const override { return isInitialized; }
    int deviceCount() const override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return isInitialized ? int(devices.size()) : kNotInitialized;
    }
    bool deviceFacts(int device, DeviceFacts& facts) const override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (!isInitialized || device < 0 || device >= int(devices.size()))
            return false;
        facts = devices[std::size_t(device)].facts;
        return true;
    }
    bool isFormatSupported(const StreamRequest& request) const override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (request.device < 0 || request.device >= int(devices.size()))
            return false;
        const Device& device = devices[std::size_t(request.device)];
        const int channels = request.input ? device.facts.maxInputChannels : device.facts.maxOutputChannels;
        return request.channels <= channels && device.rates.count(int(request.sampleRate)) > 0;
    }
    int openStream(const StreamRequest& request, Callback callback, void* user, void*& stream) override
    {
        // What happens elsewhere while the library opens the stream (once).
        if (whileOpening) {
            std::function<void()> during = std::move(whileOpening);
            whileOpening = nullptr;
            during();
        }
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (openError != kNoError)
            return openError;
        if (request.device < 0 || request.device >= int(devices.size()))
            return kInvalidDevice;
        streams.push_back({request, callback, user, false, false, false});
        stream = reinterpret_cast<void*>(streams.size());
        return kNoError;
    }
    int startStream(void* stream) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (startError != kNoError && startsBeforeError-- <= 0)
            return startError;
        at(stream).started = true;
        return kNoError;
    }
    int stopStream(void* stream) override
    {
        std::lock_guard<std::recursive_mutex> running(callbackMutex);
        std::lock_guard<std::recursive_mutex> lock(mutex);
        at(stream).started = false;
        return kNoError;
    }
    int closeStream(void* stream) override
    {
        std::lock_guard<std::recursive_mutex> running(callbackMutex);
        std::lock_guard<std::recursive_mutex> lock(mutex);
        at(stream).closed = true;
        at(stream).started = false;
        return kNoError;
    }
    void abandonStream(void* stream) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        at(stream).abandoned = true;
        at(stream).started = false;
        ++abandonedCount;
    }
    bool streamLost(void* stream) const override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return hostGone && stream != nullptr;
    }
    bool closesWithoutHost(void* stream) const override { return closableWithoutHost && stream != nullptr; }
    std::string errorText(int code) const override { return "error " + std::to_string(code); }
    std::string hostErrorText() const override { return hostError; }
    std::string unusableHostText() const override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return unusableHost;
    }

    // The last stream opened in a direction that is still open, or null.
    Stream* openStreamOf(bool input)
    {
        for (auto it = streams.rbegin(); it != streams.rend(); ++it)
            if (it->request.input == input && !it->closed && !it->abandoned)
                return &*it;
        return nullptr;
    }
    // Runs one input period of frames interleaved frames on the open input stream.
    bool runInput(const float* frames, int count, unsigned flags = 0)
    {
        // As a sound library does, a stop or close waits for a running callback to end.
        std::lock_guard<std::recursive_mutex> running(callbackMutex);
        Callback callback = nullptr;
        void* user = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            Stream* stream = openStreamOf(true);
            if (stream == nullptr || !stream->started)
                return false;
            callback = stream->callback;
            user = stream->user;
        }
        callback(frames, nullptr, count, flags, user);
        return true;
    }
    // Runs one output period into out (count x channels floats) on the open output stream.
    bool runOutput(float* out, int count, unsigned flags = 0)
    {
        // As a sound library does, a stop or close waits for a running callback to end.
        std::lock_guard<std::recursive_mutex> running(callbackMutex);
        Callback callback = nullptr;
        void* user = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            Stream* stream = openStreamOf(false);
            if (stream == nullptr || !stream->started)
                return false;
            callback = stream->callback;
            user = stream->user;
        }
        callback(nullptr, out, count, flags, user);
        return true;
    }
    // Whether both directions (or the one asked for) have a started stream.
    bool running(bool inputOnly = false)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        const Stream* in = openStreamOf(true);
        const Stream* out = openStreamOf(false);
        return in != nullptr && in->started && (inputOnly || (out != nullptr && out->started));
    }

private:
    Stream& at(void* stream) { return streams[reinterpret_cast<std::size_t>(stream) - 1]; }
};
