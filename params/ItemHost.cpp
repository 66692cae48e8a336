#include "params/ItemHost.h"

#include "params/Int64Item.h"
#include "params/NumericItem.h"

Int64Item* ItemHost::intItemById(int32_t id)
{
    return dynamic_cast<Int64Item*>(itemById(id));
}

NumericItem* ItemHost::floatItemById(int32_t id)
{
    return dynamic_cast<NumericItem*>(itemById(id));
}
