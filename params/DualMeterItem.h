#pragma once

#include "params/LevelScale.h"
#include "params/SettingsItem.h"

#include <array>
#include <atomic>
#include <memory>

class MeterHistory;

// The two-channel level read-out (TYPE_DISPLAYTWO) on two meter histories. For each display
// slot it keeps the values the slot shows and those it showed at its last update, runs two
// clip-hold timers, and marks a slot changed only when a value moved beyond a tolerance or a
// hold runs.
class DualMeterItem : public SettingsItem {
public:
    // Number of value pairs read per slot (extra value, series 1 to 4, window value).
    static constexpr int kPairs = 6;
    // The values of one display slot: kPairs pairs (A, B).
    using SlotValues = std::array<std::array<float, 2>, kPairs>;

    // The meter: scale parameters (mode, range, three scale values), the two histories (not
    // owned; may be null), style flag, peak mode, mode code, name (at most 9 characters) and
    // last number.
    DualMeterItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t scaleMode, int32_t range,
                  int32_t firstScale, int32_t secondScale, int32_t thirdScale, MeterHistory* historyA,
                  MeterHistory* historyB, uint8_t styleFlag, uint8_t peakMode, int32_t mode, const char* name,
                  int32_t last);
    // A meter of the buttons page: the constructor with a decibel scale (scale mode 1) and the
    // other arguments as given. The caller owns the item.
    static std::unique_ptr<DualMeterItem> makeForButtonsPage(ItemHost* model, ItemData* itemData, int32_t id,
                                                             int32_t range, int32_t firstScale, int32_t secondScale,
                                                             int32_t thirdScale, MeterHistory* historyA,
                                                             MeterHistory* historyB, uint8_t styleFlag,
                                                             uint8_t peakMode, int32_t mode, const char* name,
                                                             int32_t last);

    // The scale, style flag, peak mode, mode code, name and last number.
    const LevelScale& scale() const { return scale_; }
    uint8_t styleFlag() const { return styleFlag_; }
    uint8_t peakMode() const { return peakMode_; }
    int32_t mode() const { return mode_; }
    bool isSpecialMode() const { return mode_ == 27; }
    const char* name() const { return name_; }
    int32_t last() const { return last_; }

    // The first limit (the hold kind: 1 clip hold, 2 over-limit hold) and the value shown while
    // a hold runs; a change marks every slot (forced). Returns the item.
    DualMeterItem* setLimits(int32_t firstLimit, int32_t holdValue);
    // The value shown while the override is active, and switching the override.
    void setOverrideValue(int32_t value) { overrideValue_ = value; }
    void setOverrideActive(bool on);
    // The over-range threshold (1.0005 fine, 1.025 coarse).
    void selectFactor(bool fine) override { clipFactor_ = fine ? 1.0005f : 1.025f; }
    float clipFactor() const { return clipFactor_; }
    float holdTimerA() const { return holdTimerA_; }
    float holdTimerB() const { return holdTimerB_; }

    // The outputs of read in their order, where a reader gathers them into a SlotValues record
    // (channel 1 first in each pair).
    enum ReadPair : std::size_t { kLevel = 0, kPeak, kOverlay, kStrip, kMarker, kSixth };
    // Fills the twelve outputs with the slot's six pairs, channel 1 first: level (a), peak (g),
    // overlay (bl), strip (bg), marker (m) and the sixth (held). A pair that holds a value that is
    // not a number or lies beyond +-4e11 goes out as 0 and is reported on every read that meets
    // it; on a decibel scale level, peak and marker become positions on the scale (1 at 0 dB, 0 at
    // minus the range; level and peak held at 0) and the overlay counts down from the top. Strip
    // and the sixth pair are passed on as they are. The stored values do not change.
    void read(int slot, float* aFirst, float* aSecond, float* gFirst, float* gSecond, float* blFirst, float* blSecond,
              float* bgFirst, float* bgSecond, float* mFirst, float* mSecond, float* heldFirst, float* heldSecond);
    // The clip value that read-out A / B shows now; rate above 0 counts the timer down by 1/rate.
    int32_t heldValueA(float rate);
    int32_t heldValueB(float rate);
    // The two-stage form: timer A first, then timer B.
    int32_t heldValue(float rate);

    // Reads both histories for the slot, secondsBack back, runs the hold timers and marks the
    // slot changed when a value moved beyond the tolerance or a hold runs.
    void refreshSlot(int slot, float secondsBack) override;
    // Eleven words of levels and flags when the item is shown in the slot and changed there.
    void exportState(ViewContext& view, ViewContext& exportContext, StateWords& out) override;
    // 8192 in special mode else 0, then the scale as five 32-bit values (eleven words).
    void exportValue(StateWords& out) override;
    // "Metering" for label 0, none for any other.
    char* labelText(int slot, int n) override;
    bool isMeter() const override { return true; }
    // The meter wants a tick every frame; the tick refreshes the local screen's slot, looking back
    // by the display delay.
    bool wantsTicks() const override { return true; }
    void tick(float displayDelay) override { refreshSlot(0, displayDelay); }

    // The second selection (-1: none).
    int32_t secondSelection() const { return secondSelection_; }

private:
    int32_t clipValue(float timer) const;
    // The pairs of one slot from the six tables starting at first (0: shown, kPairs: reference),
    // and back into them.
    SlotValues slotValues(int first, std::size_t slot) const;
    void storeSlotValues(int first, std::size_t slot, const SlotValues& values);

    LevelScale scale_;
    MeterHistory* historyA_;
    MeterHistory* historyB_;
    uint8_t styleFlag_;
    uint8_t peakMode_;
    int32_t mode_;
    char name_[10] = {};
    // A second selection, as the scale keeps a first one: none (-1) on every read-out made so far.
    int32_t secondSelection_ = -1;
    int32_t last_;
    // Twelve tables of one pair (A, B) per display slot: tables 0 to 5 the values the slot shows
    // (extra value, series 1 to 4, window value), 6 to 11 the same at the slot's last update.
    // They and the per-slot force flags follow the last parameter; the hold state comes after
    // them (its fields in the order the hold readers take them: limits, override, timers).
    std::array<std::array<std::array<float, 2>, kSlotCount>, 2 * kPairs> tables_;
    SlotFlags slotForce_{1};
    int32_t firstLimit_ = 0;
    int32_t holdValue_ = -1;
    // Switched by the audio road's hand-over thread, read where the read-out is drawn.
    std::atomic<bool> overrideActive_{false};
    int32_t overrideValue_ = -1;
    float holdTimerA_ = 0.0f;
    float holdTimerB_ = 0.0f;
    bool wasHoldingA_ = false;
    bool wasHoldingB_ = false;
    uint8_t historyFlag_ = 0;
    float clipFactor_ = 1.0005f;
};
