#pragma once

#include "audio_io/AudioMutex.h"
#include "audio_io/DeviceText.h"
#include "audio_io/RateMeter.h"
#include "platform/Event.h"

#include <atomic>
#include <cstdint>
#include <string>

class OutputChannelBank;

// The stream area of a stream device's output side: the state of its PortAudio output stream,
// its rate measurement, its error text, its mutex and the device's texts as the lookup gave them.
// Built once by the side's first open; it lives as long as the device.
struct OutputStreamArea {
    // The output side's rate window: a playback period's measurement over this many periods.
    static constexpr int32_t kRateWindow = 0x8000;

    // A new area of the owner's output side for a device index: no stream, sample rate 1, every
    // count, word and flag 0 and every text empty; the mutex is free and the events unsignalled.
    // The mutex is created first, the two events after it.
    OutputStreamArea(OutputChannelBank* side, int32_t index);
    ~OutputStreamArea();
    OutputStreamArea(const OutputStreamArea&) = delete;
    OutputStreamArea& operator=(const OutputStreamArea&) = delete;

    // The error text as the user sees it: empty once the stream has called back.
    std::string shownError() const;

    int32_t reservedA = 0;
    // The frames per buffer the stream's open asked for (0 when the host chooses the buffer
    // size), then the frames of the last callback (every callback writes them). The ring
    // preparation makes each ring's size and target fill whole multiples of it.
    std::atomic<int32_t> framesLastCallback {0};
    // The stream has been started / is open and not yet started.
    std::atomic<bool> running {false};
    std::atomic<bool> opened {false};
    // Auto-reset events. They keep their place among the fields, but the constructor creates
    // them only once every other field is built, the mutex among them (a union member is built
    // only when the constructor says so).
    union {
        Event events[2];
    };
    // The stream has called back since it was opened: an earlier open or start error no longer
    // shows.
    std::atomic<bool> flowing {false};
    RateMeter<kRateWindow> rateWindow;
    int32_t deviceIndex;
    int32_t reservedB = 0;
    // Set when a stop of the stream begins; cleared by the stream's open.
    std::atomic<bool> stopping {false};
    // 1 until the stream is opened.
    int32_t sampleRate = 1;
    // Output channels that the opened stream serves.
    int32_t channelCount = 0;
    // Bytes of one sample of the opened stream (32-bit floats).
    int32_t sampleBytes = 0;
    // A stream start succeeded.
    bool startDone = false;
    int32_t reservedC = 0;
    // The device's destructor asks for the release, then waits while a callback is inside its work.
    std::atomic<bool> releaseRequested {false};
    std::atomic<bool> busy {false};
    int32_t reservedWords[2] = {};
    // The stream's last open or start error.
    DeviceText errorText;
    // Free when the area is built; no one holds it across a wait.
    AudioMutex mutex;
    void* stream = nullptr;
    // The callback's counts of PortAudio's output-underflow and output-overflow flags.
    std::atomic<int32_t> underflows {0};
    std::atomic<int32_t> overflows {0};
    // What the lookup gave: device name, name with host-API tag, display label, usability.
    std::string deviceName;
    std::string identity;
    std::string display;
    bool usable = false;
    OutputChannelBank* const owner;
};
