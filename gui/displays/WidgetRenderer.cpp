#include "gui/displays/WidgetRenderer.h"

#include "params/SettingsItem.h"

WidgetRenderer::WidgetRenderer(SettingsItem* item) : item_(item), model_(item != nullptr ? item->model() : nullptr)
{
}

void WidgetRenderer::drawAt(ImageSurface& context, Point position, uint32_t colour)
{
    drawContext_ = &context;
    colour_ = colour;
    if (isVisible())
        paint(position);
}

bool WidgetRenderer::setVisible(bool visible)
{
    if (visible == visible_)
        return false;
    visible_ = visible;
    return true;
}
