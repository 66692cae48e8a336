#pragma once

#include "gui/editors/CurveEditor.h"
#include "gui/editors/ReadoutBox.h"

class PeqCurveItem;

// The equaliser editor's read-out: the frequency label and marker of every curve editor, and two
// value read-outs for the pointer's position, the set value ("Set value: %+.02f dB", in green:
// the set point under the pointer) and the effective value ("Effective value: %+.02f dB", in
// cyan: the equaliser's response at the pointer's frequency; in milliseconds with one decimal
// for a millisecond item). Overlapping labels are pushed apart by half their overlap each.
class PeqCurveGraph : public CurveEditor {
public:
    static constexpr uint32_t kSetColour = 0xFF408030u;
    static constexpr uint32_t kEffectiveColour = 0xFF00FFFFu;

    PeqCurveGraph(const GuiContext& context, SettingsItem* item);
    ~PeqCurveGraph() override;

    void setForcedShown(bool shown) override;

    ReadoutBox& setValueBox() { return setValueBox_; }
    ReadoutBox& effectiveValueBox() { return effectiveValueBox_; }

    // The effective value at a frequency from the item's response (n = responseCount points from
    // 0 Hz to half the sample rate): the first point up to 10 Hz, the last from 24000 Hz and
    // beyond the response's end, linear in between. False for fewer than two points.
    static bool effectiveValue(const PeqCurveItem& item, float fraction, float& value);
    // Pushes two overlapping labels (tops and heights) apart by half their overlap each.
    static void separate(int32_t& top1, int32_t h1, int32_t& top2, int32_t h2);

protected:
    void applyReadoutColours() override;
    void updateValueReadout() override;

private:
    ReadoutBox setValueBox_;
    ReadoutBox effectiveValueBox_;
};
