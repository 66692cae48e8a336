#include "gui/displays/BarRects.h"

#include "gui/host/ImageSurface.h"

namespace BarRects {

void fill(ImageSurface& context, Point origin, int axis, int32_t along, int32_t length, int32_t across,
          int32_t thickness, uint32_t colour)
{
    if (axis == 1)
        context.fillRectangle(origin.x + across, origin.y + along, thickness, length, colour);
    else
        context.fillRectangle(origin.x + along, origin.y + across, length, thickness, colour);
}

void fillAnchored(ImageSurface& context, Point origin, int axis, bool atEnd, int32_t l, int32_t b, int32_t n,
                  uint32_t colour)
{
    fill(context, origin, axis, atEnd ? l - n : 0, n, 0, b, colour);
}

} // namespace BarRects
