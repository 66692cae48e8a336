#pragma once

#include "gui/displays/ResampleBar.h"
#include "gui/displays/ValueTextBlock.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/PanelWidget.h"

#include <memory>

// One half of the resampler read-out (TYPE_RESAMPLE) as a framed panel: the rate half (index 0:
// "Resample rate", with " (turbo mode)" while the turbo indication is on, and the deviation as
// "%.4f%%") or the buffer half (index 1: "Buffer filling" and "%.0f%%"), each text line laid over
// its bar unless compact. While the item is inactive the text line is hidden. It is a meter
// panel like the level meters' and keeps their member layout: the compact flag, the bar display,
// the text line, then the delegates and the binding. A panel widget rather than a bare widget:
// the text line is laid over the bar across the whole panel, which is the panel widget's stacking
// of its children, and the meter panels share its frame and style; the compact flag is the
// group's, which builds the caption-less strip without a text line.
class ResamplerReadout : public PanelWidget {
public:
    ResamplerReadout(const GuiContext& context, SettingsItem* item, int16_t index, bool compact);
    ~ResamplerReadout() override;

    ResampleBar& display() { return display_; }
    ValueTextBlock* textBlock() { return textBlock_.get(); }
    // The half's index, as its bar keeps it.
    int16_t index() const { return display_.index(); }
    // The panel's two delegates, as every meter panel lays them out: the right-press one before
    // the binding, a second one after it. The read-out binds neither (a right press on it is not
    // its to take, and nothing in this program hands it a second handler), so both stay unbound
    // and answer nothing; the destructor resets them with the binding.
    Delegate& rightClickDelegate() { return rightClickDelegate_; }
    Delegate& secondDelegate() { return secondDelegate_; }

    void update() override;
    void childrenChanged() override;

private:
    bool compact_;
    ResampleBar display_;
    std::unique_ptr<ValueTextBlock> textBlock_;
    MemberDelegate<ResamplerReadout> rightClickDelegate_;
    KindItemBinding binding_;
    MemberDelegate<ResamplerReadout> secondDelegate_;
};
