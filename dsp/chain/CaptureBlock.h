#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/chain/FftContext.h"
#include "dsp/chain/FftFrameBlock.h"
#include "core/CaptureRing.h"
#include "platform/Event.h"
#include "platform/ProcessorBuild.h"

struct BlockDescriptor;

// A display capture ring of one signal and channel, fed by the chain bodies at their capture
// points: each frame is joined to what the ring holds by a short linear cross-fade, and its last
// part waits ahead of the write position, where the next frame fades into it. The ring itself,
// its readers and its growth are CaptureRing's; the ring's rate is ringRate().
//
// A block built with a factor above 1 also has what the x4 interpolation of its owner's writers
// works with: two input frames, two spectrum frames, the fill and index of the input frame being
// filled, and the taper and fade tables, which every block computes for itself at construction.
//
// Field layout: the block's record is its ring's (CaptureRing), in the record's order, the
// fields of the x4 interpolation included; the ring keeps those in their place and the block fills
// and uses them. The program's own additions follow the record.
class CaptureBlock : public FftFrameBlock, public CaptureRing {
public:
    // Floats of one input frame (a frame of kInputFrameSamples and room after it) and of one
    // spectrum frame (the 1024 interpolated samples and room after them).
    static constexpr int32_t kInputFrameFloats = 288;
    static constexpr int32_t kSpectrumFrameFloats = 1056;
    static constexpr int32_t kInputFrameSamples = 256;
    // Entries set at each end of the taper table (0..31 and 224..255 of kTaperEntries).
    static constexpr int32_t kTaperEdge = 32;

    // A ring for a signal of nominalRate samples per second taken at factor times that rate (1,
    // or 4 for a block its owner feeds through the x4 interpolation): (nominalRate x factor) / 8
    // entries, / 16 when compact, plus kSpareEntries, each 1e-11. The ring length is the whole
    // storage, the spare entries included, as it is after every growth: writers and readers wrap
    // at the storage's end, and a first ring works as a grown one does. sampleCount is nominalRate
    // x factor. The context pair (one of the instance's FFT contexts) is kept with the block;
    // oversampling stays 1 whatever the factor. In this order: with a factor above 1 the two input
    // frames and then the two spectrum frames (64-byte aligned, zeroed), then the first ring, then
    // the tables. An allocation that fails has written "Memory allocation of size %d failed." and
    // leaves its frame (or the ring) null: the block is then unusable, and its owner decides what
    // to do with it (hasInputFrames(), ringLength). Any thread but the audio path.
    // The arguments are the block's whole input as the display capture and the delay bank give
    // it: the two values of the owner's transform context travel as one FftContext pair, the
    // samples and their multiplier (1, or 4 for a signal fed through the x4 interpolation) are
    // nominalRate and factor, and the word the construction never reads is not taken.
    CaptureBlock(FftContext context, int32_t nominalRate, int32_t factor, bool compact);
    // Frees the frames that exist; the rings are the base's.
    ~CaptureBlock() override;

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
    // write in a given build of ProcessorBuild (tests compare them; Wide must only be asked for
    // where ProcessorBuild::wideRuns()); both writes above run this processor's build. Both write
    // the same ring bit for bit.
    int32_t writeAs(ProcessorBuild::Build build, int32_t frames, int32_t overlap, const float* weights,
                    const float* samples, int32_t ringPosition);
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
    FftContext context() const { return FftContext{contextScratch_, contextWork_}; }

    // All four frames exist (only in a block built with a factor above 1 whose frames could be had).
    bool hasInputFrames() const
    {
        return inputFrames_[0] != nullptr && inputFrames_[1] != nullptr && spectrumFrames_[0] != nullptr
               && spectrumFrames_[1] != nullptr;
    }
    // Input frame i (0 or 1) and spectrum frame i; null in a block without frames.
    float* inputFrame(int i) const { return inputFrames_[i]; }
    float* spectrumFrame(int i) const { return spectrumFrames_[i]; }

    // Samples per second of the signal handed to the block (0 until assigned); setting it makes
    // the ring rate rate x oversampling. Once per block of audio, by the block preparation.
    float frameRate() const { return frameRate_.load(std::memory_order_relaxed); }
    void setFrameRate(float rate);

    // The tables of the x4 interpolation: taper(k) for k 0..31 and 224..255 (the other entries are
    // neither set nor read), fadeIn(k) and fadeOut(k) for k 0..127, with fadeIn(k)^2 + fadeOut(k)^2
    // = 1 and fadeOut(k) = fadeIn(127 - k).
    float taper(int32_t k) const { return taper_[k]; }
    float fadeIn(int32_t k) const { return fadeIn_[k]; }
    float fadeOut(int32_t k) const { return fadeOut_[k]; }

    // Moves tap marker `tap` (blockEnd, 0..16) to the write position without writing a sample, or
    // every marker for a negative tap, so that the readers of those taps see the ring up to its
    // newest sample. A tap of 17 or more names no marker: nothing changes. Each marker is one
    // plain 32-bit store, without the ring's access mark: a reader on another thread may find
    // some markers moved and others not yet. The processing thread, after single-sample pushes.
    void resetTapEnds(int32_t tap);

    // Sets every one of displayEvents, the first to the last, when signalDisplays is set;
    // otherwise does nothing. The collect step calls it after each full feed of a history block
    // and the position it records. Audio path: a set allocates nothing and never waits.
    void wakeDisplays();

public:
    // The program's own additions, after the block's fields.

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
    int32_t writeBaseline(int32_t frames, int32_t overlap, const float* weights, const float* samples,
                          int32_t ringPosition);
    int32_t writeWide(int32_t frames, int32_t overlap, const float* weights, const float* samples,
                      int32_t ringPosition);
    int32_t writeBody(int32_t frames, int32_t overlap, const float* weights, const float* samples,
                      int32_t ringPosition);
};
