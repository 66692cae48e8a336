#pragma once

#include "params/ItemBinding.h"

class WarningItem;

// The binding of the widgets that act on a warning itself: the one-line warning (MiniWarning) and
// the warning notice's "Don't show this warning again" check box (WarningPopup). It answers
// only for warning items (TYPE_WARNING and TYPE_WARNINGMINI), so such a widget never reads
// another kind of item as a warning. The notice box around the check box binds through its own
// kind-tested binding, the one it shares with the question notices.
class WarningBinding : public ItemBinding {
public:
    WarningBinding(SettingsItem* item, BoundWidget* widget);

    // The bound item while it is a warning item, else null.
    SettingsItem* item() const override;
    // The bound warning itself under the same test, else null: the next operation of the binding
    // kind's table, after the item query.
    virtual WarningItem* warningItem() const;
};
