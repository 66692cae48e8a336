#pragma once

#include "gui/toolkit/ItemButton.h"

#include <set>

class TooltipPopup;

// One line of the value context menu: an icon, the text of an action and the value text that
// the widget the menu is open for supplies. It stands for one key and keeps the widgets that
// registered under it; choosing it (a left or right press and release on it) runs what the
// shown widget registered and closes the menu.
class TooltipEntry : public ItemButton {
public:
    TooltipEntry(TooltipPopup* menu, const GuiContext& context, int32_t key, int32_t group, int32_t iconFace,
                 int32_t iconCode, const std::string& text);
    ~TooltipEntry() override;

    bool onChosen(HostWindow* window);
    void updateHoverState() override;

    int32_t key;
    int32_t group;
    Delegate* action = nullptr;
    int32_t valueTextReserve = 0;
    std::string valueText;
    std::set<const Widget*> widgets;
    TextLabel& actionLabel() { return actionLabel_; }
    TextLabel& valueLabel() { return valueLabel_; }

private:
    TooltipPopup* popup_;
    MemberDelegate<TooltipEntry> choose_;
    TextLabel actionLabel_;
    TextLabel valueLabel_;
    BoxContainer row_;
};
