#pragma once

#include <cstdint>
#include <span>

// Where an equaliser curve item gets the response it shows beside its set values: the equaliser
// of the processing chain, reached through this interface because the items sit below the chain.
// The program's adapter over the chain's response curve lives with the curve editor.
class ResponseCurveSource {
public:
    virtual ~ResponseCurveSource();

    // Writes size / 2 + 1 values in dB into out when the equaliser, the rate, the size or the
    // caller slot's last delivery differ; true when out was written, false when nothing changed
    // (out untouched). unipolar keeps every value at or above the floor. GUI thread.
    virtual bool update(float sampleRate, int32_t size, std::span<float> out, bool unipolar, int32_t callerSlot) = 0;
};
