#include "gui/toolkit/ListGroup.h"

#include "gui/toolkit/ListWidget.h"

ListGroup::ListGroup(PopupDialog* popup) : popup_(popup) {}

ListGroup::~ListGroup() = default;

void ListGroup::setExpandedAll(bool expanded)
{
    for (const auto& list : lists_)
        list->setExpanded(expanded);
}

bool ListGroup::allHiddenOrDisabled() const
{
    // State bit 16: the widget is disabled. A floating member counts like any other: the
    // members are menus, groups and meter bars, never place-keepers.
    for (const Widget* w : members())
        if (!w->hiddenApplied() && !w->hasState(16))
            return false;
    return true;
}

bool ListGroup::allMembersHidden() const
{
    for (const Widget* w : members())
        if (!w->hiddenApplied() && !w->floating())
            return false;
    return true;
}
