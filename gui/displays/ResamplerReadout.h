#pragma once

#include "gui/displays/ResampleBar.h"
#include "gui/displays/ValueTextBlock.h"
#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/PanelWidget.h"

#include <memory>

// One half of the resampler read-out (TYPE_RESAMPLE) as a framed panel: the rate half (index 0:
// "Resample rate", with " (turbo mode)" while the turbo indication is on, and the deviation as
// "%.4f%%") or the buffer half (index 1: "Buffer filling" and "%.0f%%"), each text line laid over
// its bar unless compact. While the item is inactive the text line is hidden.
class ResamplerReadout : public PanelWidget {
public:
    ResamplerReadout(const GuiContext& context, SettingsItem* item, int16_t index, bool compact);
    ~ResamplerReadout() override;

    ResampleBar& display() { return display_; }
    ValueTextBlock* textBlock() { return textBlock_.get(); }
    int16_t index() const { return index_; }

    void update() override;
    void childrenChanged() override;

private:
    bool compact_;
    int16_t index_;
    ResampleBar display_;
    std::unique_ptr<ValueTextBlock> textBlock_;
    std::unique_ptr<KindItemBinding> binding_;
};
