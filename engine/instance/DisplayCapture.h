#pragma once

#include "engine/framework/CaptureBlockSet.h"
#include "engine/framework/DelayBank.h"

#include <atomic>
#include <cstdint>

// The instance's display record: the GUI settings and window state stored with the instance's
// settings, the run-time display status that the GUI and the processing write, and the capture
// blocks through which the processing hands signals to the scopes and read-outs: 30 capture
// slots (slot 19 always empty) and a capture-block set of 22 slots, 18 of them holding a block.
// The record owns every block of its slots and the set; the set owns its blocks. Framework B's
// output stage writes and aligns the same blocks through the record's delay bank (delayBank()),
// which is the record's slots and set under the names that stage knows them by.
//
// Threads: the settings passes and the GUI write the settings and window fields; the frame
// ticker and the draw thread read them (the ones they read while others write are atomics); the
// processing, collect and chain threads write the capture blocks, which guard their own storage.
// The slot pointers and the set pointer never change between construction and destruction.
class DisplayCapture {
public:
    static constexpr int kSlots = DelayBank::kMembers;
    static constexpr int kEmptySlot = DelayBank::kMissingMember;
    static constexpr int kSetSlots = CaptureBlockSet::kSlots;
    static constexpr int kDialogAnswers = 38;

    using SlotSpec = DelayBank::MemberSpec;
    static constexpr const SlotSpec* kSlotSpecs = DelayBank::kMemberSpecs;
    static constexpr int32_t kSetRate = CaptureBlockSet::kNominalRate;
    static bool setSlotUsed(int slot) { return CaptureBlockSet::slotUsed(slot); }

    // Every field at its default, then the capture blocks built in the order 16, 0..15, 17, 18,
    // 20..29 (19 empty), each with its slot's FFT-context pair (pairs: the processor's row of them;
    // null gives every block an empty pair), then the set with the fifth pair. A capture block
    // whose storage cannot be had is reported by the allocation message and its slot stays empty;
    // a set whose own storage cannot be had is reported the same way and captureSet stays empty.
    // Construction goes on in both cases.
    explicit DisplayCapture(const FftContext* pairs = nullptr);
    // Frees the block of slot 16 first, then those of slots 0..15 and 17..29, then the set, and
    // empties every slot and the set pointer.
    ~DisplayCapture();
    DisplayCapture(const DisplayCapture&) = delete;
    DisplayCapture& operator=(const DisplayCapture&) = delete;

    // A view's redraw preparation (InstanceProcessor::prepareRedraw): every block frees a
    // replaced ring that no display holds and records its read position for the view's display
    // slots. A view outside 0..29 does nothing. The GUI thread.
    void releaseIdleBuffers(int view);

    // The block of capture slot i and of set slot i (null for an empty slot, outside the range,
    // and for every set slot while there is no set).
    CaptureBlock* slot(int i) const { return i >= 0 && i < kSlots ? captureSlots[i] : nullptr; }
    CaptureBlock* setSlot(int i) const { return captureSet != nullptr ? captureSet->slot(i) : nullptr; }
    // The address of capture slot i and of set slot i, through which a reader takes that slot's
    // block and the ones after it (null outside the range, and for every set slot while there
    // is no set).
    BlockDelayBuffer* const* slotAddress(int i) const { return i >= 0 && i < kSlots ? &captureSlots[i] : nullptr; }
    BlockDelayBuffer* const* setSlotAddress(int i) const
    {
        return captureSet != nullptr ? captureSet->slotAddress(i) : nullptr;
    }
    // The record's slots and set as the delay bank of the output stage.
    DelayBank& delayBank() { return bank_; }
    const DelayBank& delayBank() const { return bank_; }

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
    // The GUI window is shown (the runner's start sets it once the frame ticker runs, the window
    // sets it when it is shown or maximised and clears it when it is hidden or closed), and it is hidden in the system tray. Each block
    // set-up reads both once: its configuration takes the GUI as visible when it is shown and
    // not in the tray.
    std::atomic<bool> guiShown{false};
    std::atomic<bool> inTray{false};
    float clientWidth = 1440.0f;
    float clientHeight = 768.0f;
    // The window's placement and the fill-host switch are fields of this record, as the display
    // capture's own field list gives them (the window reads them through its hooks); the
    // processor's services account names them as the processor's display settings, which this
    // record is.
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
    // Written once per block by the processing thread (InstanceProcessor::resampleDrift): drift
    // resampling of the first input is in use for the block. Nothing in the program reads it yet.
    std::atomic<bool> driftResamplingActive{false};
    bool minimizeToTray = true;
    bool startInTray = false;
    // The processing page's post-amplifier limit switch ("Don't allow above 0 dB"). It is this
    // record's, as the record's own field list gives it: the page builds the switch from it and
    // the settings commit writes the switch back here; the processing reads nothing of it (the
    // limit acts through the post-amplifier's maximum on the page).
    bool postAmpLimit = true;
    // At most 31 characters (the tray tooltip's extra text).
    char titleExtraText[32] = {};
    // The capture slots (19 always empty) and the capture-block set, owned by the record. The
    // blocks are the delay bank's buffers (BlockDelayBuffer, a CaptureBlock).
    BlockDelayBuffer* captureSlots[kSlots] = {};
    CaptureBlockSet* captureSet = nullptr;
    // The GUI's main window while it is open (null otherwise): its identity as the window code
    // keeps it. The window stores it when it opens and clears it when it closes; the system's
    // dialogs of this program need no owner window, so nothing else reads it.
    std::atomic<const void*> windowHandle{nullptr};
    bool sliderPartsShown = false;

    // The frame ticker of the GUI has started for this instance (GuiHost::start sets it through
    // its frameTickerStarted hook); clear after construction, and it stays clear in a program
    // without the GUI. Nothing clears it again: a stopped GUI's next start sets it anew.
    std::atomic<bool> guiAttached{false};

    // The pacing of the draw thread that the settings commit reads.
    bool pacedDraw() const { return safeDrawing; }
    bool waitForProcessing() const { return safeDrawingLockToAsio; }

    // Copies text into titleExtraText: at most 31 characters, always terminated.
    void setTitleExtraText(const char* text);

private:
    // The output stage's view of captureSlots and captureSet, with its input staging.
    DelayBank bank_{captureSlots, captureSet};
};
