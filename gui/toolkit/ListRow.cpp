#include "gui/toolkit/ListRow.h"

#include "gui/toolkit/ListWidget.h"

ListRow::ListRow(ListWidget* list, const GuiContext& context, int orientation, bool selectable, bool noItemCaption)
    : BoxContainer(orientation), list_(list), selectable_(selectable), noItemCaption_(noItemCaption),
      caption_(context, 2, nullptr, false, 0)
{
    applyHidden(false);
    if (list_ != nullptr && list_->rowCaptions()) {
        caption_.setFloating(true);
        BoxContainer::addChild(&caption_);
    }
}

ListRow::~ListRow() = default;

bool ListRow::isHideRequested()
{
    if (hideRequested_)
        return true;
    for (const Widget* child : children_)
        if (!child->hiddenApplied() && !child->floating())
            return false;
    return true;
}

bool ListRow::applyHidden(bool notify)
{
    const bool changed = Widget::applyHidden(notify);
    if (list_ != nullptr)
        list_->reviewSelectables();
    return changed;
}

void ListRow::addToRow(Widget* child, bool selectable, float column, SettingsItem* item)
{
    if (child == nullptr)
        return;
    if (!noItemCaption_ && item != nullptr)
        caption_.bindItem(item);
    if (list_ != nullptr && list_->rowCaptions() && child->sizePolicyX() == 3) {
        caption_.setSizePolicy(3, 3);
        setSizePolicy(0, 0);
    }
    BoxContainer::addChild(child);
    if (list_ != nullptr)
        list_->adoptRowControl(child, selectable || selectable_, column);
}

Widget* ListRow::addItem(Widget* widget, bool advanced, float weight, SettingsItem* item)
{
    addToRow(widget, advanced, weight, item);
    return widget;
}

void ListRow::applyRowPolicy()
{
    caption_.setSizePolicy(3, 3);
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
