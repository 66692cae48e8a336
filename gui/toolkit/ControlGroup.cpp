#include "gui/toolkit/ControlGroup.h"

#include "gui/toolkit/DisplayText.h"
#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/PopupDialog.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/StyledPanel.h"
#include "params/ItemBinding.h"
#include "params/ShortLabel.h"
#include "params/SettingsItem.h"



MenuHeaderButton::MenuHeaderButton(const GuiContext& context, ControlGroup* group, ListWidget* list, SettingsItem* item,
                                   bool advanced)
    : DelegateButton(context, nullptr, shortLabel(item), &click_, 1), advanced_(advanced), list_(list), group_(group),
      icons_(*context.regions, 13, 0xF424, 13, 0xF422), binding_(item, this)
{
    click_.bind(this, &MenuHeaderButton::onClicked);
    move_.bind(this, &MenuHeaderButton::applyCursor);
    attachToRegion(context.region(42));
    subscribeMessage(0, &move_);
    setSelected(true);
    addChild(&icons_);
    if (advanced) {
        expanded_ = false;
        icons_.setCurrentIndex(1);
        list_->setForcedShown(false);
        setSelected(false);
    }
    setStyle(context.style(advanced ? 113 : 112));
    icons_.iconA().setStyle(context.style(115));
    icons_.iconB().setStyle(context.style(advanced ? 115 : 116));
    // The caption keeps the look of a caption in a cell; an advanced menu's caption has its own.
    if (advanced)
        caption()->setStyle(context.style(114));
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
}

MenuHeaderButton::~MenuHeaderButton() = default;

void MenuHeaderButton::setExpanded(bool expanded)
{
    expanded_ = expanded;
    icons_.setCurrentIndex(icons_.currentIndex() == 0 ? 1 : 0);
    list_->setForcedShown(expanded);
    setSelected(expanded);
}

void MenuHeaderButton::childrenChanged()
{
    // The item's own enabled state, not the one the bypass holds off: a menu a bypass alone
    // disables keeps its header button as it was, as the list groups keep theirs.
    const SettingsItem* item = binding_.item();
    const bool inactive = item != nullptr && !item->enabled();
    setInactive(inactive, inactive);
    icons_.setState(2, 0, inactive);
}

bool MenuHeaderButton::onClicked(HostWindow* window)
{
    (void)window;
    const bool onIcon = icons_.isPointerInside();
    bool onlyThis = true;
    for (const auto& b : group_->headerButtons())
        if (b.get() != this && b->expanded())
            onlyThis = false;
    // A column the scroller keeps in view counts as in view even when it is wider than the view;
    // otherwise it is in view when its visible width is its width, a column whose invisible flag
    // is set counting as 0 wide (so one of no width is in view).
    const int32_t visibleWidth = list_->hidden() ? 0 : list_->outerRect().width();
    const bool inView = group_->scroller().scrollTarget() == list_ || visibleWidth == list_->size().width;
    if (!expanded_) {
        setExpanded(true);
        if (!onIcon)
            for (const auto& b : group_->headerButtons())
                if (b.get() != this && b->expanded())
                    b->setExpanded(false);
    } else if (!onIcon) {
        if (inView) {
            if (!onlyThis) {
                for (const auto& b : group_->headerButtons())
                    if (b.get() != this && b->expanded())
                        b->setExpanded(false);
            } else {
                setExpanded(false);
                group_->restoreDefaults();
            }
        }
    } else {
        setExpanded(false);
        if (onlyThis)
            group_->restoreDefaults();
    }
    setSelected(expanded_);
    if (expanded_) {
        // The page scrolls as little as needed; the group's own scroller puts the column's start
        // at the start of its view.
        list_->reveal();
        group_->scroller().setScrollTarget(list_, 0);
    } else {
        list_->forgetDescendant(list_);
    }
    return true;
}

bool MenuHeaderButton::applyCursor(HostWindow* window)
{
    const bool hovered = setCursorIfHovered(window, cursorShape());
    icons_.setState(1, 0, hovered && icons_.isPointerInside());
    return hovered;
}

ControlGroup::ControlGroup(PopupDialog* popup, SettingsItem* item)
    : BoxContainer(1), ListGroup(popup), context_(popup->creationContext()), headerGrid_(1, false), columnsBox_(0),
      labelsList_(popup, item, popup->host(), std::string(), true, 2), bodyBox_(0),
      scroller_(context_, &columnsBox_, true), binding_(item, this)
{
    updateHeaderGrid();
    // The group's own hidden state starts from its parts (no menus yet), not from the default.
    Widget::applyHidden(false);
    attachToRegion(context_.region(41));
    scroller_.attachToRegion(context_.region(43));
    scroller_.applyLayout(context_.region(22));
    headerGrid_.attachToRegion(context_.region(32));
    headerGrid_.setPacking(0);
    headerGrid_.setSizePolicy(3, 4);
    headerGrid_.forceHide();
    addChild(&headerGrid_);
    labelsList_.setSizePolicy(0, 4);
    bodyBox_.addChild(&labelsList_);
    columnsBox_.attachToRegion(context_.region(3));
    columnsBox_.setPacking(0);
    bodyBox_.attachToRegion(context_.region(3));
    bodyBox_.setPacking(1);
    bodyBox_.setSizePolicy(4, 4);
    bodyBox_.addChild(&scroller_);
    addChild(&bodyBox_);
    if (context_.screen != nullptr)
        context_.screen->attachHelp(binding_, this);
    binding_.refresh();
}

// The owned widgets go here; the members then go in reverse order (the binding first) and the
// menu lists with the list part after them.
ControlGroup::~ControlGroup()
{
    // The buttons leave the grid before they go (it keeps a list of its cells).
    for (const auto& b : headerButtons_)
        headerGrid_.removeChild(b.get());
    headerButtons_.clear();
    labels_.clear();
    complement_.reset();
}

ListWidget* ControlGroup::addMenu(SettingsItem* item, bool advanced, const std::string& url)
{
    lists_.push_back(std::make_unique<ListWidget>(popup_, item, popup_->host(), url, true, 0));
    ListWidget* column = lists_.back().get();
    columnsBox_.addChild(column);
    headerButtons_.push_back(std::make_unique<MenuHeaderButton>(context_, this, column, item, advanced));
    updateHeaderGrid();
    headerGrid_.addChild(headerButtons_.back().get());
    return column;
}

std::vector<Widget*> ControlGroup::members() const
{
    return columnsBox_.children();
}

void ControlGroup::setExpandedAll(bool expanded)
{
    MenuHeaderButton* first = nullptr;
    for (const auto& b : headerButtons_) {
        if (b->hiddenApplied() || b->floating())
            continue;
        if (b->expanded() != expanded)
            b->setExpanded(expanded);
        if (first == nullptr)
            first = b.get();
    }
    ListGroup::setExpandedAll(expanded);
    // The view goes back to the first column the user can choose.
    if (first != nullptr)
        scroller_.setScrollTarget(first->list(), 0);
}

void ControlGroup::restoreDefaults()
{
    for (const auto& b : headerButtons_)
        if (b->expanded() != !b->advanced())
            b->setExpanded(!b->advanced());
}

ListRow* ControlGroup::ensureLabelsRow()
{
    if (labelsRow_ == nullptr)
        labelsRow_ = labelsList_.addRow(false, true);
    return labelsRow_;
}

void ControlGroup::addLabel(SettingsItem* item)
{
    ListRow* row = ensureLabelsRow();
    std::unique_ptr<Widget> label;
    if (item != nullptr) {
        label = std::make_unique<DisplayText>(context_, 2, item, true, LABEL_ELIDED);
    } else {
        // A blank cell keeps the labels in line with the widgets of the menu columns.
        label = std::make_unique<StyledPanel>(context_.region(12 + row->axis()));
    }
    label->setSizePolicy(2, 3);
    row->addToRow(label.get(), false, 1.0f, item);
    labels_.push_back(std::move(label));
}

void ControlGroup::setHeader(SettingsItem* item)
{
    ensureLabelsRow()->caption().bindItem(item);
}

ListWidget* ControlGroup::addComplement()
{
    complement_ = std::make_unique<ListWidget>(popup_, binding_.item(), popup_->host(), std::string(), true, 2);
    complement_->attachToRegion(context_.region(45));
    bodyBox_.addChild(complement_.get());
    regionWidthChanged();
    return complement_.get();
}

void ControlGroup::regionWidthChanged()
{
    // The complement stands outside the scrolled columns at the width of one column of the
    // group's region.
    if (complement_ != nullptr && region_ != nullptr)
        complement_->setFixedSize(Size {region_->layoutParam(), complement_->fixedSize().height});
}

void ControlGroup::updateHeaderGrid()
{
    bool seen = false;
    for (const auto& b : headerButtons_) {
        if (b->hidden())
            continue;
        if (b->advanced() || seen) {
            headerGrid_.unforceHide();
            return;
        }
        seen = true;
    }
    headerGrid_.forceHide();
}

bool ControlGroup::isHideRequested()
{
    // Greyed-out columns still show, so only hidden or floating ones take the group away.
    return hideRequested_ || allMembersHidden();
}

bool ControlGroup::applyHidden(bool notify)
{
    updateHeaderGrid();
    return Widget::applyHidden(notify);
}

void ControlGroup::childrenChanged()
{
    const SettingsItem* item = binding_.item();
    if (item != nullptr)
        setState(2, 0, !item->enabled());
}
