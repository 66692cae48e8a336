#include "gui/displays/ReadoutBarLayer.h"

#include "gui/displays/BarRects.h"
#include "gui/displays/ThemeEntries.h"
#include "gui/host/ImageSurface.h"
#include "params/LevelScale.h"
#include "settings/ResampleItem.h"

#include <cstdlib>

ReadoutBarLayer::ReadoutBarLayer(const ColourTheme* theme, SettingsItem* item, const LevelScale* scale)
    : WidgetRenderer(item), resample_(dynamic_cast<ResampleItem*>(item)), theme_(theme), scale_(scale)
{
}

void ReadoutBarLayer::fillBar(Point position, int32_t start, int32_t length, uint32_t colour)
{
    const int32_t breadth = barAxis_ == 1 ? width() : height();
    BarRects::fill(*drawContext(), position, barAxis_, start, length, 0, breadth, colour);
}

void ReadoutBarLayer::paintTicks(Point position)
{
    if (scale_ == nullptr || scale_->labelStep == 0)
        return;
    const int64_t n = std::llabs(static_cast<int64_t>(scale_->span));
    if (n < 2)
        return;
    const bool vertical = tickAxis_ == 1;
    const int32_t k = vertical ? height() : width();
    const int32_t breadth = vertical ? width() : height();
    const int32_t thickness = k < 1 ? k : 1;
    const int64_t step = vertical ? -1 : 1;
    int64_t base = scale_->start;
    if ((scale_->span < 0) != vertical)
        base += scale_->span;
    const float spacing = static_cast<float>(k) / static_cast<float>(n);
    for (int64_t i = 1; i < n; ++i) {
        const int64_t v = base + step * i;
        int entry = 0;
        if (v % scale_->labelStep == 0)
            entry = ThemeEntry::kGridMajor;
        else if (scale_->valueA != scale_->labelStep && scale_->valueA != 0 && v % scale_->valueA == 0)
            entry = ThemeEntry::kGridMinor;
        if (entry == 0)
            continue;
        int32_t p = static_cast<int32_t>(static_cast<float>(i) * spacing + 0.5f);
        if (p >= k)
            p = k - 1;
        BarRects::fill(*drawContext(), position, tickAxis_, p, thickness, 0, breadth, themeColour(theme_, entry));
    }
}
