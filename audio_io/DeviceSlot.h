#pragma once

#include "audio_io/DeviceInterface.h"
#include "audio_io/DeviceText.h"
#include "platform/PerfCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class SoundCardDevice;

// The device configuration of one input or target record: which device serves it, at which rate,
// on which two channels, with which gains; held as current copies (in effect) and committed copies
// (requested by the settings side), with the record's own status text.
struct DeviceSlot {
    // Device kinds of kindCode.
    static constexpr int32_t kKindStream = 0;
    static constexpr int32_t kKindAsio = 1;

    DeviceSlot() = default;
    // The copy of a selection, for the growth of a record array: every value in both its copies,
    // the device, the flags, the gains, the names, the stamp and the own status text. Not while
    // an engine thread or a device callback uses the source.
    DeviceSlot(const DeviceSlot& other);
    DeviceSlot& operator=(const DeviceSlot&) = delete;

    // Marks the first record (position 0) of every list, input or output, as the list is built.
    bool primary = false;
    // The record's stream is open on its device (the record's channels are served).
    std::atomic<bool> open {false};
    // The record is in use.
    DeviceInterface<bool> enabled {false};
    // The device that serves the record (null when none). Changed under the engine's device mutex.
    std::atomic<SoundCardDevice*> device {nullptr};
    // Sample rate in Hz.
    DeviceInterface<int32_t> sampleRate {-1};
    // The device selection: a PortAudio device index, -1 none.
    DeviceInterface<int32_t> deviceNumber {-1};
    // kKindStream (a sound card through PortAudio) or kKindAsio (the ASIO driver).
    DeviceInterface<int32_t> kindCode {0};
    // The last claim failed on the rate / on a channel.
    bool rateConflict = false;
    bool channelConflict = false;
    // The device channels of the left and right side, -1 none.
    DeviceInterface<int32_t> leftChannel {-1};
    DeviceInterface<int32_t> rightChannel {-1};
    // Gains of the two sides: 0.0 when built, 1.0 after a reset (the instance's start resets its
    // lists before any block reads them).
    float leftGain = 0.0f;
    float rightGain = 0.0f;
    // Two tracked values of the selection, -1.0 (none) when built; no step of this system sets
    // them yet. They keep their place before the stamp, where the selection's record has them.
    DeviceInterface<double> trackedValueA {-1.0};
    DeviceInterface<double> trackedValueB {-1.0};
    // When the slot was built (performance-counter nanoseconds).
    const int64_t createdAt = perfCounter();
    // The names of the record's device, empty when built. No step writes them: the stream device
    // keeps the names of the device it opened (its identity and display texts) itself.
    std::string deviceNames;

    // The record's own text when not empty, else its device's error text, else empty, copied
    // into out (size bytes, at least 1; cut to size - 1 characters) without taking memory;
    // returns its length.
    std::size_t copyStatusText(char* out, std::size_t size) const;
    // Whether the status text is empty, without copying it. Any thread.
    bool statusEmpty() const;
    // Replaces the own text; true when it changed.
    bool setStatusText(std::string_view text) { return ownText_.set(text); }
    // The record's own text.
    std::string ownText() const { return ownText_.get(); }
    bool ownTextEmpty() const { return ownText_.empty(); }

    // Whether any value of the request differs from the value in effect, or a push was asked for.
    bool requestChanged() const;
    // Brings every requested value into effect.
    void applyRequest();
    // The device in effect.
    SoundCardDevice* deviceNow() const { return device.load(std::memory_order_acquire); }

private:
    friend struct DeviceSlotLayout;
    // The record's own status text (at most 127 characters and its end).
    DeviceText ownText_;

public:
    // What this system keeps beside the record's device configuration, after it so that the
    // configuration keeps its order: how the device's stream is opened (latency mode, frames per
    // buffer, latency factor), and a push of the request asked for again.
    DeviceInterface<int32_t> latencyMode {0};
    DeviceInterface<int32_t> framesPerBuffer {0};
    DeviceInterface<float> latencyFactor {1.0f};
    // The record is to be pushed again as if its request had changed (set by the I/O-settings
    // step on the hub's refresh request, cleared when the request is brought into effect).
    std::atomic<bool> pushRequested {false};
};
