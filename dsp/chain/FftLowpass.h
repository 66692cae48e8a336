#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/chain/FftFrameBlock.h"
#include "dsp/chain/LowpassSettings.h"
#include "platform/ProcessorBuild.h"

struct BlockDescriptor;

// The frequency-domain band limiter: a brick-wall low-pass with a short linear ramp below the
// cutoff, and an optional steep high-pass whose bins fall off geometrically below its corner.
//
// It works in two ways:
// - processFrames filters a caller's block in place, each channel one whole transform frame
//   (no window, no overlap). The chain bodies use blocks built with order 0 (no buffers of their
//   own) this way, at their stage points: prepareForBlock, write the settings, processFrames.
// - processOwnFrame is the block's own short-time step on its own buffers (order > 0 only): one
//   hop of stereo pairs in historySource, a windowed frame with the overlap of the previous hop,
//   the same shaping on the stereo spectrum, and overlap-add of the result into historyRing.
//
// The constructor's order argument picks the buffer set: 0 none; n > 0 the full set for frames
// of up to 2^n pairs; -n only the frame buffers and the extra buffer for an owner that keeps its
// own spectra in them. Every buffer is 64-byte aligned, zero-filled and has 32 bytes of slack.
//
// Threads: one thread at a time per block (the chain's stage hand-off or the block's owner
// serialises the users). Construction and destruction allocate and free; nothing else does.
class FftLowpass : public FftFrameBlock {
public:
    // Pointers to the owner's frame buffers (at most three are allocated).
    static constexpr int32_t kMaxFrameBuffers = 3;
    // Largest |order| the constructor accepts (the largest real-FFT set-up).
    static constexpr int32_t kMaxOrder = 16;

    // order: 0, n or -n as above, |n| at most 16. extraBufferCount: 1 or more gives one
    // extraBuffer (order not 0). frameBufferCount: 0..3 frame buffers (order not 0). reserved1
    // and reserved2 are not read. The settings record is made first (std::bad_alloc, with nothing
    // else made, when it cannot be had). The geometry is that of order 11 (frames of 2048, hop 1024);
    // a block with the full set gets its fade window ramp. A buffer that cannot be allocated is
    // reported ("Memory allocation of size %d failed.") and stays null. Throws
    // std::invalid_argument for an order or frame buffer count out of range. Any thread but the
    // audio path.
    FftLowpass(int32_t order, int32_t extraBufferCount, int32_t frameBufferCount, int32_t reserved1 = 0,
               int32_t reserved2 = 0);
    ~FftLowpass() override;

    // The run state of the base, forwardShift and inverseShift back to 0; settings, geometry and
    // buffers stay. Not while the block is in use.
    void reset() override;
    // The block's own per-hop step (processOwnFrame); replaces the base's plain history copy.
    void recordHistory() override;

    // Takes the geometry of the block a descriptor describes: order, sample rate, frame size 2^order,
    // half size, hop (half size >> hopShift), the history lengths (in the compact layout when
    // compactMode is set), positions 0 and run counters 0 and 8; a block with a frame buffer and
    // a fade window then rebuilds its fade ramp for a hop above 0 (buildFadeWindow), any other
    // block keeps the ramp it has. Orders 0..29 are laid
    // out this way (processFrames does nothing for those without a real-FFT set-up); any other
    // order leaves the block as it was, order included. Audio path: allocates nothing, no lock.
    void prepareForBlock(const BlockDescriptor& desc);

    // Filters channelCount channels of frameLength samples in place; channel c starts
    // c x kBlockChannelStride floats after channels, and each channel needs room for
    // frameLength + 2 floats (so orders up to 12). Binds the block to context first and transforms
    // with its work buffer. *dirFlag is read and its negation stored before anything else (also for
    // 0 channels): false visits channels upward, true downward; the result does not depend on it.
    // Reads the settings for every channel. Does nothing more when the order has no real-FFT set-up
    // or does not fit the channel stride. A negative cutoff clears every bin; a NaN cutoff counts
    // as no cutoff (only the Nyquist bin is cleared). Returns 0 on every path: no failure is
    // reported (the transforms' status is not examined) and no caller reads the value. Audio path:
    // allocates nothing, no lock.
    int32_t processFrames(const FftContext& context, float* channels, int32_t channelCount, bool* dirFlag);

    // One hop of the own step: PairRunningSum(*this).update(inputHalf, spectrum, forwardShift), the
    // shaping of the stereo spectrum by settings (high-pass edge roll-off when highpassOn, the
    // low-pass; bins up to halfLength - 1), PairRingWriter(*this).write(spectrum, output, 1,
    // inverseShift). Needs the full buffer set, a bound context with its frame buffer and work
    // areas (attachContext; the frame is built in the context's frame buffer), frameLength at most
    // 2^order of construction and the frame buffer's pairs, hopLength at most half of it and the
    // process-wide real FFT; otherwise it does nothing and returns false. Audio path: allocates
    // nothing, no lock.
    bool processOwnFrame();

    // Both passes exist in the two builds of ProcessorBuild, the shaping, the framing and the
    // overlap-add compiled into each; processFrames and processOwnFrame run this processor's
    // build, the As forms the build they are given (tests compare them; Wide must only be asked
    // for where ProcessorBuild::wideRuns()). Both builds give the same samples bit for bit.
    void processFramesAs(ProcessorBuild::Build build, const FftContext& context, float* channels,
                         int32_t channelCount, bool* dirFlag);
    bool processOwnFrameAs(ProcessorBuild::Build build);

    // The two halves (PairRunningSum, PairRingWriter) frame in one of two ways, chosen by the
    // run-state flag (runFlag) at every call. Construction and reset clear it: the hop framing, in
    // which the frame is the overlap kept in store followed by the hop in historySource and the
    // output is overlap-added with the kept tail. With the flag set, the ring framing: historySource is an input ring of frameLength
    // pairs, read from framePosition, and the first pairs of each output hop are cross-faded from
    // what historyRing holds at the write position. Nothing in the program sets the flag, so the
    // block always runs the hop framing; the ring framing keeps store current in both halves, so
    // that a block can go from one framing to the other between two hops.
    bool ringFraming() const { return runFlag != 0; }
    // Pairs of an output hop that the ring framing cross-fades from the ring (fewer when the hop
    // is shorter).
    static constexpr int32_t kRingCrossFadePairs = 64;

    // Rebuilds the first hopLength floats of fadeWindow as the raised-cosine ramp of the fade
    // (0 up to 0.1 hop, 1 from 0.9 hop; 0.25 and 0.75 hop with fadeShapeFlag), within the window's
    // room. Nothing without a window.
    void buildFadeWindow();

    // Where the owner places the hop of input pairs before each own step (historySource, written
    // through this pointer); null without the full buffer set.
    float* inputPairs() { return inputPairs_; }

    // Bytes of the buffers the constructor allocated (nominal sizes with their slack).
    size_t allocatedBytes() const { return allocatedBytes_; }

    // Floats of the fade window now built; 0 while there is none. The block's own member, first
    // of its fields, as the low-pass block's record gives it (the frame base keeps the counters).
    int32_t fadeLength = 0;
    // Decimation shift of the analysis and of the synthesis of the own step (0 after reset).
    int32_t forwardShift = 0;
    int32_t inverseShift = 0;
    // The stereo spectrum of the own step: bins of four floats (order > 0).
    float* spectrum = nullptr;
    // Frame buffers for the block's owner (order not 0).
    float* frameBuffers[kMaxFrameBuffers] = {nullptr, nullptr, nullptr};
    // One further frame buffer for the owner (order not 0, extraBufferCount >= 1).
    float* extraBuffer = nullptr;
    // Bookkeeping words for the block's owner.
    int32_t ownerWords[8] = {};
    // Analysis overlap store of the own step: the previous hop's last pairs (order > 0).
    float* inputHalf = nullptr;
    // Synthesis overlap store of the own step: the previous frame's last pairs (order > 0).
    float* output = nullptr;
    // Never set by the system; freed when set.
    float* spareBuffer = nullptr;
    // The block's own switch for the compact history layout (no padding of the span, no spare
    // ring entries), which every frame geometry the block takes reads; 0 from the constructor on,
    // and no block of this program is laid out compact.
    uint8_t compactMode = 0;
    // The constructor's counts, kept for the owner.
    int32_t extraBufferCount = 0;
    int32_t frameBufferCount = 0;
    // The block's own settings record, made with the block at its defaults and never replaced;
    // the users write its fields before each pass.
    LowpassSettings* settings = nullptr;
    // The block made the record and deletes it with itself.
    bool ownsSettings = true;

private:
    float* allocateBuffer(size_t bytes);
    // Shapes the bins of a spectrum by settings, binStride floats per bin (2: one channel of a
    // block pass; 4: the stereo spectrum of the own step, which keeps bin halfLength and scales the
    // frame means with the ramp when it starts at or below bin 0).
    void shapeSpectrum(float* bins, int32_t binStride, bool ownStep);
    // Whether the own step can run at this decimation shift (the preconditions of processOwnFrame).
    bool ownStepFits(int32_t shift) const;
    // The two halves of the own step work on the block's buffers through these views.
    friend class PairRunningSum;
    friend class PairRingWriter;
    void processFramesBaseline(const FftContext& context, float* channels, int32_t channelCount, bool* dirFlag);
    void processFramesWide(const FftContext& context, float* channels, int32_t channelCount, bool* dirFlag);
    void processFramesBody(const FftContext& context, float* channels, int32_t channelCount, bool* dirFlag);
    bool processOwnFrameBaseline();
    bool processOwnFrameWide();
    bool processOwnFrameBody(ProcessorBuild::Build build);

    float* inputPairs_ = nullptr;
    // 2^|order| of construction: the largest frame the own buffers take.
    int32_t capacityPairs_ = 0;
    size_t allocatedBytes_ = 0;
};
