#include "engine/instance/FirstInstanceValues.h"

FirstInstanceValues& FirstInstanceValues::process()
{
    static FirstInstanceValues values;
    return values;
}

void FirstInstanceValues::setForFirstInstance()
{
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i].store(kFirstInstance[i], std::memory_order_relaxed);
}
