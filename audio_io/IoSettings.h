#pragma once

#include <cstdint>
#include <string>

// The device configuration of one I/O as the settings side requests it.
struct IoConfig {
    // The value of a device choice that selects the ASIO driver path.
    static constexpr int32_t kAsioDevice = -200000;

    bool enabled = false;
    // A PortAudio device index, -1 none, kAsioDevice for the ASIO driver.
    int32_t device = -1;
    // The name under which the settings keep the chosen device (its option label, "No sound
    // cards found" for -1 when the settings had no device to offer; empty when not known): the
    // engine finds the device by it, since indexes change whenever the devices are read again,
    // and takes the system's default device for the no-device entry once there is one.
    std::string deviceLabel;
    // Device channels of the left and right side (-1 none).
    int32_t leftChannel = 0;
    int32_t rightChannel = 1;
    int32_t sampleRate = 48000;
    // How the device's stream is opened (see StreamDevice).
    int32_t latencyMode = 2;
    int32_t framesPerBuffer = 512;
    float latencyFactor = 1.0f;
    // Outputs: the target's buffer time in seconds, its requested rate value (negative: no drift
    // correction against the reference output) and whether the delivery waits for room.
    float bufferSeconds = 0.1f;
    float requestedRate = 0.0f;
    bool waitForDevice = false;
};

// The six I/Os by I/O kind, and the ASIO choices of the instance.
struct IoSettings {
    IoConfig io[6];
    int32_t asioDriver = -1;
    int32_t asioBlockSize = 0;
};
