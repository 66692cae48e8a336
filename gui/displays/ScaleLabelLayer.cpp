#include "gui/displays/ScaleLabelLayer.h"

#include "gui/host/ClipScope.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/NumberLabelCache.h"
#include "gui/host/RegionSet.h"
#include "gui/host/TextLayout.h"
#include "params/LevelScale.h"

#include <algorithm>
#include <cstdlib>

int32_t ScaleLabelLayer::labelOffset(int32_t i, float spacing, int32_t labelLength, int32_t layerLength)
{
    int32_t p = static_cast<int32_t>(static_cast<float>(i) * spacing + 0.5f) - labelLength / 2;
    const int32_t room = std::max(layerLength - labelLength, 0);
    return std::clamp(p, 0, room);
}

void ScaleLabelLayer::accumulate(Size label, Size& extent, Size& last)
{
    extent.width = std::max(extent.width, label.width);
    extent.height = std::max(extent.height, label.height);
    last = Size {label.width + extent.width, label.height + extent.height};
}

ScaleLabelLayer::ScaleLabelLayer(RegionSet* labels, SettingsItem* item, uint8_t axis, int16_t styleValue,
                                 const LevelScale* range)
    : WidgetRenderer(item), styleValue_(styleValue), axis_(axis), range_(range), labels_(labels)
{
}

void ScaleLabelLayer::measure()
{
    Size extent {};
    Size last {};
    if (labels_ != nullptr && range_ != nullptr) {
        NumberLabelCache& cache = labels_->numberLabels();
        forEachLabel(*range_, axis_, [&](int32_t, int32_t value) {
            accumulate(cache.get(value, range_->labelKind)->size(), extent, last);
        });
    }
    if (axis_ == 1)
        extent.height = last.height;
    else
        extent.width = last.width;
    labelExtent_ = extent;
}

void ScaleLabelLayer::paint(Point position)
{
    if (labels_ == nullptr || range_ == nullptr)
        return;
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(std::llabs(static_cast<int64_t>(range_->span)), INT32_MAX));
    if (n <= 1)
        return;
    const bool vertical = axis_ == 1;
    const int32_t length = vertical ? height() : width();
    const float spacing = static_cast<float>(length) / static_cast<float>(n);
    ImageSurface& context = *drawContext();
    NumberLabelCache& cache = labels_->numberLabels();
    forEachLabel(*range_, axis_, [&](int32_t i, int32_t value) {
        TextLayout* label = cache.get(value, range_->labelKind);
        const Size s = label->size();
        const int32_t p = labelOffset(i, spacing, vertical ? s.height : s.width, length);
        const Point origin = vertical ? Point {position.x, position.y + p} : Point {position.x + p, position.y};
        const ClipScope clip(context, Rect {origin.x, origin.x + s.width, origin.y, origin.y + s.height});
        if (!clip.empty())
            label->drawAt(context, origin, colour());
    });
}
