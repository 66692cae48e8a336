#pragma once

#include "gui/toolkit/KindItemBinding.h"

class WarningItem;

// The binding of a warning's own widgets: it answers its item only while the item is a warning
// (TYPE_WARNING or TYPE_WARNINGMINI), and its warning query answers the whole warning behind that
// item under the same condition, so the widget reads the warning's choices through the binding.
class WarningItemBinding : public KindItemBinding {
public:
    // warning may be null: the binding then answers no item and no warning.
    WarningItemBinding(WarningItem* warning, BoundWidget* widget);

    // The warning behind the bound item; null when the item is no warning.
    virtual WarningItem* warning() const;
};
