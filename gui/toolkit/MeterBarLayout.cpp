#include "gui/toolkit/MeterBarLayout.h"

#include "gui/toolkit/Widget.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t ceilTo(float q)
{
    const auto t = static_cast<int32_t>(q);
    return static_cast<float>(t) < q ? t + 1 : t;
}

} // namespace

void MeterBarLayout::addLane(MeterBarLane* lane)
{
    lanes_[lane].clear();
}

void MeterBarLayout::addItem(MeterBarLane* lane, Widget* item, float weight, int32_t availableWidth)
{
    weights_[item] = weight;
    lanes_[lane].push_back(item);
    update(availableWidth);
}

void MeterBarLayout::update(int32_t availableWidth)
{
    int32_t minimumUnit = 0;
    int32_t overhead = 0;
    for (auto& [lane, items] : lanes_) {
        const int32_t extent = lane->extent();
        if (!lane->participates()) {
            overhead += extent;
            continue;
        }
        float laneWeight = 0.0f;
        int32_t fixedWidth = 0;
        int32_t weightedMinimum = 0;
        for (Widget* item : items) {
            if (item->hidden())
                continue;
            const float w = weights_[item];
            // An invisible item (passed over above) would measure 0.
            const int32_t m = item->measuredMinimum().width;
            laneWeight += w;
            if (w == 0.0f) {
                fixedWidth += m;
            } else {
                weightedMinimum += m;
                minimumUnit = std::max(minimumUnit, ceilTo(static_cast<float>(m) / w));
            }
        }
        if (laneWeight > 0.0f)
            minimumUnit = std::max(minimumUnit, ceilTo(static_cast<float>(extent - fixedWidth) / laneWeight));
        overhead += extent - weightedMinimum - fixedWidth;
    }
    if (minimumUnit == minimumUnit_ && overhead == overhead_ && availableWidth == availableWidth_)
        return;
    minimumUnit_ = minimumUnit;
    overhead_ = overhead;
    availableWidth_ = availableWidth;
    distribute();
}

void MeterBarLayout::distribute()
{
    if (availableWidth_ < 1)
        return;
    // Summed in double precision, where a sum of single-precision weights of like sizes (within 2^29
    // of one another) is exact, so the order of the lanes, which follows their addresses, does not
    // change it; then kept in single precision.
    double total = 0.0;
    for (auto& [lane, items] : lanes_) {
        if (!lane->participates())
            continue;
        for (Widget* item : items)
            if (!item->hidden())
                total += static_cast<double>(weights_[item]);
    }
    totalWeight_ = static_cast<float>(total);
    if (lanes_.empty())
        return;
    float unit = totalWeight_ > 0.0f
                     ? static_cast<float>(availableWidth_ - overhead_) * (1.0f / totalWeight_)
                     : 0.0f;
    if (unit < static_cast<float>(minimumUnit_))
        unit = static_cast<float>(minimumUnit_);
    for (auto& [lane, items] : lanes_) {
        if (!lane->participates())
            continue;
        for (Widget* item : items) {
            const float w = weights_[item];
            if (item->hidden() || !(w > 0.0f))
                continue;
            item->setFixedSize(Size {static_cast<int32_t>(std::floor(w * unit)), item->fixedSize().height});
        }
    }
}
