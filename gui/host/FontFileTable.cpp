#include "gui/host/FontFileTable.h"

#include "gui/host/FontFile.h"

FontFileTable::~FontFileTable()
{
    for (auto& entry : entries)
        entry.reset();
    extraEntries.clear();
    extraEntries.shrink_to_fit();
}
