#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"

#include <memory>
#include <vector>

class TooltipEntry;

// The screen's value context menu: a right press on a widget that registered opens it at the
// pointer with what can be done with the widget's value, in four groups divided by separators:
// "Reset to last loaded value" and "Reset to factory default"; "Type a value"; "Paste from
// clipboard" and "Copy to clipboard"; "What is this?". An entry is offered when the widget
// registered its key and the widget's condition holds. Escape, a press that no widget took and
// choosing an entry close it. It knows nothing of settings items.
class TooltipPopup : public BoxContainer {
public:
    // context: the screen root's creation context; it must outlive the menu (the root keeps it
    // in a member built before its menu).
    explicit TooltipPopup(const GuiContext& context);
    ~TooltipPopup() override;

    // Nothing outside adds children to the menu; it adds its own through the widget's operation.
    void addChild(Widget* child) override { (void)child; }
    // Appends an entry for the key with an icon (the icon font's face iconFace, the size of the
    // glyph, and its code point; code point 0 gives no icon) and the action text. Unless it
    // stays in the current group, the entry opens a new group, and a separator goes between it
    // and the group before.
    void addEntry(int32_t key, int32_t iconFace, int32_t iconCode, const std::string& text, bool stayInGroup);
    void registerWidget(int32_t key, const Widget* widget, int32_t value);
    // Opens the menu for the widget with its top-left corner at the position (window
    // coordinates), moved back only as far as it takes to keep the menu inside the window.
    void showFor(Widget* widget, Point position);
    // Keeping the menu inside the window: a menu opened near the right or bottom edge would
    // otherwise reach past it, and its size is known only once it is laid out, so each sizing
    // places it again from where it was opened (anchor_).
    void resize(Size proposed, bool defer) override;
    void close();
    bool isOpen() const { return !forcedHidden_; }
    Widget* target() const { return target_; }
    bool onEscape();
    bool onPress(HostWindow* window);
    const std::vector<std::unique_ptr<TooltipEntry>>& entries() const { return entries_; }
    const std::vector<std::unique_ptr<Widget>>& separators() const { return separators_; }

private:
    const GuiContext* context_;
    std::vector<std::unique_ptr<TooltipEntry>> entries_;
    int32_t lastGroup_ = -1;
    std::vector<std::unique_ptr<Widget>> separators_;
    Widget* target_ = nullptr;
    // Where the menu was opened, in the overlay's coordinates: kept for resize, which keeps the
    // menu inside the window.
    Point anchor_ {};
    MemberDelegate<TooltipPopup> escape_;
    MemberDelegate<TooltipPopup> press_;
};
