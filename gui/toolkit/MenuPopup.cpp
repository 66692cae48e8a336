#include "gui/toolkit/MenuPopup.h"

#include <algorithm>

bool MenuPopup::applyHidden(bool notify)
{
    if (!StandalonePopup::applyHidden(notify))
        return false;
    // An opener may leave the list while it re-applies: walk a copy.
    const std::vector<Widget*> openers = openers_;
    for (Widget* opener : openers)
        opener->applyHidden(true);
    return true;
}

void MenuPopup::removeOpener(Widget* opener)
{
    openers_.erase(std::remove(openers_.begin(), openers_.end(), opener), openers_.end());
}
