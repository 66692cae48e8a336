#pragma once

#include "core/CaptureRing.h"
#include "params/PlotSource.h"
#include "params/ValueItem.h"
#include "platform/CSimpleMutex.h"

#include <cstdint>
#include <memory>
#include <string>


// The time window of a scope display (TYPE_WAVE): its value is the window length in seconds. It
// links the display to the capture block whose new samples it counts, can follow another scope
// item so that several displays share one window, and changes its window by the zoom steps of
// the mouse wheel. Two kinds extend its record by a few fields of their own, behind all of these:
// the composite-signal kind (MpxItem, TYPE_MPX) its horizontal scale and transform state, and the
// goniometer kind (GoniometerScopeItem, TYPE_GONIO) the capture of its second channel, which that
// kind's pair read takes; the pages of the settings tree build waveform items only.
// The item is built on the numeric value item (ValueItem<float>: the four stored values, the
// value-item table and storeAll), not on NumericItem: the item's own description in the settings
// tree names that base, and a scope window needs none of NumericItem's range curve, pinned ends,
// display formats or text side (its values are parsed and shown by its own zoom and text rules).
class ScopeItem : public ValueItem<float> {
public:
    // Shortest and longest window a zoom step leaves (seconds).
    static constexpr float kMinWindow = 0.0025f;
    static constexpr float kMaxZoomWindow = 10.0f;
    // Display slots per item.
    static constexpr int kDisplaySlots = 31;
    // Longest window in samples that a slot's plot source spans.
    static constexpr int32_t kMaxWindowSamples = 7'680'000;
    // Followers an item records (later ones still follow but are not told about new data).
    static constexpr int kMaxFollowers = 5;

    // capture: the capture block the item shows, the ring it reads and whose counters it takes;
    // secondCapture: the block of its second trace (null for none: no second trace is drawn,
    // though the item still keeps the second bitmaps it was built with). Neither is owned; both
    // may be null, and both stay for the life of the item.
    // followed: the scope item whose window and slot indexes this one shares (may be null).
    // secondBuffers: non-zero when every display slot keeps a second bitmap for the renderer's
    // second plane; fixed for the life of the item.
    // fixedWindow: non-zero when the trigger search works within a fixed 0.1 s (see advanceSlot).
    // shortWindowAllowed: non-zero when a short window may be drawn whole over a fading picture
    // (see isShortWindow); with 0 the display always scrolls.
    // initialValue: the window (seconds; a negative value counts samples), stored as the current
    // value and every other stored value.
    // keys, groupLabels, extraLabels: the settings key and the group and value names, handed to
    // the numeric base.
    // The arguments stand in the order of the scope item's own description: captures, followed
    // item, second-bitmap switch, initial value, fixed window, then the base's records. The
    // summaries of the pages that build the item list them otherwise (the initial value after the
    // second-bitmap switch there as well, but the two captures apart around an integer); the
    // short-window switch, which the item's own description does not list, stands right after
    // the fixed window, where those summaries put their third flag: of the two flags they give
    // after the initial value, the first is the fixed window and the second the short-window
    // switch.
    // The item starts with its restart mark set, so its first count is -1.
    ScopeItem(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t widgetKind, CaptureRing* capture,
              CaptureRing* secondCapture, ScopeItem* followed, uint8_t secondBuffers, float initialValue,
              uint8_t fixedWindow, uint8_t shortWindowAllowed, const SettingsKey& keys, const LabelPair& groupLabels,
              const LabelPair& extraLabels);

    CaptureRing* capture() const { return capture_; }
    ScopeItem* followedItem() const { return followed_; }
    int32_t followerCount() const { return followerCount_; }
    // Follower i in the order of construction; null past the recorded ones.
    ScopeItem* follower(int i) const;
    // Offset added to a display slot to index the per-slot counters (0).
    int32_t slotBase() const { return slotBase_; }
    // Whether the next count must start over (-1): set by a new view (changed length, value or
    // zoom), cleared by the count.
    bool restartMark() const { return restartMark_; }
    // The item reports "Bypass is on" while processing is bypassed.
    void setBypassSensitive(bool on) { bypassSensitive_ = on; }
    // The item gives its settings text (otherwise it has none).
    void setHasSettingsText(bool on) { copyTextFlag_ = on; }
    // Seconds the reader still lets the view settle after a zoom: a zoom sets 2 s plus the window
    // (at most 1/30 s), every readNewSamples takes one window (at most 1/30 s) off.
    float zoomSettle() const { return zoomSettle_; }
    float driftCorrection() const { return driftCorrection_; }

    // The capture block the item shows and the one of its second trace, as built.
    CaptureRing* captureRing() const { return capture_; }
    CaptureRing* secondCaptureRing() const { return secondRing_; }

    // --- Per-slot bitmaps of the scope renderer ---
    // A display slot names the bitmaps at the slot plus the base of the followed item (the item's
    // own base when it follows none), the index of the slot's counters and window; a slot whose
    // index lies outside 0 .. 30 has no bitmaps.

    // Makes the slot's bitmaps hold size bytes: a larger size replaces them by zeroed ones (the
    // recorded length stays, so the next reset clears them once more); otherwise as resetSlot. A
    // failed allocation leaves the slot without bitmaps and with capacity 0.
    void ensureCapacity(int slot, int32_t size);
    // Zeroes size bytes of the slot's bitmaps when size differs from the length last recorded or
    // a reset is pending, records the length and marks a restart; clears the pending reset.
    void resetSlot(int slot, int32_t size);
    // The slot's first bitmap and its second (null when the item keeps none or none could be had).
    uint8_t* bufferA(int slot) const;
    uint8_t* bufferB(int slot) const;
    int32_t bufferCapacity(int slot) const;
    // Whether every display slot keeps a second bitmap (as built). The second plane is drawn only
    // when the plot source also carries a second channel, which needs a second ring.
    bool hasSecondBuffer() const { return hasSecondBuffers_ != 0; }
    // The finer drawing flag at the end of the follow chain (nothing sets it: false).
    bool rootMode() const;
    bool shortWindowAllowed() const { return shortWindowAllowed_ != 0; }

    // --- The item's own operations ---
    // The item's table extends its value-item part's with these four, in this order: the
    // window-fits test, the count of new samples, the second trace's rate test and the
    // short-window test; kinds of scope item replace some of them (the composite-signal kind the
    // count and the short-window test, the goniometer kind the window-fits test, which also asks
    // its second channel's capture).

    // Asks the ring (and the second ring with second bitmaps) for room for a window of length
    // entries offset seconds back, plus a spare; true when the rings are long enough now.
    virtual bool requestCaptureLength(int slotIndex, float offset, int32_t length);
    // The new samples of display slot s (the slot base, the followed item's when it follows one,
    // plus slotArgument) since the last call, or -1 when the whole window has to be drawn again:
    // no capture, nothing new, a lost position or a restart (cleared by the first call that has a
    // capture, whether or not it brings samples). The slot's counter is taken in every call that
    // has a capture.
    virtual int32_t takeNewSampleCount(int32_t slotArgument);
    // Whether the slot's second trace can be drawn: true when there is a second ring and the
    // first ring's rate (1.0 without a first ring) over the second's (at least 1) lies strictly
    // within 0.001 of 1, 2 or 4. The per-frame step asks it for the plot source's second channel;
    // a kind of scope item with other second traces answers for them.
    virtual bool secondTraceUsable() const;
    // Whether the window is short enough to be redrawn whole each frame over a fading picture
    // (at most 0.1 s of capture and a value of at most 0.06); a follower asks the item it follows.
    // False for an item built without shortWindowAllowed.
    virtual bool isShortWindow() const;

    // --- Per-frame step ---

    // The window length in capture entries: -value for a negative value, else value x the ring's
    // rate, truncated and saturated (0 without a ring).
    int32_t lengthInSamples() const;
    // The plot state of display slot s (slot 0 for an index outside 0..30).
    PlotSource& plotSource(int slot);
    // True while the last refresh of display slot s found the window longer than the rings hold
    // yet: the plot source keeps the window's length, but its readers must not read it (the read
    // would reach entries a writer is filling) until a refresh finds room. False before the
    // first refresh and for an index outside 0..30.
    bool readDeferred(int slot) const;
    // The mutex of display slot s, one per slot for the life of the item; nothing of the item
    // takes them.
    CSimpleMutex& slotMutex(int slot) const { return slotMutexes_[slot >= 0 && slot < kDisplaySlots ? slot : 0]; }
    // The per-frame step of display slot d: decides whether enough new samples arrived or the
    // window changed, then sets the slot's plot source (window length, offset, second channel,
    // new-sample count), moves the slot's window on, tells the followers and marks the slot for
    // its widgets. The window ends the model's display delay of the slot back (ItemHost::viewValue,
    // 0 without a model); the second argument is not read.
    void refreshSlot(int slot, float unused) override;
    // The model ticks the item once per frame while a widget shows it.
    bool wantsTicks() const override { return true; }
    void tick(float displayDelay) override { refreshSlot(0, displayDelay); }

    // --- Window position and the waveform's reader ---

    // Whether the trigger is searched within a fixed 0.1 s instead of the time offset the caller
    // gives (as built).
    bool fixedSpan() const { return fixedSpan_ != 0; }
    // Seconds by which the window of slot index s (a display slot plus displaySlot()) ends
    // before the slot's view position: the slot's lag, which advanceSlot writes; 0 outside 0..30.
    float timeOffset(int slot) const;

    // Decides where the window of the item's display slot ends (GUI thread). A window of at most
    // 0.1 s of an item whose value is below 0.06 is centred on the peak of a smoothed copy of the
    // newly arrived samples; a longer one ends 256 x oversampling entries before the slot's view
    // position. Keeps the slot's advance (see takeNewSampleCount). An item that follows another
    // takes that item's time offset. offsetSeconds: the view's time offset; windowSamples: the
    // window length in entries (nothing happens for 0 or less); decimationCode is set to 0.
    // slotArgument is not used. Nothing happens without a ring.
    void advanceSlot(int32_t slotArgument, float offsetSeconds, int32_t windowSamples, int32_t* decimationCode);
    // Copies the slot's window (count entries) into values, each multiplied by the ring's
    // oversampling; entries below startIndex - 1 are kept (0 and 1 refill all). With secondValues
    // and a second ring, the matching window of that ring as well, count >> code entries, the code
    // set to 1, 2 or 3 when the first ring's rate is 2, 4 or 8 times the second's. values must
    // hold count floats and secondValues (count >> code) + 1; when count is not a whole number of
    // second-trace entries, entry count >> code (which the last samples read) is set to 0. Nothing
    // while a growth of a ring is being released, or without a ring. Every call with a ring lowers
    // zoomSettle by the window, at most 1/30 s. GUI thread.
    void readNewSamples(int32_t slotArgument, float* values, float* secondValues, int32_t count,
                        int32_t* decimationCode, int32_t startIndex);

    // The zoom factor of a wheel command word: 1.0677778 for 32770, else 1.0333333^(word - 32768).
    static float zoomFactorForWord(int32_t word);
    // Multiplies the window by factor (an item that follows another passes it up its chain):
    // at most 10 s, 4.9..5.1 s becomes 6.4 s, at least 0.0025 s; refused when the result is
    // outside 0.0025..12.5 s or unchanged. TYPE_MPX items never zoom.
    bool zoomValue(float factor);
    // The zoom command of a display (count: the words after word 0): with two or more, words 1
    // and 2 are the display's size and word 3 the zoom word, else word 1 is the zoom word. The factor of the word goes to
    // the zoom (up the follow chain); 1 when the window changed, 0 otherwise (TYPE_MPX items and
    // commands too short for their zoom word change nothing).
    int32_t handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome) override;
    // Whether the scope counts as off (the window at the end of its follow chain at most
    // 0.0025025 s) is the item's SettingsItem::isEffectivelyOff, which walks these links.
    // The item's link in the follow chain: the followed item.
    const SettingsItem* followLink() const override { return followed_; }

    // --- Settings-item part ---

    // "%f" of the window when the item gives a settings text, else empty.
    std::string settingsText(int index) const override;
    // Only while the item gives a settings text: without one a file leaves the window as it is.
    bool hasSettingsText(int index) const override { (void)index; return copyTextFlag_; }
    // The edit text: the window as "%.5f", at most seven characters.
    std::string editText() override;
    // Window / 1024.
    float barPosition(int slot) const override
    {
        (void)slot;
        return current() * 0.0009765625f;
    }
    // Label n followed by "Bypass is on", "Disabled by zoom factor" or the window as "%.2g sec".
    char* labelWithValue(int slot, int n, const float& value) override;
    bool kindMatches() const override;
    // A settings text read as a number, held to 0.0025..10.
    float valueForText(int slot, const char* text) override;
    // Position x 1024, held to 0.0025..10.
    float valueFromBarPosition(int slot, float position) override;
    // Float equality (a NaN is never equal).
    bool valuesEqual(const float& a, const float& b) const override { return a == b; }
    // A follower answers the stored value of the item it follows (and so of the end of its
    // chain), so that all displays of a shared window read the one window; its own stored
    // values stay behind storedValue and are what its setters write.
    float& valueByKind(int32_t kind) override;
    const float& valueByKind(int32_t kind) const override;

protected:
    // The display slot the item works on: the followed item's slot base, else its own.
    int32_t displaySlot() const;
    // Raises the ring's requested length to what a window of length entries offset seconds back
    // needs (plus the spare of its oversampling's blocks); true when the ring holds it now.
    static bool reserveWindow(CaptureRing& ring, int32_t length, float offset);

private:
    // The item at the end of the follow chain.
    const ScopeItem* chainEnd() const;
    static float limitWindow(float x);

    // The index of a display slot's bitmaps (slot + displaySlot()), -1 outside 0 .. 30.
    int32_t bitmapIndex(int slot) const;
    // The trigger search of advanceSlot for a short window, on the storage advanceSlot holds for
    // the slot (null: none); returns the window's distance b from the view position.
    int32_t triggerDistance(int32_t slot, const CaptureStorage* held, float span, int32_t window);

    // The window value in force: a follower shows the window of the end of its chain. The window's
    // length in samples and the slot step's threshold, change test, time offset and sample count
    // take this value, as the item's own accounts of the length and of a follower's current value
    // give it (a follower's current value is its chain's); a shorter account of the slot step
    // that names the item's own value is a summary of these.
    float windowValue() const;

    // The fields stand in the item's own order: planes and their sizes, the second-plane switch,
    // the captures, the read positions, the follow chain, the slot lags, the fixed window, the
    // drift correction, the slot values, the marks and the slot step records (the plot sources).
    // Three fields of the value-item side's order sit among them where that order puts them: the
    // short-window switch between the captures and the read positions, the zoom's settling time
    // after the fixed window (behind the drift correction, which the item's table places right
    // after the fixed window: both orders give that place a float kept by readNewSamples, and the
    // two are kept apart, the settling time running down, the drift correction staying 0), and the
    // slot locks before the plot sources; the slot base follows the plot sources. Fields that
    // neither order names come last.
    std::unique_ptr<uint8_t[]> bitmapA_[kDisplaySlots];
    std::unique_ptr<uint8_t[]> bitmapB_[kDisplaySlots];
    int32_t bitmapCapacity_[kDisplaySlots] = {};
    int32_t bitmapLength_[kDisplaySlots] = {};
    uint8_t hasSecondBuffers_;
    // The capture the item reads and whose counters it takes, and the capture of its second
    // trace, both as built.
    CaptureRing* capture_;
    CaptureRing* secondRing_;
    // Whether a short window may be drawn whole over a fading picture (the persistence switch).
    uint8_t shortWindowAllowed_;
    // Per slot index, the ring position at which new samples were last seen: by the slot's step
    // when it found more than it needs, and by every read of the slot's window (-1 before the
    // first, so the first frame always updates).
    int32_t lastPosition_[kDisplaySlots];
    ScopeItem* followed_;
    int followerCount_ = 0;
    ScopeItem* followers_[kMaxFollowers] = {};
    float timeOffset_[kDisplaySlots] = {};
    uint8_t fixedSpan_;
    // State of the sample reader's clock-drift correction (the reader keeps its timing in the
    // capture ring, so this stays 0).
    float driftCorrection_ = 0.0f;
    // The zoom's settling time.
    float zoomSettle_ = 0.0f;
    float lastValue_[kDisplaySlots];
    bool restartMark_ = true;
    bool resetPending_ = true;
    bool detailedMode_ = false;
    std::unique_ptr<CSimpleMutex[]> slotMutexes_ = std::make_unique<CSimpleMutex[]>(kDisplaySlots);
    // Each slot's plot source.
    PlotSource sources_[kDisplaySlots];
    // The slot base stands behind the plot sources, where the item's own field list puts it. The
    // descriptions of what the new-sample count reads name the captures, the followed item, the
    // slot base and the restart mark in that sequence, the base before the mark; they list what
    // that count touches, not where it lies, and the item's own list, which defines the record,
    // holds: the base stays last of the named fields.
    int32_t slotBase_ = 0;
    // Beside the fields above: whether each slot's window waits for the rings to hold it.
    bool readDeferred_[kDisplaySlots] = {};
};
