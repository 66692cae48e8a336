#pragma once

#include "engine/framework/BlockDelayBuffer.h"
#include "platform/AlignedAlloc.h"

#include <cstdint>

// The display record's set of chain capture buffers: 22 slots, of which 0..3 and 8..21 each hold
// one buffer (48,000 Hz nominal, oversampling 1, not compact) and 4..7 stay empty. The set owns its
// buffers. Framework B's chain context keeps the buffers of slots 0..3, 8..18, 20 and 21; the
// chain body writes them, the collect step sets their read positions and the GUI's redraw
// preparation releases their replaced rings.
//
// Built with new, a set lives on 64-byte aligned storage: a set whose own storage cannot be had
// is reported with its size and throws std::bad_alloc, and its owner goes on without a set.
// Threads: built and destroyed off the audio path.
class CaptureBlockSet : public AlignedStorage64 {
public:
    static constexpr int kSlots = 22;
    static constexpr int32_t kNominalRate = 48000;
    static bool slotUsed(int e) { return (e >= 0 && e <= 3) || (e >= 8 && e < kSlots); }

    // Builds the 18 buffers in slot order with the context pair (the instance's fifth). A buffer
    // that cannot be had leaves its slot empty after the allocation message; the others are built
    // all the same.
    explicit CaptureBlockSet(FftContext context);
    // Frees the buffers of slots 0..3 and 8..21 and empties those slots; 4..7 are never touched.
    ~CaptureBlockSet();
    CaptureBlockSet(const CaptureBlockSet&) = delete;
    CaptureBlockSet& operator=(const CaptureBlockSet&) = delete;

    // The buffer of slot e (null for 4..7, for an empty slot and outside 0..21).
    BlockDelayBuffer* slot(int e) const { return e >= 0 && e < kSlots ? slots_[e] : nullptr; }
    // The address of slot e, through which a reader takes that slot's buffer and the ones after
    // it (null outside 0..21).
    BlockDelayBuffer* const* slotAddress(int e) const { return e >= 0 && e < kSlots ? &slots_[e] : nullptr; }

    // The collect step, after a sub-block's writes: every buffer's read position for position
    // slot `position`, slots 0..3 then 8..21. Allocates nothing.
    void updateReadPositions(int32_t position);
    // A view's redraw preparation (the GUI thread): every buffer frees a replaced ring that no
    // display holds and records its read position for display slots view and view + 1. The
    // display side knows this set as its draw-buffer cache set and this step as that set's
    // releaseIdle (DrawBufferCacheSet::releaseIdle); DisplayCapture::releaseIdleBuffers is its
    // one caller.
    void releaseIdle(int view);
    // Once per block: the input rate of every buffer.
    void setRates(float rate);

private:
    BlockDelayBuffer* slots_[kSlots] = {};
};
