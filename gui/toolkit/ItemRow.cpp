#include "gui/toolkit/ItemRow.h"

#include "gui/toolkit/ControlGroup.h"
#include "gui/toolkit/ListManagerGroup.h"
#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/MeterBar.h"
#include "gui/toolkit/PageHost.h"
#include "gui/toolkit/PopupDialog.h"

ItemRow::ItemRow(PopupDialog* popup, SettingsItem* item) : BoxContainer(1), ListGroup(popup), rowBox_(1, false)
{
    const GuiContext& context = popup->context();
    attachToRegion(context.region(RegionId::panelBox));
    setStyle(context.style(GuiContext::kPageStyle));
    setSizePolicy(4, 0);
    setPacking(1);
    if (item != nullptr) {
        title_ = std::make_unique<TitleRow>(context, item, false);
        addChild(title_.get());
    }
    rowBox_.attachToRegion(context.region(RegionId::blockGrid));
    rowBox_.setPacking(1);
    rowBox_.setSizePolicy(4, 0);
    addChild(&rowBox_);
}

ItemRow::~ItemRow()
{
    // The members leave the grid before they go (it keeps a list of its cells).
    const std::vector<Widget*> cells = rowBox_.cells();
    for (Widget* cell : cells)
        rowBox_.removeChild(cell);
    lists_.clear();
    groups_.clear();
}

ListWidget* ItemRow::addMenu(SettingsItem* item, bool advanced, const std::string& url)
{
    lists_.push_back(std::make_unique<ListWidget>(popup_, item, popup_->host(), url, true, 0));
    ListWidget* list = lists_.back().get();
    if (advanced) {
        list->setExpanded(false);
    }
    rowBox_.addChild(list);
    return list;
}

std::vector<Widget*> ItemRow::members() const
{
    return rowBox_.cells();
}

ControlGroup* ItemRow::addControlGroup(SettingsItem* item)
{
    auto group = std::make_unique<ControlGroup>(popup_, item);
    ControlGroup* g = group.get();
    groups_.push_back(std::move(group));
    rowBox_.addChild(g);
    return g;
}

ListManagerGroup* ItemRow::addListGroup(SettingsItem* item, bool hasHeaders, bool advanced)
{
    auto group = std::make_unique<ListManagerGroup>(popup_, item, popup_->host(), hasHeaders, advanced);
    ListManagerGroup* g = group.get();
    lists_.push_back(std::move(group));
    rowBox_.addChild(g);
    return g;
}

MeterBar* ItemRow::createMeterBar()
{
    auto bar = std::make_unique<MeterBar>(popup_);
    MeterBar* b = bar.get();
    groups_.push_back(std::move(bar));
    rowBox_.addChild(b);
    return b;
}

bool ItemRow::isHideRequested()
{
    return hideRequested_ || allMembersHidden();
}
