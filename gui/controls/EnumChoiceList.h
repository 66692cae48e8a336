#pragma once

#include "gui/controls/EnumItemBinding.h"
#include "gui/controls/OptionListView.h"

class DropDown;

// The option list of an enumerated setting behind its button (the enum action button), and the
// base of the enum drop-down's list, which also shows the value (EnumDropDownList): the rows are the item's options, rebuilt whenever the item's
// options change, plus the item's unknown option (key -9999) while that is active. It keeps the
// owning control in step with the item: its value text, its visibility, its enabled and inactive
// looks. A pick stores the value in the item, lets the item run its action and closes the
// control; a pick of an option that the item no longer offers is refused, the list is
// rebuilt and closed. Every list keeps the current value as its selected key; only the lists of TYPE_ENUM
// items highlight its row, so an action list shows no value anywhere.
class EnumChoiceList : public OptionListView {
public:
    // owner: the control that shows the list (it owns the list); secondItem: an item whose
    // enabled state the control's caption follows (null: the item's own).
    EnumChoiceList(const GuiContext& context, SettingsItem* item, DropDown* owner, SettingsItem* secondItem);
    ~EnumChoiceList() override;

    EnumItemBinding& binding() { return binding_; }
    DropDown* owner() const { return owner_; }
    // The rows of the item's options now; returns the number of rows created.
    int32_t rebuild();
    // Runs the pick of the router's value (a press on a row, Return or Space).
    void pick();

    // --- The item binding's calls ---

    void auxiliaryUpdate() override;
    void update() override;
    void childrenChanged() override;
    void setEnabled(bool enabled) override;
    bool applyHidden(bool notify) override;

    // --- Router hooks ---

    using Widget::refresh;
    // Before the list opens: the item refreshes its options.
    void refresh() override;
    void activate(HostWindow* window) override;
    void onRowsResized() override;

protected:
    // For a derived list: the binding is not refreshed yet, so that the derived list's first
    // refresh runs its own steps; it calls binding().refresh() itself.
    struct Unrefreshed {};
    EnumChoiceList(const GuiContext& context, SettingsItem* item, DropDown* owner, SettingsItem* secondItem,
                   Unrefreshed);

private:
    DropDown* owner_;
    EnumItemBinding binding_;
};
