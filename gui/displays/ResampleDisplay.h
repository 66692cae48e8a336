#pragma once

#include "gui/displays/ResampleGroup.h"
#include "gui/toolkit/BoxContainer.h"

// The widget of a resampler read-out item (TYPE_RESAMPLE): the rate half above the buffer half.
class ResampleDisplay : public BoxContainer {
public:
    ResampleDisplay(const GuiContext& context, SettingsItem* item, bool compact);
    ~ResampleDisplay() override;

    ResampleGroup& rate() { return rate_; }
    ResampleGroup& buffer() { return buffer_; }

private:
    ResampleGroup rate_;
    ResampleGroup buffer_;
};
