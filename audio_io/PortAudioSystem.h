#pragma once

#include "audio_io/LibraryGate.h"
#include "audio_io/PortAudioApi.h"

#include <atomic>

// The real PortAudio library (Debian's, with its ALSA host API). The JACK device is served by the
// program's own JACK client (JackStreams), named "zorvikrurez" so that JACK and PipeWire tools can
// route the program's ports: PortAudio's JACK host API cannot let go of a server that stopped (it
// hangs, then aborts the process), and its devices would stand beside the program's own, so the
// library is kept from connecting to JACK at all: in the program its JACK host API is one that
// always finds no server, whichever JACK library is loaded.
// Every call goes through a gate: PortAudio is not thread-safe, and its JACK host API waits up to
// ten minutes in a stream start, stop or close once the server has gone. Those calls are bounded;
// one that does not return in time makes every call fail at once with kTimedOut until it does,
// so that no engine thread hangs in the library.
class PortAudioSystem : public PortAudioApi {
public:
    // The name of the program's JACK client.
    static constexpr const char* kJackClientName = "zorvikrurez";
    // How long a call waits for the library, and a start, stop, close or termination for its end.
    static constexpr int kAcquireMs = 2000;
    static constexpr int kBoundedCallMs = 3000;

    PortAudioSystem() = default;
    ~PortAudioSystem() override;

    int initialize() override;
    int terminate() override;
    bool initialized() const override { return initialized_.load(std::memory_order_acquire); }
    int deviceCount() const override;
    bool deviceFacts(int device, DeviceFacts& facts) const override;
    bool isFormatSupported(const StreamRequest& request) const override;
    int openStream(const StreamRequest& request, Callback callback, void* user, void*& stream) override;
    int startStream(void* stream) override;
    int stopStream(void* stream) override;
    int closeStream(void* stream) override;
    void abandonStream(void* stream) override;
    std::string errorText(int code) const override;
    std::string hostErrorText() const override;
    // Whether a call into the library is still blocked after its caller gave up on it.
    bool wedged() const { return gate_.wedged(); }

private:
    std::atomic<bool> initialized_ {false};
    std::atomic<int> abandoned_ {0};
    mutable LibraryGate gate_ {kAcquireMs, kBoundedCallMs};
};
