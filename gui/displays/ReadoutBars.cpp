#include "gui/displays/ReadoutBars.h"

#include "gui/displays/BarRects.h"
#include "gui/displays/ThemeEntries.h"
#include "gui/displays/WidgetRenderer.h"
#include "gui/host/ImageSurface.h"
#include "params/LevelScale.h"
#include "settings/ResampleItem.h"

#include <cstdlib>

namespace ReadoutBars {

ResampleItem* item(const WidgetRenderer& layer)
{
    return dynamic_cast<ResampleItem*>(layer.item());
}

int32_t axisLength(const WidgetRenderer& layer, uint8_t axis)
{
    return axis == 1 ? layer.height() : layer.width();
}

void fillBar(const WidgetRenderer& layer, Point position, uint8_t barAxis, int32_t start, int32_t length,
             uint32_t colour)
{
    const int32_t breadth = barAxis == 1 ? layer.width() : layer.height();
    BarRects::fill(*layer.drawContext(), position, barAxis, start, length, 0, breadth, colour);
}

void paintTicks(const WidgetRenderer& layer, Point position, const ColourTheme* theme, const LevelScale* scale,
                uint8_t tickAxis)
{
    if (scale == nullptr || scale->labelStep == 0)
        return;
    const int64_t n = std::llabs(static_cast<int64_t>(scale->span));
    if (n < 2)
        return;
    const bool vertical = tickAxis == 1;
    const int32_t k = vertical ? layer.height() : layer.width();
    const int32_t breadth = vertical ? layer.width() : layer.height();
    const int32_t thickness = k < 1 ? k : 1;
    const int64_t step = vertical ? -1 : 1;
    int64_t base = scale->start;
    if ((scale->span < 0) != vertical)
        base += scale->span;
    const float spacing = static_cast<float>(k) / static_cast<float>(n);
    for (int64_t i = 1; i < n; ++i) {
        const int64_t v = base + step * i;
        int entry = 0;
        if (v % scale->labelStep == 0)
            entry = ThemeEntry::kGridMajor;
        else if (scale->valueA != scale->labelStep && scale->valueA != 0 && v % scale->valueA == 0)
            entry = ThemeEntry::kGridMinor;
        if (entry == 0)
            continue;
        int32_t p = static_cast<int32_t>(static_cast<float>(i) * spacing + 0.5f);
        if (p >= k)
            p = k - 1;
        BarRects::fill(*layer.drawContext(), position, tickAxis, p, thickness, 0, breadth, themeColour(theme, entry));
    }
}

} // namespace ReadoutBars
