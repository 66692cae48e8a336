#include "gui/toolkit/RectOps.h"

#include <cmath>

bool sameArea(const Rect& a, const Rect& b)
{
    if (a.empty() && b.empty())
        return true;
    return a == b;
}

int32_t roundHalfAway(float v)
{
    return static_cast<int32_t>(std::lround(v));
}
