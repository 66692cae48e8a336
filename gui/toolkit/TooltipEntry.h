#pragma once

#include "gui/toolkit/ItemButton.h"

#include <set>

class TooltipPopup;

// One line of the value context menu: an icon, the text of an action and the value text that
// the widget the menu is open for supplies. It stands for one key and keeps the widgets that
// registered under it; choosing it (a left or right press and release on it) runs what the
// shown widget registered and closes the menu. It is a plain item button (style code 0) bound
// to no settings item; its icon keeps its look under the pointer, its two labels take the hover
// look with the entry.
class TooltipEntry : public ItemButton {
public:
    TooltipEntry(TooltipPopup* menu, const GuiContext& context, int32_t key, int32_t group, int32_t iconFace,
                 int32_t iconCode, const std::string& text);
    ~TooltipEntry() override;

    bool onChosen(HostWindow* window);
    void updateHoverState(HostWindow* window) override;

    TextLabel& actionLabel() { return actionLabel_; }
    TextLabel& valueLabel() { return valueLabel_; }

    // Declared in the order they are built; going, the widget set goes first, then the row and
    // the labels, and the choose delegate last before the button part.
    int32_t key;
    int32_t group;

private:
    TooltipPopup* popup_;
    MemberDelegate<TooltipEntry> choose_;

public:
    // What the shown widget registered under the key (not owned; null until the menu is first
    // shown for such a widget), the largest registration value seen, and the shown value text
    // (a copy, so that it never outlives a text provider's result).
    Delegate* action = nullptr;
    int32_t valueTextReserve = 0;
    std::string valueText;

private:
    TextLabel actionLabel_;
    TextLabel valueLabel_;
    BoxContainer row_;

public:
    // The widgets registered under the key; compared by address only.
    std::set<const Widget*> widgets;
};
