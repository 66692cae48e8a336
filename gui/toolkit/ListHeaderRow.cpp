#include "gui/toolkit/ListHeaderRow.h"

#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/PopupDialog.h"

ListHeaderRow::ListHeaderRow(ListWidget* list, int orientation, bool selectable, Widget* layer, PopupDialog* popup)
    : BoxContainer(orientation), list_(list), selectable_(selectable), layer_(layer), popup_(popup)
{
    // The group joins the content of the page or popup it stands in, as a row of that content.
    if (PopupDialog* owner = popup_ != nullptr ? popup_ : (list_ != nullptr ? list_->popup() : nullptr))
        attachToRegion(owner->creationContext().region(RegionId::gapSpaced));
}

void ListHeaderRow::addToRow(Widget* child, bool selectable, float column, SettingsItem* item)
{
    (void)item;
    if (child == nullptr)
        return;
    BoxContainer::addChild(child);
    if (list_ != nullptr)
        list_->adoptRowControl(child, selectable || selectable_, column);
}

bool ListHeaderRow::isHideRequested()
{
    if (hideRequested_)
        return true;
    for (const Widget* child : children_)
        if (!child->hiddenApplied() && !child->floating())
            return false;
    return true;
}

Widget* ListHeaderRow::addItem(Widget* widget, bool advanced, float weight, SettingsItem* item)
{
    addToRow(widget, advanced, weight, item);
    return widget;
}
