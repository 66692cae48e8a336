#include "gui/toolkit/ListGroup.h"

#include "gui/toolkit/ListWidget.h"

ListGroup::ListGroup(PopupDialog* popup) : popup_(popup) {}

ListGroup::~ListGroup() = default;

void ListGroup::setExpandedAll(bool expanded)
{
    for (const auto& list : lists_)
        list->setExpanded(expanded);
}

bool ListGroup::allMembersHidden() const
{
    for (const Widget* w : members())
        if (!w->hiddenApplied() && !w->floating())
            return false;
    return true;
}
