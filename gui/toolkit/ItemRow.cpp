#include "gui/toolkit/ItemRow.h"

#include "gui/toolkit/ControlGroup.h"
#include "gui/toolkit/ListManagerGroup.h"
#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/MeterBar.h"
#include "gui/toolkit/PageHost.h"
#include "gui/toolkit/PopupDialog.h"
#include "gui/toolkit/ItemTitleBar.h"

namespace {

// The fold chevron: down while expanded, right while folded.
constexpr int32_t kExpanderFace = 16;
constexpr int32_t kChevronDown = 0xF078;
constexpr int32_t kChevronRight = 0xF054;
constexpr int kExpanderStyle = 24;
constexpr int kExpanderIconStyle = 60;
// State bit of a disabled widget.
constexpr uint32_t kDisabledState = 16;

} // namespace

ItemRow::ItemRow(PopupDialog* popup, SettingsItem* item, bool compactHeader)
    : BoxContainer(1), ListGroup(popup), rowBox_(1, false)
{
    const GuiContext& context = popup->creationContext();
    attachToRegion(context.region(RegionId::gapSpaced));
    setStyle(context.style(GuiContext::kPageStyle));
    // Rows start expanded, with the policy of an expanded row.
    setSizePolicy(4, 4);
    if (item != nullptr) {
        title_ = std::make_unique<ItemTitleBar>(context, item, false);
        if (compactHeader)
            title_->makeCompact();
        BoxContainer::addChild(title_.get());
    }
    rowBox_.attachToRegion(context.region(RegionId::blockGrid));
    // The blocks of a line share its width equally.
    rowBox_.setPacking(2);
    rowBox_.setSizePolicy(4, 0);
    BoxContainer::addChild(&rowBox_);
}

ItemRow::~ItemRow()
{
    // The members leave the grid before they go (it keeps a list of its cells).
    const std::vector<Widget*> cells = rowBox_.cells();
    for (Widget* cell : cells)
        rowBox_.removeChild(cell);
    if (expander_ && title_)
        title_->controlBox().removeChild(expander_.get());
    expander_.reset();
    lists_.clear();
    groups_.clear();
    meterBars_.clear();
}

void ItemRow::addExpander(const GuiContext& context)
{
    if (!title_ || expander_)
        return;
    expander_ = std::make_unique<IconSwitch>(*context.regions, kExpanderFace, kChevronDown, kExpanderFace, kChevronRight);
    expander_->setStyle(context.style(kExpanderStyle));
    expander_->iconA().setStyle(context.style(kExpanderIconStyle));
    expander_->iconB().setStyle(context.style(kExpanderIconStyle));
    expander_->setCurrentIndex(1);
    expanderPress_.bind(this, &ItemRow::onExpanderPress);
    expanderMove_.bind(this, &ItemRow::onExpanderMove);
    expander_->subscribeMessage(EVENT_LEFT_PRESS, &expanderPress_);
    expander_->subscribeMessage(EVENT_POINTER_MOVE, &expanderMove_);
    expander_->setCursor(CURSOR_HAND);
    title_->addWidget(expander_.get());
}

bool ItemRow::onExpanderPress(HostWindow* window)
{
    if (!expander_->tryCapturePointer(window))
        return false;
    showExpanded(!expanded_);
    return true;
}

bool ItemRow::onExpanderMove(HostWindow* window)
{
    return expander_->applyCursor(window);
}

void ItemRow::showExpanded(bool expanded)
{
    expanded_ = expanded;
    expander_->setCurrentIndex(expanded ? 1 : 0);
    rowBox_.setForcedShown(expanded);
    setSizePolicy(4, expanded ? 4 : 0);
}

void ItemRow::setExpandedAll(bool expanded)
{
    // The menus and the tables (owned lists), then the control groups' menus.
    ListGroup::setExpandedAll(expanded);
    for (const auto& group : groups_)
        group->setExpandedAll(expanded);
    if (expander_)
        showExpanded(expanded);
}

ListWidget* ItemRow::addMenu(SettingsItem* item, bool advanced, const std::string& url)
{
    lists_.push_back(std::make_unique<ListWidget>(popup_, item, popup_->host(), url, true, 0));
    ListWidget* list = lists_.back().get();
    // An advanced menu is made as any other: every list starts folded, and its rows are marked
    // advanced one by one as they are added.
    (void)advanced;
    addChild(list);
    return list;
}

std::vector<Widget*> ItemRow::members() const
{
    return rowBox_.cells();
}

ControlGroup* ItemRow::addItemGroup(SettingsItem* item)
{
    auto group = std::make_unique<ControlGroup>(popup_, item);
    ControlGroup* g = group.get();
    groups_.push_back(std::move(group));
    addChild(g);
    return g;
}

ListManagerGroup* ItemRow::addListGroup(SettingsItem* item, bool hasHeaders, bool advanced)
{
    // A table is one of the row's owned lists, beside its menus: expand-all and collapse-all
    // fold it with them.
    auto group = std::make_unique<ListManagerGroup>(popup_, item, popup_->host(), hasHeaders, advanced);
    ListManagerGroup* g = group.get();
    lists_.push_back(std::move(group));
    addChild(g);
    return g;
}

MeterBar* ItemRow::createMeterBar()
{
    auto bar = std::make_unique<MeterBar>(popup_);
    MeterBar* b = bar.get();
    meterBars_.push_back(std::move(bar));
    addChild(b);
    return b;
}

void ItemRow::addChild(Widget* child)
{
    if (child == title_.get() || child == &rowBox_)
        BoxContainer::addChild(child);
    else
        rowBox_.addChild(child);
}

bool ItemRow::removeChild(Widget* child)
{
    return rowBox_.removeChild(child) || BoxContainer::removeChild(child);
}

bool ItemRow::isHideRequested()
{
    if (hideRequested_ || (title_ && (title_->hiddenApplied() || title_->hasState(kDisabledState))))
        return true;
    return allHiddenOrDisabled();
}
