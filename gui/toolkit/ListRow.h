#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/DisplayText.h"
#include "gui/toolkit/ItemContainer.h"

#include <memory>
#include <vector>

class ListWidget;
class SettingsItem;

// One column of a menu: its cells stacked top to bottom, with an optional header line above
// them (a text bound to a column-header item). Advanced cells are hidden while the menu is
// collapsed.
class ListRow : public BoxContainer, public ItemContainer {
public:
    ListRow(ListWidget* list, const GuiContext& context, bool advanced, bool headerLine);
    ~ListRow() override;

    // Adds a widget (not owned) as the next cell.
    Widget* addWidget(Widget* widget, bool advanced, float weight, SettingsItem* item);
    DisplayText* header() { return header_.get(); }
    bool advanced() const { return advanced_; }
    // Shows or hides the advanced cells.
    void showAdvanced(bool shown);
    // Keeps the column at its own size, its header centred in its line: a column of small
    // widgets (a list's remove buttons) then stands beside the others line for line instead of
    // being stretched over the list's height.
    void applyRowPolicy();
    bool hasAdvanced() const { return !advancedCells_.empty(); }
    ListWidget* list() const { return list_; }
    // The widget base, then the owner list looks again whether any of its cells would show
    // (a cell of a collapsed column changes nothing up the tree by itself).
    bool applyHidden(bool notify) override;

    Widget* addItem(Widget* widget, bool advanced, float weight, SettingsItem* item) override
    {
        return addWidget(widget, advanced, weight, item);
    }
    int itemAxis() const override { return axis(); }
    Widget* popupLayer() const override;
    PopupDialog* ownerPopup() const override;

private:
    ListWidget* list_;
    bool advanced_;
    std::unique_ptr<DisplayText> header_;
    std::vector<Widget*> advancedCells_;
};
