#pragma once

#include "audio_io/DriftResampler.h"
#include "platform/AlignedAlloc.h"

#include <atomic>
#include <cstdint>
#include <memory>

// A device's reader entry for one (instance, I/O slot, record index): how many frames the next
// block takes from the device and from where, and the drift resampler that converts them when the
// reader corrects clock drift. For an output target the same entry carries the resampler of the
// delivery into the target's ring. Used on the engine's service thread (and the delivering side,
// under the device mutex); the overseer hands it its resampler under both engine mutexes; the
// capture callback only places the read position when it resynchronises the instance.
struct CaptureReader {
    CaptureReader() = default;
    CaptureReader(const CaptureReader&) = delete;
    CaptureReader& operator=(const CaptureReader&) = delete;

    struct DeleteResampler {
        void operator()(DriftResampler* resampler) const { delete_aligned(resampler); }
    };

    // The frames pass through the resampler.
    bool resampling = false;
    // Frames of the block the service step hands over.
    int32_t blockFrames = 0;
    // Frames of the rings that belong to this block; negative means blockFrames.
    int32_t framesToTake = -1;
    // Built by the overseer after the first set-up that asks for resampling; kept from then on.
    // Written only under both engine mutexes, while it is still null.
    std::unique_ptr<DriftResampler, DeleteResampler> resampler;
    // The set-up asked for a resampler that the reader does not have yet; the overseer clears it
    // once it has built one (or found that it could not).
    std::atomic<bool> resamplerWanted {false};
    // Index in the capture rings of the first frame to take.
    std::atomic<int32_t> readPosition {0};
    // Set by the availability query when it found frames to deliver; the service step clears them
    // as it moves the positions on.
    bool advanceRead = false;
    bool advanceInstance = false;

    // The frames to take for a block of n frames.
    int32_t takeFor(int32_t n) const { return framesToTake < 0 ? n : framesToTake; }
};
