#pragma once

#include <cstdint>

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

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

    // left <= x < right and top <= y < bottom.
    bool contains(Point p) const;
    // True when other is empty (wherever it lies); else when other lies inside this one.
    bool containsRect(const Rect& other) const;
    // False when other is empty; else the four strict overlap comparisons (touching edges do
    // not overlap). This rectangle's own emptiness is not tested.
    bool intersects(const Rect& other) const;
    // Empty: becomes a copy of other (even an empty one); else other empty: unchanged; else the
    // smallest rectangle covering both.
    Rect& unite(const Rect& other);
    // Empty: unchanged, with its own values; else other empty or no overlap: {0, 0, 0, 0};
    // else the common part.
    Rect& intersect(const Rect& other);
    Rect translated(Point offset) const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

// A pair of lengths {width, height}, or a position {x, y}.
struct Size {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};
