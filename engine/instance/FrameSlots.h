#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// The processor's per-frame record, the frame exchange: 80 32-bit slots in five rows of 16, one
// entry per channel of a frame (a frame has at most 16). The block driver hands each frame to
// framework B through the first three rows (the conditioned samples, the samples handed back to
// the caller, the side values), framework A's feed hands its frames to framework A through the
// last two. Made zeroed with the processor; the processing thread alone reads and writes it.
//
// A side value is a 32-bit tag that travels with its sample into the framework's second input
// ring, copied as it is. The runner's feeds tag each sample with the matching second-input
// sample (0.0 when there is none), which the chain reads from that ring as a float: so the tag
// holds the float's bits (sideValueOf), and the framework's end turns them back (sampleOf), the
// same 32 bits either way.
struct FrameSlots {
    static constexpr int kChannels = 16;

    float values[kChannels];
    float outputValues[kChannels];
    int32_t sideValues[kChannels];
    float valuesA[kChannels];
    int32_t sideValuesA[kChannels];

    // The side value that carries a second-input sample, and the sample a side value carries.
    static int32_t sideValueOf(float sample) { return std::bit_cast<int32_t>(sample); }
    static float sampleOf(int32_t sideValue) { return std::bit_cast<float>(sideValue); }
};

static_assert(sizeof(FrameSlots) == 320, "80 slots of 32 bits");
static_assert(offsetof(FrameSlots, outputValues) == 64 && offsetof(FrameSlots, sideValues) == 128
                  && offsetof(FrameSlots, valuesA) == 192 && offsetof(FrameSlots, sideValuesA) == 256,
              "five rows of 16 in this order");
