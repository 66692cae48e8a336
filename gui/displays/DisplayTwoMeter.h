#pragma once

#include "gui/displays/DisplayTwoBar.h"
#include "gui/displays/ValueTextBlock.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/PanelWidget.h"

#include <memory>

// A two-channel meter (TYPE_DISPLAYTWO: the input and output levels) as a framed panel around
// its bars. While the item is inactive the panel takes the inactive look.
class DisplayTwoMeter : public PanelWidget {
public:
    // barMode: 0 horizontal, 1 vertical; compact: the small form (meter strip region); mono: one
    // bar for both channels.
    DisplayTwoMeter(const GuiContext& context, DualMeterItem* item, uint8_t barMode, bool compact, bool mono);
    ~DisplayTwoMeter() override;

    DisplayTwoBar& display() { return display_; }
    bool compact() const { return compact_; }

    void update() override { display_.update(); }
    void childrenChanged() override;
    bool onRightPress(HostWindow* window);

private:
    bool compact_;
    DisplayTwoBar display_;
    // The meter panels' text line: a two-value meter has none, so it stays null.
    std::unique_ptr<ValueTextBlock> textBlock_;
    MemberDelegate<DisplayTwoMeter> rightClickDelegate_;
    KindItemBinding binding_;
};
