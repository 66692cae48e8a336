#pragma once

#include "gui/host/Rect.h"

#include <cstdint>

class ImageSurface;

// The filled rectangles the meter bars are drawn from, in a layer's own terms: along its axis
// (0 the width, 1 the height) and across it, relative to the layer's top-left corner.
namespace BarRects {

// round(v) of the bars: v + 0.5, truncated toward zero.
inline int32_t px(float v)
{
    return static_cast<int32_t>(v + 0.5f);
}
// Fills [along, along + length) along the axis and [across, across + thickness) across it,
// clipped by the context (DrawContext fill: opaque at alpha 255, blended otherwise).
void fill(ImageSurface& context, Point origin, int axis, int32_t along, int32_t length, int32_t across,
          int32_t thickness, uint32_t colour);
// A bar of length n anchored at the start (covering 0 .. n - 1) or at the end of a layer of
// length l (covering l - n .. l - 1), full breadth b across.
void fillAnchored(ImageSurface& context, Point origin, int axis, bool atEnd, int32_t l, int32_t b, int32_t n,
                  uint32_t colour);

} // namespace BarRects
