#include "gui/toolkit/ListWidget.h"

#include <algorithm>

#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/PopupDialog.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemBinding.h"

namespace {

// The caption of the chevron of a menu without a caption of its own.
constexpr const char* kAdvancedCaption = "Advanced settings";

} // namespace

ListWidget::ListWidget(PopupDialog* popup, SettingsItem* item, Widget* host, const std::string& url, bool labelFlag,
                       int32_t mode)
    : BoxContainer(1), popup_(popup), host_(host), item_(item), url_(url), mode_(mode), titleBox_(0),
      title_(popup->context(), 4, LABEL_ELIDED), expander_(*popup->context().regions, 14, 0xF078, 14, 0xF054),
      advancedCaption_(popup->context(), 4, std::string(kAdvancedCaption), LABEL_ELIDED, true, 0, -1), rowsBox_(0)
{
    (void)labelFlag;
    const GuiContext& context = popup->context();
    attachToRegion(context.region(RegionId::popupBody));
    setStyle(context.style(GuiContext::kPanelStyle));
    setSizePolicy(0, 4);
    titleBox_.attachToRegion(context.region(RegionId::controlSpaced));
    title_.setStyle(context.style(GuiContext::kPanelTextStyle));
    title_.setSizePolicy(4, 3);
    expander_.iconA().setStyle(context.style(GuiContext::kPanelTextStyle));
    expander_.iconB().setStyle(context.style(GuiContext::kPanelTextStyle));
    expander_.setSizePolicy(0, 3);
    expander_.forceHide();
    advancedCaption_.setStyle(context.style(GuiContext::kPanelTextStyle));
    advancedCaption_.setSizePolicy(4, 3);
    advancedCaption_.forceHide();
    titleBox_.addChild(&title_);
    titleBox_.addChild(&advancedCaption_);
    titleBox_.addChild(&expander_);
    titleBox_.setPacking(1);
    if (mode_ != 2) {
        title_.bindItem(item);
        addChild(&titleBox_);
    }
    rowsBox_.attachToRegion(context.region(RegionId::gapSpaced));
    rowsBox_.setPacking(1);
    addChild(&rowsBox_);
    titlePress_.bind(this, &ListWidget::onTitlePress);
    titleMove_.bind(this, &ListWidget::onTitleMove);
    expandPress_.bind(this, &ListWidget::onExpandPress);
    expander_.subscribeMessage(EVENT_LEFT_PRESS, &expandPress_);
    expander_.subscribeMessage(EVENT_POINTER_MOVE, &titleMove_);
    captionPress_.bind(this, &ListWidget::onCaptionPress);
    advancedCaption_.subscribeMessage(EVENT_LEFT_PRESS, &captionPress_);
    advancedCaption_.subscribeMessage(EVENT_POINTER_MOVE, &titleMove_);
    advancedCaption_.setCursor(CURSOR_HAND);
    if (!url_.empty()) {
        title_.subscribeMessage(EVENT_LEFT_PRESS, &titlePress_);
        title_.subscribeMessage(EVENT_POINTER_MOVE, &titleMove_);
        title_.setCursor(CURSOR_HAND);
        expander_.setCursor(CURSOR_HAND);
    }
    expander_.setCursor(CURSOR_HAND);
    if (item_ != nullptr) {
        binding_ = std::make_unique<ItemBinding>(item_, this);
        if (mode_ != 3)
            binding_->refresh();
    }
}

ListWidget::~ListWidget()
{
    binding_.reset();
}

void ListWidget::addLaneControl(Widget* widget, float weight)
{
    if (laneLayout_ == nullptr || widget == nullptr)
        return;
    laneControls_.push_back(std::make_unique<MeterLaneControl>(widget));
    const Insets in = regionInsets();
    // A control without a weight of its own keeps its width.
    laneLayout_->addItem(this, laneControls_.back().get(), std::max(weight, 0.0f), size().width - in.left - in.right);
}

bool ListWidget::participates() const
{
    if (hidden())
        return false;
    if (expanded_)
        return true;
    for (const auto& row : rows_)
        if (row->advanced() || row->hasAdvanced())
            return false;
    return true;
}

int32_t ListWidget::extent() const
{
    return laneLayout_ == nullptr ? -1 : measuredMinimum().width;
}

ListRow* ListWidget::addRow(bool advanced, bool headerLine)
{
    rows_.push_back(std::make_unique<ListRow>(this, popup_->context(), advanced, headerLine));
    ListRow* row = rows_.back().get();
    rowsBox_.addChild(row);
    if (advanced)
        row->setForcedShown(expanded_);
    refreshExpander();
    return row;
}

void ListWidget::setExpanded(bool expanded)
{
    if (expanded == expanded_)
        return;
    expanded_ = expanded;
    for (const auto& row : rows_) {
        if (row->advanced())
            row->setForcedShown(expanded_);
        row->showAdvanced(expanded_);
    }
    for (Widget* widget : selectables_)
        widget->setForcedShown(expanded_);
    expander_.setCurrentIndex(expanded_ ? 1 : 0);
}

void ListWidget::addSelectable(Widget* widget)
{
    selectables_.push_back(widget);
    widget->setForcedShown(expanded_);
    refreshExpander();
}

void ListWidget::refreshExpander()
{
    bool any = !selectables_.empty();
    for (const auto& row : rows_)
        any = any || row->advanced() || row->hasAdvanced();
    expander_.setForcedShown(any);
    // A chevron alone says nothing: without a caption of the menu's own it carries one.
    advancedCaption_.setForcedShown(any && title_.codePoints().empty());
}

namespace {

// Whether a widget would show were no menu collapsed: not hidden by its own state, and a box
// only while one of its children would.
bool wouldShow(const Widget* w)
{
    if (w->hiddenApplied() || w->floating())
        return false;
    if (dynamic_cast<const BoxContainer*>(w) == nullptr || w->children().empty())
        return true;
    for (const Widget* child : w->children())
        if (wouldShow(child))
            return true;
    return false;
}

} // namespace

bool ListWidget::isHideRequested()
{
    if (hideRequested_)
        return true;
    // An empty menu, or one whose every cell is hidden by its item, is not drawn at all.
    for (const auto& row : rows_)
        for (const Widget* cell : row->children())
            if (cell != row->header() && wouldShow(cell))
                return false;
    return true;
}

void ListWidget::finishRows()
{
    for (const auto& row : rows_)
        row->setSizePolicy(4, 4);
    setSizePolicy(4, 4);
}

bool ListWidget::onTitlePress(HostWindow* window)
{
    if (url_.empty() || !title_.tryCapturePointer(window))
        return false;
    Screen* screen = popup_->context().screen;
    if (screen != nullptr)
        screen->pageRegistry().openUrl(url_);
    return true;
}

bool ListWidget::onExpandPress(HostWindow* window)
{
    if (!expander_.tryCapturePointer(window))
        return false;
    setExpanded(!expanded_);
    return true;
}

bool ListWidget::onCaptionPress(HostWindow* window)
{
    if (!advancedCaption_.tryCapturePointer(window))
        return false;
    setExpanded(!expanded_);
    return true;
}

bool ListWidget::onTitleMove(HostWindow* window)
{
    // The title shows the hand only while its link leads to a page that can be shown.
    Screen* screen = popup_->context().screen;
    if (screen != nullptr && screen->pageRegistry().isUrlEnabled(url_) && title_.applyCursor(window))
        return true;
    return expander_.applyCursor(window) || advancedCaption_.applyCursor(window);
}
