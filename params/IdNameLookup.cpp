#include "params/ParamIdNames.h"

#include <algorithm>
#include <iterator>

const char* IdNameTable(int id)
{
    // The table stands in ascending identifier order: a binary search over constant data, with no
    // lock and no allocation, fit for any thread.
    const IdNameEntry* end = std::end(kIdNameEntries);
    const IdNameEntry* entry = std::lower_bound(std::begin(kIdNameEntries), end, id,
                                                [](const IdNameEntry& e, int value) { return e.id < value; });
    if (entry != end && entry->id == id)
        return entry->text;
    if (id == ID_NONE)
        return "ID_NONE";
    return "Unknown ID";
}
