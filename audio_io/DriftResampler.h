#pragma once

#include "audio_io/ResamplerControl.h"
#include "audio_io/ResamplerRing.h"

#include <cstdint>

// Converts a stream of stereo frames by a ratio close to 1, to follow the clock of another
// device: frames are appended to a ring of 32768 frames and read back at a fractional read
// position that advances by the ratio per output frame, each output frame being the weighted sum
// of 2 x halfLength + 1 ring frames around the read position (a Hann-windowed sinc, looked up in a
// table with linear interpolation). One resampler belongs to one reader of one device and is used
// on one thread at a time. It is large (about 2.4 MB): create it with new_aligned, off the steady path.
class DriftResampler {
public:
    static constexpr int kRingFrames = ResamplerRing::kFrames;
    static constexpr int kRingMask = kRingFrames - 1;
    static constexpr int kMinHalfTaps = 2;
    static constexpr int kMaxHalfTaps = 511;
    // The least read step (input frames per output frame).
    static constexpr float kMinStep = 0.001f;
    // The most frames one append hands over (a delivered block), and the largest distance a
    // reader can lag behind the writer: one such block and the taps of its first frame.
    static constexpr int kMaxAppendFrames = 25088;
    static constexpr int kLargestBacklog = kMaxAppendFrames + 2 * kMaxHalfTaps + 2;
    // Kernel tables as the ring reads them: the window first (one entry per tap), the sinc table
    // from kKernelStart on, kEntriesPerUnit entries per unit of its argument, argument 0 at
    // kKernelStart + kKernelCentre.
    static constexpr int kWindowEntries = 1024;
    static constexpr int kKernelStart = kWindowEntries;
    static constexpr int kKernelEntries = 528384;
    static constexpr int kKernelCentre = 264192;
    static constexpr int kEntriesPerUnit = 256;
    static constexpr int kTableEntries = kWindowEntries + kKernelEntries;
    static constexpr int kHistoryEntries = 1024;

    // The initial state: control block at its defaults, ring clear, positions 0, no kernel yet
    // (window 0.0, sinc table -1.0 over its first half and 0.0 after), rebuild pending.
    DriftResampler();

    DriftResampler(const DriftResampler&) = delete;
    DriftResampler& operator=(const DriftResampler&) = delete;

    // Settings copied in by the engine or the settings passes, read-outs written back.
    ResamplerControl control;
    // The kernel's window, one entry per tap (2 x halfLength + 1 of them), and right after it the
    // sinc function at steps of 1/kEntriesPerUnit sample, argument 0 at entry kKernelCentre; the
    // ring reads both through its kernelTables.
    alignas(64) float window[kWindowEntries];
    float sincTable[kKernelEntries];
    // The input frames and the read state.
    ResamplerRing ring{window};
    // Statistics of the ratio update: the time of the previous update (whole seconds of the system
    // clock), the seconds since the statistics last started (the late easing of adaptState waits
    // for kSettleSeconds of them) and the updates counted for that easing, the smallest deviation
    // factor of the ratio estimate, the fill offset last seen, the history state and its entries
    // (ratio samples, two sorted copies used alternately, fills, corrections).
    int64_t lastUpdateTime = 0;
    float settleLevel = 0.0f;
    int32_t settleCount = 0;
    float bestDeviation = 2.0f;
    float lastFillOffset = 0.0f;
    uint8_t historyFull = 0;
    uint8_t firstPass = 1;
    int32_t historyIndex = 0;
    float ratioHistory[kHistoryEntries] = {};
    float sortedHistory[2][kHistoryEntries] = {};
    float fillHistory[kHistoryEntries];
    float correctionHistory[kHistoryEntries];
    int32_t currentSorted = 0;
    // The kernel length setting of the last table rebuild.
    int32_t lastKernelLength = 0;
    // The tables are rebuilt at the next ratio update.
    uint8_t rebuildKernel = 1;
    // The ratio update takes the plain mean of the ratio history.
    uint8_t useMean = 0;
    // The block length given with the last ratio update.
    float lastRate = 0.0f;

    // This system's own two members follow the resampler's record rather than lie among its
    // fields, so the ring stays directly behind the sinc table and the statistics behind the ring.
    //
    // Resampling mode is on for the block front end (0 when built): the processor's drift step
    // sets it once per block, and the runner and the front end (InstanceProcessor's
    // feedProcessingRings) take the block through the ring only while it is set. The runner's
    // resampling switch keeps the drift step from running, so in this system it stays 0 and
    // every block is fed directly.
    uint8_t enabled = 0;
    // The output of one chunk of a delivery to an output ring, one row per channel: the delivery
    // produces into it and scales it into the ring's two sample rings.
    static constexpr int kScratchFrames = 128;
    float scratch[2][kScratchFrames] = {};

    // A gap of this many seconds between two ratio updates (or a clock that stepped back) starts
    // the statistics afresh.
    static constexpr int64_t kRestartGapSeconds = 10;
    // The late easing of adaptState towards the steady gain starts this long after a restart.
    static constexpr float kSettleSeconds = 20.0f;

    // Takes this set-up's figures: the block length of the device (frames), the fill measure
    // (0.5 = on target; not a number counts as on target), the scale of the control block's fill
    // offset and the measured ratio (input frames per output frame; outside 0.5 .. 2 taken as
    // 1.0), at the system clock's present second.
    //
    // Rebuilds the kernel first when asked for or when the control block's kernel length changed
    // (a rebuild also sets both ring positions to 0). Starts the statistics afresh after a gap of
    // kRestartGapSeconds or a clock that stepped back: adaptState and bestDeviation 2.0, the
    // ratio history and its sorted copies 1.0, the fill history 0.5, the settling figures 0 and a
    // new first pass (the history index stays). A new fill offset also sets adaptState and
    // bestDeviation to 2.0.
    //
    // Then it keeps the fill and a ratio sample derived from it (1.0 + 2 x the fill's distance
    // from its target, within 0 .. 2) in the histories and the sorted copy as a running median.
    // The ratio estimate is the mean of the middle half of the sorted copy (with useMean the mean
    // of the whole history). The correction is 1 + gain x (estimate - 1), limited to
    // 1/(1 + maxDeviation) .. 1 + maxDeviation, the gain blended between startupGain (adaptState
    // 2.0) and correctionGain (1.0); the applied ratio is the measured ratio times the
    // correction, limited to 1/(1 + maxDeviation + ratioMargin) .. 1 + maxDeviation + ratioMargin,
    // and becomes the ring's step. Once the first pass is over, adaptState falls to the smallest
    // deviation factor of the estimate seen; kSettleSeconds after a restart it also halves its
    // distance to 1.0 after each full history of updates. Makes no heap call.
    void setRatio(float blockLength, float fillMeasure, float fillScale, float ratioValue);
    // The same at a given second of the system clock.
    void setRatio(float blockLength, float fillMeasure, float fillScale, float ratioValue, int64_t nowSeconds);

    // Appends count interleaved stereo frames from the write index on, in at most two runs at the
    // ring's end. Of a call of more than kRingFrames frames only the last kRingFrames are kept,
    // where writing all of them modulo the ring would have left them; the write index moves on by
    // count. Nothing for a count of 0 or less.
    void append(const float* frames, int count);
    // Appends count frames of one or two planar channels; with one channel (right null) only the
    // left side of the frames is written, the right side keeps what it held.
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
    // Produces up to n output frames (at most kScratchFrames) into scratch, channel 0 into its
    // first row and channel 1 into its second, and returns how many it produced. This is the
    // output delivery's read-out: each frame as produceDeliveryFrame makes it.
    int produceIntoScratch(int n);
    // One output frame at the read position (a mono stream reads left alone), then the read
    // position moved on by the step, wrapping at the ring's end. It does not look at the write
    // index: the caller makes sure the taps reach only frames that were appended. The first tap's
    // kernel argument is (-halfLength - readPosition + whole frame) x cutoffScale, in single
    // precision and in that order: the block front end's and the capture readers' rule.
    void produceFrame(float& left, float& right);
    // The same frame as the output delivery forms it: the first tap's kernel argument is
    // (-halfLength - (readPosition - whole frame)) x cutoffScale, the fraction formed first from
    // the position and its whole frame each in single precision. Within halfLength frames below
    // a power of two the two rules round to first taps a little apart.
    void produceDeliveryFrame(float& left, float& right);

private:
    // The taps of one output frame around whole frame p, the first tap at kernel argument x, then
    // the read position moved on.
    void produceFrameFrom(int p, float x, float& left, float& right);
    // Appended frames beyond what the taps of the next output frame need, wrapped into half a ring
    // either side (negative: the ring is short of frames).
    double backlogBeyondTaps() const;
    // The read step, never below the least a ratio update gives (before the first update the ring
    // holds 0).
    float readStep() const;
    void buildKernel(float ratioValue);
    void restartStatistics();
    // Replaces one occurrence of leaving by entering in the current sorted copy, written into the
    // other copy, which becomes the current one.
    void replaceSorted(float leaving, float entering);
    float ratioEstimate() const;
};
