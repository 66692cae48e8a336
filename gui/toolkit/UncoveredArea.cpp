#include "gui/toolkit/UncoveredArea.h"

#include "gui/toolkit/RectOps.h"

#include <algorithm>
#include <cstdint>

UncoveredArea::UncoveredArea(const Rect& area)
{
    if (!area.empty())
        pieces_[static_cast<size_t>(count_++)] = area;
}

void UncoveredArea::subtract(const Rect& s)
{
    if (settled() || s.empty())
        return;
    std::array<Rect, kMaxPieces> next;
    int n = 0;
    auto keep = [&](const Rect& r) {
        if (r.empty())
            return;
        if (n == kMaxPieces) {
            gaveUp_ = true;
            return;
        }
        next[static_cast<size_t>(n++)] = r;
    };
    for (int i = 0; i < count_ && !gaveUp_; ++i) {
        const Rect& p = pieces_[static_cast<size_t>(i)];
        if (!p.intersects(s)) {
            keep(p);
            continue;
        }
        // What is left of the piece: the rows above and below s, then the columns beside it.
        const int32_t top = std::max(p.top, s.top);
        const int32_t bottom = std::min(p.bottom, s.bottom);
        keep(Rect {p.left, p.right, p.top, top});
        keep(Rect {p.left, p.right, bottom, p.bottom});
        keep(Rect {p.left, std::min(p.right, s.left), top, bottom});
        keep(Rect {std::max(p.left, s.right), p.right, top, bottom});
    }
    if (gaveUp_)
        return;
    pieces_ = next;
    count_ = n;
}
