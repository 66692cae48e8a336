#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/chain/FftContext.h"
#include "dsp/chain/FftFrameBlock.h"
#include "core/CaptureRing.h"
#include "platform/Event.h"

struct BlockDescriptor;

// A display capture ring of one signal and channel, fed by the chain bodies at their capture
// points: each frame is joined to what the ring holds by a short linear cross-fade, and its last
// part waits ahead of the write position, where the next frame fades into it. The ring itself,
// its readers and its growth are CaptureRing's; the ring's rate is ringRate().
class CaptureBlock : public FftFrameBlock, public CaptureRing {
public:
    // A ring for a signal of nominalRate samples per second taken at factor times that rate (1,
    // or 4 for a block its owner feeds through the x4 interpolation): (nominalRate x factor) / 8
    // entries, / 16 when compact, plus kSpareEntries, each 1e-11. The ring length is the whole
    // storage, the spare entries included, as it is after every growth: writers and readers wrap
    // at the storage's end, and a first ring works as a grown one does. sampleCount is nominalRate
    // x factor. The context pair (one of the instance's FFT contexts) is kept with the block;
    // oversampling stays 1 whatever the factor. Any thread but the audio path.
    CaptureBlock(FftContext context, int32_t nominalRate, int32_t factor, bool compact);

    // Appends one channel of a frame: frames samples (N), of which overlap (V) are shared with the
    // next frame, weighted by weights (N values). The first min(V, N - V) samples fade in over what
    // the ring holds (old x (1 - x) + w x s with x = (c + 0.5) / F), the rest of the hop is copied,
    // and the last V samples are stored weighted ahead of the write position without moving it.
    // blockEnd[ringPosition] (0..16) receives the new write position, also while a release freezes
    // the ring (then nothing else changes). Returns the write position. Audio path: one writer at
    // a time, in block order; allocates nothing, takes no lock. weights may be null only when the
    // frame writes no fade or tail (V <= 0).
    int32_t write(int32_t frames, int32_t overlap, const float* weights, const float* samples,
                  int32_t ringPosition);
    // The same with the frame geometry and the window set's capture window of the block a
    // descriptor describes.
    int32_t write(const BlockDescriptor& desc, const float* samples, int32_t ringPosition);
    // write, for a capture that two chain threads may feed at once (the block in which its feeding
    // point moves): while another writer is inside, this frame is left out (false) rather than
    // mixed into the other's; blockEnd[ringPosition] still receives the write position. Never
    // waits.
    bool writeExclusive(const BlockDescriptor& desc, const float* samples, int32_t ringPosition);

    // Entries of a new ring for the constructor's arguments.
    static int32_t capacityFor(int32_t nominalRate, int32_t factor, bool compact);
    // The FFT-context pair the block was built with (the block owns neither of its buffers).
    const FftContext& context() const { return context_; }

    // Sets every one of displayEvents, the first to the last, when signalDisplays is set;
    // otherwise does nothing. The collect step calls it after each full feed of a history block
    // and the position it records. Audio path: a set allocates nothing and never waits.
    void wakeDisplays();

    // Set while a writeExclusive frame is being written (the chain threads that feed the block).
    std::atomic<bool> writerInside{false};
    // When set, a full feed ends by setting every display slot's event, for a display that would
    // rather wait for new samples than look at each redraw. Clear after construction; nothing in
    // the program sets it today (the scope displays take the positions when they next draw), so
    // the feeds set no event.
    std::atomic<bool> signalDisplays{false};
    // One auto-reset event per display slot, made with the block (never on the audio path) and
    // ended with it; an event holds no system handle, so there is nothing to close beforehand.
    Event displayEvents[kSlotCount];

private:
    FftContext context_;
};
