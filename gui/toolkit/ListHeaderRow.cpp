#include "gui/toolkit/ListHeaderRow.h"

#include "gui/toolkit/ListWidget.h"

ListHeaderRow::ListHeaderRow(ListWidget* list, int orientation, bool selectable, Widget* layer, PopupDialog* popup)
    : BoxContainer(orientation), list_(list), selectable_(selectable), layer_(layer), popup_(popup)
{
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
