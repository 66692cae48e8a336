#pragma once

#include <cstddef>
#include <cstdint>

// The working memory that a chain slot lends to the FFT-frame blocks it runs: a scratch area and
// the work buffer of the real transforms. A block binds to it (FftFrameBlock::attachContext)
// before each run, so one context serves every block of the slot.
struct FftContext {
    // Bytes of a full scratch area.
    static constexpr size_t kScratchBytes = 1052800;

    // The scratch area (kScratchBytes, 64-byte aligned, zeroed when made); null for a context that
    // only carries a transform work buffer.
    uint8_t* scratchArea = nullptr;
    // Work buffer of the real transforms (maxFftWorkBytes, 64-byte aligned), or null.
    float* transformWork = nullptr;
};
