#include "gui/controls/FillBar.h"

#include "gui/host/ImageSurface.h"

void FillBar::paint(Point position)
{
    ImageSurface* surface = drawContext();
    if (surface == nullptr || width() <= 0 || height() <= 0 || (colour() >> 24) == 0)
        return;
    surface->fillRectangle(position.x, position.y, width(), height(), colour());
}
