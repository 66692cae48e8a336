#include "gui/host/Rect.h"

#include <algorithm>

bool Rect::contains(Point p) const
{
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
}

bool Rect::containsRect(const Rect& other) const
{
    if (other.empty())
        return true;
    return other.left >= left && other.right <= right && other.top >= top && other.bottom <= bottom;
}

bool Rect::intersects(const Rect& other) const
{
    if (other.empty())
        return false;
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

Rect& Rect::unite(const Rect& other)
{
    if (empty()) {
        *this = other;
        return *this;
    }
    if (other.empty())
        return *this;
    *this = Rect {std::min(left, other.left), std::max(right, other.right), std::min(top, other.top),
                  std::max(bottom, other.bottom)};
    return *this;
}

Rect& Rect::intersect(const Rect& other)
{
    // An empty receiver keeps its own values rather than becoming all zero: that is the rectangle
    // rule the widget tree is built on. The draw context's clip step zeroes an empty clip itself
    // (ImageSurface::clipTo).
    if (empty())
        return *this;
    if (!intersects(other)) {
        *this = Rect {};
        return *this;
    }
    *this = Rect {std::max(left, other.left), std::min(right, other.right), std::max(top, other.top),
                  std::min(bottom, other.bottom)};
    return *this;
}

Rect Rect::translated(Point offset) const
{
    return Rect {left + offset.x, right + offset.x, top + offset.y, bottom + offset.y};
}
