#pragma once

#include "gui/host/Rect.h"

#include <cstdint>

class ColourTheme;
class ImageSurface;
class ResampleItem;
class WidgetRenderer;
struct LevelScale;

// What the two bars of the resampler read-out (ReadoutBarLayerA, the rate bar, and
// ReadoutBarLayerB, the buffer-filling bar) draw alike from filled rectangles: the bar along its
// axis and the inner division marks of a fixed scale. Each layer keeps its own theme, axes and
// scale and hands them in. GUI thread only, during the layer's paint.
namespace ReadoutBars {

// The read-out's item behind a layer (null when the layer shows some other item).
ResampleItem* item(const WidgetRenderer& layer);
// The layer's length in pixels along an axis (0 the width, 1 the height).
int32_t axisLength(const WidgetRenderer& layer, uint8_t axis);
// Fills [start, start + length) along the bar's axis, full breadth, in the layer's draw context.
void fillBar(const WidgetRenderer& layer, Point position, uint8_t barAxis, int32_t start, int32_t length,
             uint32_t colour);
// The scale's inner division marks along tickAxis: major ones where the value is a multiple of
// the major step, minor ones at the minor step; one pixel thick, at trunc(i x length / divisions
// + 0.5), the last pixel at most.
void paintTicks(const WidgetRenderer& layer, Point position, const ColourTheme* theme, const LevelScale* scale,
                uint8_t tickAxis);

} // namespace ReadoutBars
