#pragma once

#include <cstdint>

// How a side of a stream device is opened; a device is shared by I/Os that ask for the same six
// values.
struct DeviceOpenParameters {
    int32_t deviceIndex = -1;
    int32_t selectionWordA = 0;
    int32_t selectionWordB = 1;
    int32_t latencyMode = 0;
    int32_t framesPerBuffer = 0;
    float latencyFactor = 1.0f;
    // All six equal, the factor compared as a float (a NaN never matches).
    bool matches(const DeviceOpenParameters& other) const
    {
        return deviceIndex == other.deviceIndex && selectionWordA == other.selectionWordA
               && selectionWordB == other.selectionWordB && latencyMode == other.latencyMode
               && framesPerBuffer == other.framesPerBuffer && latencyFactor == other.latencyFactor;
    }
};
