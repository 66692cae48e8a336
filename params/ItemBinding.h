#pragma once

#include "core/MemberDelegate.h"

#include <cstdint>
#include <functional>

class BoundWidget;
class SettingsItem;

// The link between one widget and the settings item it shows, optionally with a second item
// whose enabled state the widget follows. The item keeps the binding in its observer lists;
// the change pass hands each changed item's news to the widgets of its bindings, so a widget
// learns of every change of its item, its own included, once per frame at most.
class ItemBinding {
public:
    // Registers the binding in the item's lists (and the second item's state list), counts
    // items bound for the first time and puts an item that wants ticks on the tick list (when
    // the tick-list mutex stays busy, the item is queued so that its next change pass tries
    // again). No change mark is touched and, but for that retry, nothing is queued.
    ItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem = nullptr);
    // Leaves the items' lists, so a widget may be destroyed before its items.
    virtual ~ItemBinding();
    ItemBinding(const ItemBinding&) = delete;
    ItemBinding& operator=(const ItemBinding&) = delete;

    // The bound item; kind-checked bindings answer null for kinds their widget cannot show.
    virtual SettingsItem* item() const { return item_; }
    // The bound item as its whole item (the object of its own class); the typed bindings answer
    // with their item class, and null for kinds their widget cannot show.
    virtual SettingsItem* valueItem() const { return item(); }
    // The raw bound item, the second item and the widget.
    SettingsItem* boundItem() const { return item_; }
    SettingsItem* secondItem() const { return secondItem_; }
    BoundWidget* widget() const { return widget_; }
    // The widget is going before its binding: the binding stops reaching it.
    void forgetWidget() { widget_ = nullptr; }
    // Whether the widget is currently shown, and whether refresh ran once.
    bool widgetShown() const { return widgetShown_; }
    bool refreshed() const { return refreshed_; }

    // The action of the widget's help entry: the help operation run on the bound item.
    using HelpDelegate = MemberDelegate<SettingsItem>;
    // Bound at construction to the item's showHelp.
    const HelpDelegate& helpDelegate() const { return helpDelegate_; }
    HelpDelegate& helpDelegate() { return helpDelegate_; }

    // The screen's side of a help entry: registers the widget with the tooltip popup under a
    // tooltip kind, with the action the entry runs (the widget framework supplies it).
    using TooltipRegistrar = std::function<void(int32_t kind, std::function<void()> openHelp)>;
    // Tooltip kind of the "What is this?" help entry.
    static constexpr int32_t kHelpTooltipKind = 5;
    // Gives the widget its help when the item has a help text (identifiers 1 .. 14638): registers
    // the entry that opens the help popup for the item, and reserves room in the help popup for
    // the text (at most 8192 characters) and the caption, so opening it later need not grow
    // them. False when the item has no help.
    bool attachHelpText(const TooltipRegistrar& registerTooltip);

    // Brings the widget in line with the item (every widget calls it at the end of its
    // construction). Before the first change pass (and unless the GUI is frozen) it consumes the
    // item's slot-0 marks; it always takes the second item's slot-0 state mark, telling that
    // item's state widgets when it was set.
    void refresh();
    // Records whether the widget is shown; counts the item's shown widgets.
    void setWidgetShown(bool shown);

    // Steps of the change pass, called by the item.
    // The widget's hide request follows the item's slot-0 shown state.
    void applyVisibility();
    // The item's (or second item's) enabled state changed.
    void notifyStateChanged();
    // The item's options changed.
    void notifyOptionsChanged();
    // The item's value changed.
    void notifyValueChanged();
    // The widget's input follows the item's control state for slot 0.
    void applyEnabled();

private:
    BoundWidget* widget_;
    SettingsItem* item_;
    SettingsItem* secondItem_;
    bool widgetShown_ = false;
    HelpDelegate helpDelegate_;
    bool refreshed_ = false;
};
