#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/DelegateButton.h"
#include "gui/toolkit/GridContainer.h"
#include "gui/toolkit/IconSwitch.h"
#include "gui/toolkit/ItemButton.h"
#include "gui/toolkit/ListGroup.h"
#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/ScrollPanel.h"
#include "params/ItemBinding.h"

#include <memory>
#include <vector>

class ControlGroup;
class DisplayText;
class ListRow;

// The header button of one menu column of a control group: the menu's short caption and an icon
// that shows whether the column is expanded. A click on the caption expands the column and
// collapses the others (or, on the only expanded one, brings back the default set); a click on
// the icon expands or collapses just this column.
class MenuHeaderButton : public DelegateButton {
public:
    MenuHeaderButton(const GuiContext& context, ControlGroup* group, ListWidget* list, SettingsItem* item, bool advanced);
    ~MenuHeaderButton() override;

    bool onClicked(HostWindow* window);
    void setExpanded(bool expanded);
    bool expanded() const { return expanded_; }
    bool advanced() const { return advanced_; }
    ListWidget* list() const { return list_; }
    IconSwitch& icons() { return icons_; }
    void childrenChanged() override;
    // The hand over the button; the icon shows the hover look while the pointer is on it.
    bool applyCursor(HostWindow* window) override;

private:
    bool advanced_;
    ListWidget* list_;
    ControlGroup* group_;
    IconSwitch icons_;
    bool expanded_ = true;
    MemberDelegate<MenuHeaderButton> click_;
    // Pointer moves over the button refresh its hover look (the icon's own included).
    MemberDelegate<MenuHeaderButton> move_;
    // Goes first when the button goes, before the delegates and the icons.
    ItemBinding binding_;
};

// Several menus of one settings area side by side: a row of header buttons above (shown while
// there is a choice: two shown buttons, or a shown advanced one), then the labels column, the
// menu columns in a horizontally scrolled area, and an optional complement column. Columns of
// advanced menus start collapsed. The group greys out while its item is disabled and hides while
// every menu column is hidden.
class ControlGroup : public BoxContainer, public ListGroup {
public:
    ControlGroup(PopupDialog* popup, SettingsItem* item);
    ~ControlGroup() override;

    ListWidget* addMenu(SettingsItem* item, bool advanced, const std::string& url) override;
    std::vector<Widget*> members() const override;
    void setExpandedAll(bool expanded) override;
    void addLabel(SettingsItem* item);
    void setHeader(SettingsItem* item);
    ListWidget* addComplement();
    void updateHeaderGrid();
    // The defaults: every non-advanced column expanded, advanced ones collapsed.
    void restoreDefaults();
    const std::vector<std::unique_ptr<MenuHeaderButton>>& headerButtons() const { return headerButtons_; }
    GridContainer& headerGrid() { return headerGrid_; }
    ScrollPanel& scroller() { return scroller_; }

    bool isHideRequested() override;
    bool applyHidden(bool notify) override;
    void childrenChanged() override;
    // Keeps the complement at the column width of the group's region.
    void regionWidthChanged() override;
    ListWidget* complement() const { return complement_.get(); }
    // The one row of the labels column (its own text the header, its cells the labels); null
    // until the first label or header.
    ListRow* labelsRow() const { return labelsRow_; }
    const std::vector<std::unique_ptr<Widget>>& labels() const { return labels_; }

private:
    ListRow* ensureLabelsRow();

    // The context the group was made in, kept for the lists and buttons its later additions
    // make (addMenu and addLabel run after the constructor); it stands before the group's own
    // members so that they can be built from it.
    GuiContext context_;
    // The header buttons in lines that wrap when the group is narrower than they are together.
    GridContainer headerGrid_;
    std::vector<std::unique_ptr<MenuHeaderButton>> headerButtons_;
    BoxContainer columnsBox_;
    ListWidget labelsList_;
    ListRow* labelsRow_ = nullptr;
    std::vector<std::unique_ptr<Widget>> labels_;
    std::unique_ptr<ListWidget> complement_;
    BoxContainer bodyBox_;
    ScrollPanel scroller_;
    // The last member, so the first to go after the owned widgets: then the scroller, the boxes,
    // the labels column and the grid.
    ItemBinding binding_;
};
