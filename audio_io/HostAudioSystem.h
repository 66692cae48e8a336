#pragma once

#include "audio_io/PortAudioApi.h"

#include <atomic>

// The machine's sound-card devices as one library: the devices of a first library (PortAudio,
// with its ALSA devices) followed by those of a second (the program's own JACK client), so that
// device indexes, facts and streams reach the engine through one interface. Each call goes to the
// library that owns the device or stream; initialising and terminating go to both, so that
// initialising again re-reads the devices of both.
//
// Threads: as the libraries it joins (the engine's overseer opens and closes streams; the option
// lists read devices); stream callbacks are the libraries' own.
class HostAudioSystem final : public PortAudioApi {
public:
    // Both libraries must outlive this one.
    HostAudioSystem(PortAudioApi& first, PortAudioApi& second) : first_(first), second_(second) {}

    // Succeeds when either library initialises (a machine may have only one of them); the first
    // library's error otherwise.
    int initialize() override;
    int terminate() override;
    bool initialized() const override { return first_.initialized() || second_.initialized(); }
    // The sum of both libraries' counts (a library that failed counts 0 devices).
    int deviceCount() const override;
    bool deviceFacts(int device, DeviceFacts& facts) const override;
    bool isFormatSupported(const StreamRequest& request) const override;
    int openStream(const StreamRequest& request, Callback callback, void* user, void*& stream) override;
    int startStream(void* stream) override;
    int stopStream(void* stream) override;
    int closeStream(void* stream) override;
    void abandonStream(void* stream) override;
    std::string errorText(int code) const override { return first_.errorText(code); }
    std::string hostErrorText() const override;
    // Re-reads the second library's devices when none of its streams is open.
    bool refreshIdleDevices() override;
    // The second library's look, while none of its streams is open.
    bool lookForReturnedHost() override;
    std::string unusableHostText() const override;
    int streamRate(void* stream) const override;
    bool streamLost(void* stream) const override;
    bool closesWithoutHost(void* stream) const override;
    // The two libraries' counts added.
    LostPeriods lostPeriods() const override;

private:
    // A stream of one of the libraries.
    struct Stream {
        PortAudioApi* owner;
        void* inner;
    };
    int firstCount() const;
    // The library of a device index and the index within it; null for an index of neither.
    PortAudioApi* ownerOf(int device, int& local) const;

    PortAudioApi& first_;
    PortAudioApi& second_;
    // The library whose call failed last, for the host error text.
    mutable std::atomic<PortAudioApi*> lastFailed_ {nullptr};
    // Streams of the second library that are open (or abandoned).
    std::atomic<int> secondStreams_ {0};
};
