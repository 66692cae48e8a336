#pragma once

#include "gui/displays/DisplayOneBar.h"
#include "gui/displays/ValueTextBlock.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/PanelWidget.h"

#include <memory>

class Screen;

// A one-value read-out (TYPE_DISPLAYONE) as a framed panel: the level bar and, for a horizontal
// bar that is not compact, a line of text laid over it with the read-out's status text (when it
// has one; the CPU page's usage meters, which have none, their caption) and its value text (when
// it shows one). For a status meter the texts take the highlight
// look while the bar's status colour is bright. While the item is inactive the panel takes the
// inactive look and the text line is hidden.
class DisplayOneMeter : public PanelWidget {
public:
    // barMode: 0 horizontal, 1 vertical; compact: the small form without text (in the meter
    // strip region).
    DisplayOneMeter(const GuiContext& context, SettingsItem* item, uint8_t barMode, bool compact);
    ~DisplayOneMeter() override;

    DisplayOneBar& display() { return display_; }
    ValueTextBlock* textBlock() { return textBlock_.get(); }
    bool compact() const { return compact_; }

    void update() override;
    void childrenChanged() override;
    bool onRightPress(HostWindow* window);

private:
    bool compact_;
    DisplayOneBar display_;
    std::unique_ptr<ValueTextBlock> textBlock_;
    MemberDelegate<DisplayOneMeter> rightClickDelegate_;
    KindItemBinding binding_;
    // The screen whose widget map lists the texts over the bar (null: none).
    Screen* namedIn_ = nullptr;
};
