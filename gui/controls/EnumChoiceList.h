#pragma once

#include "gui/controls/EnumItemBinding.h"
#include "gui/controls/OptionListView.h"

template <class Router>
class DropDown;

// The common base of the option lists of the enumerated settings: the enum drop-down's list,
// which also shows the value (EnumDropDownList), and the enum action button's (EnumButtonList);
// each of the two brings its own update. The rows are the item's options, rebuilt whenever the
// item's options change, plus the item's unknown option (key -9999) while that is active. It
// keeps the owning control in step with the item: its visibility, its enabled and inactive
// looks. A pick stores the value in the item, lets the item run its action and closes the
// control; a pick of an option that the item no longer offers is refused, the list is rebuilt
// and closed. Every list keeps the current value as its selected key; only the lists of
// TYPE_ENUM items highlight its row, so an action list shows no value anywhere.
class EnumChoiceList : public OptionListView {
public:
    ~EnumChoiceList() override;

    EnumItemBinding& binding() { return binding_; }
    DropDown<Router>* owner() const { return owner_; }
    // The rows of the item's options now; returns the number of rows created.
    int32_t rebuild();
    // Runs the pick of the router's value (a press on a row, Return or Space).
    void pick();

    // --- The item binding's calls ---

    void auxiliaryUpdate() override;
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
    // owner: the control that shows the list (it owns the list); secondItem: an item whose
    // enabled state the control's caption follows (null: the item's own). The binding is not
    // refreshed yet, so that the first refresh runs the derived list's own update: the derived
    // list calls binding().refresh() itself.
    EnumChoiceList(const GuiContext& context, SettingsItem* item, DropDown<Router>* owner, SettingsItem* secondItem);

private:
    DropDown<Router>* owner_;
    EnumItemBinding binding_;
};
