#pragma once

#include "gui/host/Rect.h"

#include <array>
#include <cstddef>

// The part of a widget's fill area that no opaque descendant paints over, as disjoint
// rectangles. The list is bounded: a shape that needs more pieces gives up, and the whole area
// is filled.
class UncoveredArea {
public:
    explicit UncoveredArea(const Rect& area);

    bool gaveUp() const { return gaveUp_; }
    // Nothing left to take away from (all covered, or given up).
    bool settled() const { return gaveUp_ || count_ == 0; }
    int count() const { return count_; }
    const Rect& piece(int i) const { return pieces_[static_cast<size_t>(i)]; }

    // Takes s away: each piece it overlaps is split into what lies above, below and beside it.
    void subtract(const Rect& s);

private:
    static constexpr int kMaxPieces = 32;
    std::array<Rect, kMaxPieces> pieces_ {};
    int count_ = 0;
    bool gaveUp_ = false;
};
