#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Per column of a canvas, the rows a shape may have touched (top inclusive, bottom exclusive),
// widened segment by segment as a curve is drawn, so that the curve can be coloured and laid over
// its canvas cell by cell where it lies instead of over the whole canvas. The bounds are
// conservative: a segment claims, in each column it reaches, the rows between its heights at the
// column's edges widened by a margin. Allocates only when the width grows. GUI thread only.
class ColumnSpans {
public:
    // Every column empty, for a canvas of the size.
    void reset(int32_t width, int32_t height);
    // Claims the cells a segment from (x0, y0) to (x1, y1) drawn with a pen of the half width may
    // touch: the segment's own extent widened by the half width and two pixels of slack (the walks
    // run a partial row or column up to one pixel past an end).
    void addSegment(float x0, float y0, float x1, float y1, float halfWidth);

    int32_t width() const { return width_; }
    int32_t top(int32_t column) const { return top_[static_cast<size_t>(column)]; }
    int32_t bottom(int32_t column) const { return bottom_[static_cast<size_t>(column)]; }

private:
    std::vector<int32_t> top_;
    std::vector<int32_t> bottom_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};
