#pragma once

#include "gui/toolkit/Widget.h"

// Whether a widget and all its ancestors are shown: what the window would draw of it.
inline bool shownInTree(const Widget& widget)
{
    for (const Widget* w = &widget; w != nullptr; w = w->parent())
        if (w->hidden())
            return false;
    return true;
}
