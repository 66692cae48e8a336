#pragma once

#include "gui/host/StateColour.h"

#include <vector>

// The rules of a state colour's chain in order, for the tests to index and count.
inline std::vector<const StateColourRule*> chainOf(const StateColour& colour)
{
    std::vector<const StateColourRule*> out;
    for (const StateColourRule* r = colour.firstRule(); r != nullptr; r = r->next.get())
        out.push_back(r);
    return out;
}
