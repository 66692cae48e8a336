#include "gui/toolkit/ListRow.h"

#include "gui/toolkit/ListWidget.h"

ListRow::ListRow(ListWidget* list, const GuiContext& context, bool advanced, bool headerLine)
    : BoxContainer(1), list_(list), advanced_(advanced)
{
    attachToRegion(context.region(RegionId::controlSpaced));
    setPacking(1);
    if (headerLine) {
        header_ = std::make_unique<DisplayText>(context, 3, LABEL_ELIDED);
        header_->setStyle(context.style(GuiContext::kPanelTextStyle));
        header_->setSizePolicy(4, 3);
        addChild(header_.get());
    }
}

ListRow::~ListRow() = default;

bool ListRow::applyHidden(bool notify)
{
    const bool changed = Widget::applyHidden(notify);
    if (list_ != nullptr)
        list_->applyHidden(true);
    return changed;
}

Widget* ListRow::addWidget(Widget* widget, bool advanced, float weight, SettingsItem* item)
{
    (void)item;
    if (widget == nullptr)
        return nullptr;
    addChild(widget);
    if (list_ != nullptr)
        list_->addLaneControl(widget, weight);
    if (advanced) {
        advancedCells_.push_back(widget);
        widget->setForcedShown(list_ == nullptr || list_->expanded());
        if (list_ != nullptr)
            list_->refreshExpander();
    }
    return widget;
}

void ListRow::showAdvanced(bool shown)
{
    for (Widget* w : advancedCells_)
        w->setForcedShown(shown);
}

void ListRow::applyRowPolicy()
{
    if (header_)
        header_->setSizePolicy(3, 3);
    setSizePolicy(0, 0);
}

PopupDialog* ListRow::ownerPopup() const
{
    return list_ != nullptr ? list_->popup() : nullptr;
}

Widget* ListRow::popupLayer() const
{
    return list_ != nullptr ? list_->host() : nullptr;
}
