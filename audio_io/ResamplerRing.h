#pragma once

#include <cstddef>
#include <cstdint>

// The interpolation ring of a drift resampler: the input frames, indexed modulo the ring length,
// the kernel's half-length and frequency scale, the read step, the write index, the fractional
// read position and the kernel tables it reads (the owner's window, its sinc table directly
// after). Its storage, when it is created on its own, is 64-byte aligned and given back with the
// aligned release.
class ResamplerRing {
public:
    static constexpr int kFrames = 32768;

    // Frames cleared, positions and kernel figures 0, reading the kernel from tables.
    explicit ResamplerRing(float* tables);
    virtual ~ResamplerRing() = default;
    ResamplerRing(const ResamplerRing&) = delete;
    ResamplerRing& operator=(const ResamplerRing&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    // Stereo input frames (left, right).
    alignas(64) float frames[kFrames][2];
    // Kernel half-length in taps: 2 x halfLength + 1 taps, at most 511 per side.
    int32_t halfLength = 0;
    // Frequency scale of the kernel (the change of its argument from one tap to the next), at
    // most 1.0.
    float cutoffScale = 0.0f;
    // Input frames per output frame.
    float step = 0.0f;
    // Where the next frame goes, 0 .. kFrames - 1.
    int32_t writeIndex = 0;
    // Fractional position of the next output frame, 0 .. below kFrames.
    double readPosition = 0.0;
    // The window (1024 entries) with the sinc table right after it.
    float* kernelTables;
};
