#include "gui/toolkit/RectOps.h"

#include <algorithm>
#include <cmath>

bool rectContains(const Rect& r, Point p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool rectContainsRect(const Rect& r, const Rect& other)
{
    if (other.empty())
        return true;
    return other.left >= r.left && other.right <= r.right && other.top >= r.top && other.bottom <= r.bottom;
}

bool rectIntersects(const Rect& r, const Rect& other)
{
    if (other.empty())
        return false;
    return r.left < other.right && other.left < r.right && r.top < other.bottom && other.top < r.bottom;
}

void rectUnite(Rect& r, const Rect& other)
{
    if (r.empty()) {
        r = other;
        return;
    }
    if (other.empty())
        return;
    r = Rect {std::min(r.left, other.left), std::max(r.right, other.right), std::min(r.top, other.top),
              std::max(r.bottom, other.bottom)};
}

void rectIntersect(Rect& r, const Rect& other)
{
    if (r.empty())
        return;
    if (!rectIntersects(r, other)) {
        r = Rect {};
        return;
    }
    r = Rect {std::max(r.left, other.left), std::min(r.right, other.right), std::max(r.top, other.top),
              std::min(r.bottom, other.bottom)};
}

Rect rectTranslated(const Rect& r, Point offset)
{
    return Rect {r.left + offset.x, r.right + offset.x, r.top + offset.y, r.bottom + offset.y};
}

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
