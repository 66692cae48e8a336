#pragma once

#include "audio_io/DeviceText.h"
#include "audio_io/RateMeter.h"
#include "platform/Event.h"

#include <atomic>
#include <cstdint>
#include <string>

class DeviceInput;

// The stream area of a stream device's input side: the state of its PortAudio input stream, its
// rate measurement, its error text and the device's texts as the lookup gave them. Built once, in
// 64-byte aligned storage, by the side's first open; it lives as long as the device.
struct InputStreamArea {
    // The input side's rate window: a capture period's measurement over this many periods.
    static constexpr int32_t kRateWindow = 0x40000;

    // A new area of the owner's input side for a device index: no stream, sample rate 1, every
    // count, word and flag 0 and every text empty; the events are created unsignalled.
    // The events are created once the rate window, the other fields and the error text are
    // built.
    InputStreamArea(DeviceInput* side, int32_t index);
    ~InputStreamArea();
    InputStreamArea(const InputStreamArea&) = delete;
    InputStreamArea& operator=(const InputStreamArea&) = delete;

    // The error text as the user sees it: empty once the stream has called back.
    std::string shownError() const;

    // The stream has been started / is open and not yet started.
    std::atomic<bool> running {false};
    std::atomic<bool> opened {false};
    // Auto-reset events; the first is signalled whenever a stop of the stream ends it. They keep
    // their place among the fields, but the constructor creates them only once every other field
    // is built (a union member is built only when the constructor says so).
    union {
        Event events[3];
    };
    // The stream has called back since it was opened: an earlier open or start error no longer
    // shows.
    std::atomic<bool> flowing {false};
    RateMeter<kRateWindow> rateWindow;
    int32_t reservedA = 0;
    DeviceInput* const owner;
    int32_t reservedB = 0;
    // Set when a stop of the stream begins; cleared by the stream's open.
    std::atomic<bool> stopping {false};
    // 1 until the stream is opened.
    int32_t sampleRate = 1;
    int32_t deviceIndex;
    // Channels of the opened stream.
    int32_t channelCount = 0;
    // Bytes of one sample of the opened stream (32-bit floats).
    int32_t sampleBytes = 0;
    float reservedFloats[2] = {};
    // The stream's last open or start error.
    DeviceText errorText;
    void* stream = nullptr;
    // The callback's counts of PortAudio's input-underflow and input-overflow flags.
    std::atomic<int32_t> underflows {0};
    std::atomic<int32_t> overflows {0};
    // The device's destructor asks for the release, then waits while a callback is inside its work.
    std::atomic<bool> releaseRequested {false};
    std::atomic<bool> busy {false};
    // What the lookup gave: device name, name with host-API tag, display label, usability.
    std::string deviceName;
    std::string identity;
    std::string display;
    bool usable = false;
    // A stream start succeeded.
    bool startDone = false;
};
