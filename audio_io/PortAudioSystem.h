#pragma once

#include "audio_io/PortAudioApi.h"

#include <atomic>

// The real PortAudio library (Debian's, with its ALSA and JACK host APIs). The JACK client it
// opens is named "zorvikrurez", so that JACK and PipeWire tools can route the program's ports.
class PortAudioSystem : public PortAudioApi {
public:
    // The name of the program's JACK client.
    static constexpr const char* kJackClientName = "zorvikrurez";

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
    std::string errorText(int code) const override;
    std::string hostErrorText() const override;

private:
    std::atomic<bool> initialized_ {false};
};
