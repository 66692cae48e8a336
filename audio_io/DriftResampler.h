#pragma once

#include "audio_io/DriftControlBlock.h"

#include <cstdint>

// Converts a stream of stereo frames by a ratio close to 1, to follow the clock of another
// device: frames are appended to a ring of 32768 frames and read back at a fractional read
// position that advances by the ratio per output frame, each output frame being the weighted sum
// of 2 x halfTaps + 1 ring frames around the read position (a Hann-windowed sinc, looked up in a
// table with linear interpolation). One resampler belongs to one reader of one device and is used on one
// thread at a time. It is large (about 2.4 MB): create it with new_aligned, off the steady path.
class DriftResampler {
public:
    static constexpr int kRingFrames = 32768;
    static constexpr int kRingMask = kRingFrames - 1;
    static constexpr int kMinHalfTaps = 2;
    static constexpr int kMaxHalfTaps = 511;
    // The most frames one append hands over (a delivered block), and the largest distance a
    // reader can lag behind the writer: one such block and the taps of its first frame.
    static constexpr int kMaxAppendFrames = 25088;
    static constexpr int kLargestBacklog = kMaxAppendFrames + 2 * kMaxHalfTaps + 2;
    // Table layout: the window first (one entry per tap), the kernel from kKernelStart on,
    // kEntriesPerUnit entries per unit of its argument, argument 0 at kKernelStart + kKernelCentre.
    static constexpr int kWindowEntries = 1024;
    static constexpr int kKernelStart = kWindowEntries;
    static constexpr int kKernelEntries = 528384;
    static constexpr int kKernelCentre = 264192;
    static constexpr int kEntriesPerUnit = 256;
    static constexpr int kTableEntries = kWindowEntries + kKernelEntries;

    // The initial state: control block at its defaults, ring clear, positions 0, no kernel yet
    // (window 0.0, kernel -1.0 over its first half and 0.0 after), rebuild pending.
    DriftResampler();

    // The control block: settings copied in by the engine, reports read back.
    DriftControlBlock control;
    // Ring of stereo frames (left, right).
    float ring[kRingFrames][2];
    // Where the next appended frame goes, 0 .. 32767.
    int32_t writeIndex = 0;
    // Fractional ring position of the next output frame, 0 .. below 32768.
    double readPosition = 0.0;
    // Input frames per output frame, 0.5 .. 2.
    float ratio = 1.0f;
    // Change of the kernel argument from one tap to the next.
    float kernelStep = 0.0f;
    // The kernel has 2 x halfTaps + 1 taps; 2 .. 511 once built.
    int32_t halfTaps = 0;
    // Window and kernel.
    float table[kTableEntries];

    // Takes this set-up's figures: the block length of the device (frames), the fill measure
    // (0.5 = on target; not a number counts as on target), the fill base and the ratio (input
    // frames per output frame; outside 0.5 .. 2 taken as 1.0). Rebuilds the kernel first when
    // asked for or when the control block's kernel length changed; a rebuild also sets both ring
    // positions to 0. Then moves the running ratio towards ratio x (1 + correction), the correction
    // following the fill measure within +-step, and reports ratio, smoothed measure, fill base and
    // correction in the control block.
    void setRatio(float blockLength, float fillMeasure, float fillBase, float ratioValue);

    // Appends count interleaved stereo frames (count at most 32768).
    void append(const float* frames, int count);
    // Appends count frames of one or two planar channels; with one channel the right side is 0.
    void appendPlanar(const float* left, const float* right, int count);

    // Frames between the read position and the write index, negative when the read position is
    // ahead (a reader that overtook the writer: a distance above kLargestBacklog).
    int backlog() const;
    // Output frames that the ring can deliver now with its taps fully fed, never below 0.
    int deliverable() const;
    // Input frames to take so that n output frames can be delivered, the backlog counted.
    int framesToTake(int n) const;
    // Output frames that `available` more input frames would allow, never below 0.
    int deliverableWith(int available) const;

    // Produces up to n output frames, interleaved (stereo) into out, and returns how many it
    // produced; it stops before a frame whose taps reach beyond the frames appended, so it never
    // reads frames that were not written.
    int produce(float* out, int n);

    // Whether the next setRatio rebuilds the kernel.
    bool rebuildPending() const { return rebuildPending_; }
    // The block length given with the last setRatio.
    float blockLength() const { return blockLength_; }

private:
    // Appended frames beyond what the taps of the next output frame need, wrapped into half a ring
    // either side (negative: the ring is short of frames).
    double backlogBeyondTaps() const;
    void rebuildKernel();
    void produceFrame(float& left, float& right);

    bool rebuildPending_ = true;
    int32_t builtKernelLength_ = 0;
    float blockLength_ = 0.0f;
    float smoothedMeasure_ = 0.5f;
    float correction_ = 0.0f;
};
