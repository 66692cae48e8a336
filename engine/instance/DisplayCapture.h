#pragma once

#include "dsp/chain/CaptureBlock.h"

#include <atomic>
#include <cstdint>
#include <memory>

// The instance's display record: the GUI settings and window state stored with the instance's
// settings, the run-time display status that the GUI and the processing write, and the capture
// blocks through which the processing hands signals to the scopes and read-outs: 30 capture
// slots (slot 19 always empty) and a set of 22 slots, 18 of them holding a block.
//
// Threads: the settings passes and the GUI write the settings and window fields; the frame
// ticker and the draw thread read them (the ones they read while others write are atomics); the
// processing, collect and chain threads write the capture blocks, which guard their own storage.
// The slot pointers never change between construction and destruction.
class DisplayCapture {
public:
    static constexpr int kSlots = 30;
    static constexpr int kEmptySlot = 19;
    static constexpr int kSetSlots = 22;
    static constexpr int kDialogAnswers = 38;

    // How a capture slot's block is built: nominal rate, oversampling (1 or 4), the FFT-context
    // pair its interpolation would use (5 or 6), a ring of half the length, and which of the five
    // per-block rates it takes as its input rate (1..5). Rate 0: the slot stays empty.
    struct SlotSpec {
        int32_t nominalRate;
        int32_t oversampling;
        int32_t contextPair;
        bool compact;
        int32_t rateIndex;
    };
    static const SlotSpec kSlotSpecs[kSlots];
    // The set's blocks: slots 0..3 and 8..21 at 48,000 Hz, oversampling 1, the fifth pair.
    static constexpr int32_t kSetRate = 48000;
    static bool setSlotUsed(int slot) { return (slot >= 0 && slot <= 3) || (slot >= 8 && slot < kSetSlots); }

    // Every field at its default and every block built in the order slot 16, slots 0..15, 17,
    // 18, 20..29, then the set. Throws std::bad_alloc after the allocation message when a block
    // or its ring cannot be had; the blocks already made are freed.
    DisplayCapture();
    // Frees slot 16 first, then the other slots in order, then the set.
    ~DisplayCapture();
    DisplayCapture(const DisplayCapture&) = delete;
    DisplayCapture& operator=(const DisplayCapture&) = delete;

    // A view's redraw preparation (InstanceProcessor::prepareRedraw): every block frees a
    // replaced ring that no display holds and records its read position for the view's display
    // slots. A view outside 0..29 does nothing. The GUI thread.
    void releaseIdleBuffers(int view);

    CaptureBlock* slot(int i) const { return i >= 0 && i < kSlots ? slots_[i].get() : nullptr; }
    CaptureBlock* setSlot(int i) const { return i >= 0 && i < kSetSlots ? set_[i].get() : nullptr; }

    // --- settings and window state (bound to setting items) ---
    bool safeDrawing = false;
    bool safeDrawingLockToAsio = false;
    // Thousands of pixels per millisecond step of a safe-drawing slice.
    float drawingSpeed = 8.0f;
    bool safeDrawingPause = true;
    bool safeDrawingSleep = true;
    // GUI frames per second: the frame ticker's rate.
    std::atomic<float> frameRate{60.0f};
    int32_t dialogAnswers[kDialogAnswers] = {};
    std::atomic<bool> guiShown{false};
    std::atomic<bool> inTray{false};
    float clientWidth = 1440.0f;
    float clientHeight = 768.0f;
    // -1000: no position stored.
    float windowX = -1000.0f;
    float windowY = -1000.0f;
    int32_t dpi = 96;
    float windowWidth = 1302.0f;
    float windowHeight = 704.0f;
    bool maximized = false;
    bool fullScreen = false;
    bool fullHeightMode = false;
    bool consoleVisible = false;
    bool navigationHidden = false;
    bool tryToFillHost = true;
    int32_t language = 0;
    int32_t skin = 0;
    float skinBrightness = 1.0f;
    bool scopesHalfHeight = false;
    bool showTooltips = true;
    bool centerTexts = false;
    // Written once per block by the processing: drift resampling is in use.
    std::atomic<bool> driftResamplingActive{false};
    bool minimizeToTray = true;
    bool startInTray = false;
    bool postAmpLimit = true;
    // At most 31 characters (the tray tooltip's extra text).
    char titleExtraText[32] = {};
    bool sliderPartsShown = false;
    // The pacing of the draw thread that the settings commit reads.
    bool pacedDraw() const { return safeDrawing; }
    bool waitForProcessing() const { return safeDrawingLockToAsio; }

    // Copies text into titleExtraText: at most 31 characters, always terminated.
    void setTitleExtraText(const char* text);

private:
    struct BlockFree {
        void operator()(CaptureBlock* block) const;
    };
    using BlockPtr = std::unique_ptr<CaptureBlock, BlockFree>;
    static BlockPtr makeBlock(int32_t rate, int32_t oversampling, bool compact);

    BlockPtr slots_[kSlots];
    BlockPtr set_[kSetSlots];
};
