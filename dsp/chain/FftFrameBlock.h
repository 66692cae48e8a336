#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/chain/FftContext.h"

// Common base of the FFT-frame blocks: the frame geometry of a real FFT (order 13 by default:
// frame length 8192, half length 4096, hop 1024) with the lengths derived from it, the binding to
// the FftContext of whoever runs the block, a history ring with its indices and a small run
// state. The base does no signal processing; its subclasses bring their own operations, and the
// chain calls those directly. The base owns no memory: the buffers behind its pointers belong to
// the subclass that sets them, the work areas to the bound context. The plain block of the family,
// the band filter with its window and frame buffers, is FftBandpass: its record of about 148 KB
// cannot follow this header inside the base without being carried by every other block of the
// family, which keep their own fields in that place (see there). Its construction is the context
// constructor below followed by the band filter's start values.
class alignas(64) FftFrameBlock {
public:
    // Byte offsets of the two work areas inside a context's scratch area.
    static constexpr uint32_t kWorkAreaAOffset = 528384;
    static constexpr uint32_t kWorkAreaBOffset = 790592;
    // Stereo float pairs of the frame buffer at the start of a context's scratch area, before the
    // first work area.
    static constexpr int32_t kFrameScratchPairs = static_cast<int32_t>(kWorkAreaAOffset / (2 * sizeof(float)));

    // Set to 1 by every construction of a block of the family: a process-wide mark kept for
    // whoever asks whether any was built (no part of this program asks).
    static std::atomic<uint8_t> familyBuilt;

    // The defaults of an order-13 block with hop 1024, unbound, run state cleared; the family's
    // mark set.
    FftFrameBlock() { familyBuilt.store(1, std::memory_order_relaxed); }
    // The same block bound to context (attachContext): the plain block's header.
    explicit FftFrameBlock(const FftContext& context) : FftFrameBlock() { attachContext(context); }
    virtual ~FftFrameBlock() = default;
    FftFrameBlock(const FftFrameBlock&) = delete;
    FftFrameBlock& operator=(const FftFrameBlock&) = delete;

    // Clears the run state (runFlag, runValueA, runValueB, runValueC); geometry, binding and
    // history ring stay. Subclasses that replace it clear the same fields first.
    virtual void reset();
    // A per-frame hook with nine word-sized arguments; no block of the family uses it.
    virtual void process(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                         int32_t)
    {
    }
    // Appends historyCount values, taken in whole pairs, from historySource to historyRing at
    // historyWriteIndex, wrapping at historyRingLength. Nothing happens for a count of 0 or less.
    virtual void recordHistory();

    // Binds the block to a context: its scratch area, the two work areas inside it (null when the
    // scratch area is null) and its transform work buffer, which it returns. Nothing else changes.
    float* attachContext(const FftContext& context);

    // Lays the block out for frames of the given order: lengths, masks, hop (half length shifted
    // right by hopShift), history counts (in the compact layout, the subclass's own switch passed
    // as compact, the ring has no two spare entries and the span is 64 values shorter; false for a
    // block that has no such switch), and framePosition, historyWriteIndex and the three reserved
    // counters back to 0. The sample rate is set only when a positive rate is given. Binding, run
    // state and buffer pointers stay.
    void applyFrameGeometry(int32_t order, float rate, bool compact = false);

    // The header's fields, in the record's order. The two scale words sit between the reserved
    // word and the flag bytes, the four subclass buffers between the history ring and its write
    // index: a listing of only the fields the base itself sets or reads leaves them out, and then
    // reads as if its neighbours followed each other.
    // Span in 32-bit values: 2 x frameLength (less 64 in the compact layout).
    int32_t spanLength = 14272;
    // Sample rate of the frames in Hz; set with the frame geometry.
    float sampleRate = 0.0f;
    // hopLength is halfLength shifted right by this; set by the subclass.
    int32_t hopShift = 2;
    // 2 x (frameLength - 2 x hopLength).
    int32_t innerLength = 12288;
    // 2 x (frameLength - hopLength): values that recordHistory appends.
    int32_t historyCount = 14336;
    // The record's reserved word, 0: the first of the six framing counters (with auxCountA..E);
    // subclass use, the frame geometry returns it to 0.
    int32_t framePosition = 0;
    // The record's two scale words (scaleA, scaleB), subclass use: the low-pass blocks keep in
    // them the two channel means of the frame being filtered, left and right. They take them out
    // before the forward transform, scale both by one factor at their lower band edge and add
    // them back after the inverse, which clears them.
    float meanLeft = 0.0f;
    float meanRight = 0.0f;
    // The two flag bytes. Subclass use.
    uint8_t flagA = 0;
    // Subclass use (the low-pass blocks choose their fade-window constants by it).
    uint8_t fadeShapeFlag = 0;
    // Run state.
    int32_t runValueA = 0;
    // Run state; the chain bodies' frame set-up makes it 8.
    int32_t runValueB = 0;
    // FFT order k: frameLength = 2^k; selects the process-wide real FFT of that order.
    int32_t frameOrder = 13;
    // Subclass use.
    uint8_t flagB = 0;
    // The bound context's transform work buffer.
    float* transformWork = nullptr;
    // scratchArea + kWorkAreaAOffset, or null.
    uint8_t* workAreaA = nullptr;
    // scratchArea + kWorkAreaBOffset, or null.
    uint8_t* workAreaB = nullptr;
    // The bound context's scratch area.
    uint8_t* scratchArea = nullptr;
    // The bound context's frame buffer (kFrameScratchPairs stereo pairs at the start of its
    // scratch area), shared by every block bound to the context; null while unbound.
    float* frameScratch() const { return reinterpret_cast<float*>(scratchArea); }
    // 2^frameOrder.
    int32_t frameLength = 8192;
    // halfLength >> hopShift.
    int32_t hopLength = 1024;
    // frameLength - 1.
    int32_t frameMask = 8191;
    // frameLength / 2.
    int32_t halfLength = 4096;
    // halfLength - 1.
    int32_t halfMask = 4095;
    // Entries of the history ring.
    int32_t historyRingLength = 14338;
    // Run state.
    uint8_t runFlag = 0;
    // Run state.
    int32_t runValueC = 0;
    // What recordHistory copies from, in pairs of 32-bit values; set by the subclass.
    const float* historySource = nullptr;
    // The history ring, historyRingLength entries; set by the subclass.
    float* historyRing = nullptr;
    // Subclass buffers; the subclass that sets them allocates and frees them.
    float* auxBufferA = nullptr;
    // Subclass buffer (the low-pass blocks: their fade window of hopLength floats, rising from 0
    // to 1).
    float* fadeWindow = nullptr;
    float* auxBufferB = nullptr;
    float* auxBufferC = nullptr;
    // The ring entry recordHistory writes next.
    int32_t historyWriteIndex = 0;
    // historyRingLength - 1 (0 in the compact layout); subclass use.
    int32_t historyMark = 14337;
    // The record's three reserved words, 0: framing counters; subclass use, the frame geometry
    // returns them to 0.
    int32_t auxCountA = 0;
    int32_t auxCountB = 0;
    int32_t auxCountC = 0;

};
