#pragma once

#include <algorithm>
#include <cstdint>

// A rectangle of pixels {left, right, top, bottom}: it covers the columns left <= x < right and
// the rows top <= y < bottom (right and bottom exclusive). The same order serves clips, targets
// and the four band widths of a frame.
struct Rect {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    // Empty when right <= left or bottom <= top.
    bool empty() const { return right <= left || bottom <= top; }
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }

    // Makes this the overlap with other, or {0, 0, 0, 0} when either is empty or they do not meet.
    void intersect(const Rect& other)
    {
        Rect r {std::max(left, other.left), std::min(right, other.right), std::max(top, other.top),
                std::min(bottom, other.bottom)};
        if (empty() || other.empty() || r.empty())
            r = Rect {};
        *this = r;
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// A pair of lengths {width, height}, or a position {x, y}.
struct Size {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
