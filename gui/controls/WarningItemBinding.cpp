#include "gui/controls/WarningItemBinding.h"

#include "params/ItemKinds.h"
#include "params/WarningItem.h"

WarningItemBinding::WarningItemBinding(WarningItem* warning, BoundWidget* widget)
    : KindItemBinding(&isWarningItem, warning, widget)
{
}

WarningItem* WarningItemBinding::warning() const
{
    return dynamic_cast<WarningItem*>(item());
}
