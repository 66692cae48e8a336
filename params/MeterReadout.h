#pragma once

#include "params/LevelScale.h"
#include "params/MeterHistory.h"
#include "params/SettingsItem.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Where a read-out fetches an optional status text: the I/O hub's status texts by connection.
// The hub belongs to the processing side, which is built on this layer, so the read-out reaches
// it through this face; the program's is ProgramPageLinks' over the audio road.
class MeterTextSource {
public:
    // Room of a status text: 127 characters and a terminating zero.
    static constexpr std::size_t kTextSize = 128;

    virtual ~MeterTextSource() = default;
    // Whether the source is active.
    virtual bool active() const = 0;
    // Copies the text for the key into text (cut to 127 characters, ended with a zero); false
    // when there is none. Asked every frame by every shown read-out: takes no memory.
    virtual bool fetchText(int32_t key, char (&text)[kTextSize]) = 0;
};

// A single read-out (TYPE_DISPLAYONE): per view five meter values and the held extreme, converted
// for the display; values that are not numbers are shown as 0 and reported. Once per GUI frame
// (its tick, while one of its widgets is shown) it looks up the local screen's values in its
// history ring, back by the display delay, and marks the view changed when they moved enough to
// be drawn again; its widgets then read them with read(). GUI thread only; the ring is read
// without waiting while the processing thread fills it.
class MeterReadout : public SettingsItem {
public:
    // Room of the status text: 127 characters and a terminating zero.
    static constexpr std::size_t kTextSize = MeterTextSource::kTextSize;

    MeterReadout(ItemHost* model, ItemData* itemData, int32_t id, int32_t labelKind, int32_t span, int32_t start,
                 int32_t labelStep, int32_t valueA, MeterHistory* history, uint8_t styleFlag, uint8_t sourceFlag,
                 int32_t mode, MeterTextSource* textSource, int32_t textKey, bool showValue, const ItemLabels& labels);

    const LevelScale& scale() const { return scale_; }
    int32_t currentMode() const { return mode_; }
    uint8_t styleFlag() const { return styleFlag_; }
    bool showValue() const { return showValue_; }

    // Stores a view's values directly (a: level, g, bl, bg, m, held; -1 means no value).
    void setValues(int view, float a, float g, float bl, float bg, float m, float held);
    // A view's values with the range rule, and for a decibel scale converted to positions
    // (1 at 0 dB, 0 at minus the span; a and g held at 0). Returns the m output.
    float* read(int view, float& a, float& g, float& bl, float& bg, float& m, float& held);
    // Fetches a view's values (delay seconds back; m is the ring's level hint, its value beside
    // the series) and status text. The change test compares the
    // values held before this fetch with those last drawn, so a change shows one update after the
    // fetch that brought it; a change, the mode not yet drawn (the first update) or a new status
    // text redraws: the drawn copies take the newest values and the view is marked changed
    // (forced). A status text that goes away sets all the item's marks and queues it, and
    // redraws only with a change.
    void updateView(int view, float delay);
    // The base item's per-frame pair serves as the read-out's view update: wantsTicks answers
    // that it has one, and the tick, which the model's per-frame pass runs for every listed item
    // a widget shows, updates the local screen's view (0) by the display delay.
    bool wantsTicks() const override { return true; }
    void tick(float displayDelay) override { updateView(0, displayDelay); }
    // The status text when its source was active at the last update and it is not empty.
    bool hasStatusText() const;
    // Whether the read-out has a source of status texts at all.
    bool hasTextSource() const { return textSource_ != nullptr; }
    // Copies the status text (at most 127 characters) into out (128 bytes); false and an empty
    // text when there is none.
    bool copyStatusText(char* out) const;

    // Label 0 with the view's a value (x100 for a percentage scale) or with an empty value part.
    char* labelText(int slot, int n) override;
    // When shown in the view and changed there (or forced): the a, g, bl and m levels (0xFFFF
    // for no value, else 16384 at full scale), the state code (from g for mode -1, else the
    // mode) and the status text.
    void exportState(ViewContext& view, ViewContext& exportContext, StateWords& out) override;
    // 0x2000 in mode 27 else 0, then the scale's five values as 32-bit values.
    void exportValue(StateWords& out) override;
    bool isMeter() const override { return true; }

private:
    // One slot's values (or their reported copies) taken together, for the change test.
    struct Values {
        float m, a, g, bl, bg, held;
    };
    using SlotValues = std::array<float, kSlotCount>;
    static constexpr SlotValues kNoValues = [] {
        SlotValues none {};
        none.fill(-1.0f);
        return none;
    }();

    Values valuesOf(int view) const;
    Values reportedOf(int view) const;

    LevelScale scale_;
    bool showValue_;
    // The ring the values come from (not owned; null: no fetching).
    MeterHistory* history_;
    uint8_t styleFlag_;
    // Passed to the history's look-up: of the entries since the slot's previous look, the
    // maxima (1) or the minima (0).
    uint8_t sourceFlag_;
    // Fixed by the constructor: the renderers pick their colours from it once per frame and
    // nothing changes it later.
    const int32_t mode_;
    int32_t drawnMode_ = -1;
    char text_[kTextSize] = {};
    // Non-zero while the text source was active at the last text request; the status text counts
    // only then.
    int32_t textActive_ = 0;
    // The kept values per display slot (-1: no value).
    // Mend of a fault: the sixth, held, is kept as the float the history hands over (the held
    // extreme of its first two series, a level from 0 to 1 like the others), not as a 32-bit
    // whole number: cut to an integer, every extreme below full scale would read 0, read would
    // hand on a wrong level and a change of it alone would no longer redraw the view.
    SlotValues valueM_ = kNoValues;
    SlotValues valueA_ = kNoValues;
    SlotValues valueG_ = kNoValues;
    SlotValues valueBl_ = kNoValues;
    SlotValues valueBg_ = kNoValues;
    SlotValues held_ = kNoValues;
    // The same as last reported (drawn) per display slot.
    SlotValues reportedM_ = kNoValues;
    SlotValues reportedA_ = kNoValues;
    SlotValues reportedG_ = kNoValues;
    SlotValues reportedBl_ = kNoValues;
    SlotValues reportedBg_ = kNoValues;
    SlotValues reportedHeld_ = kNoValues;
    MeterTextSource* textSource_;
    int32_t textKey_;
};
