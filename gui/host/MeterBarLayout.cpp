#include "gui/host/MeterBarLayout.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t ceilTo(float q)
{
    const auto t = static_cast<int32_t>(q);
    return static_cast<float>(t) < q ? t + 1 : t;
}

} // namespace

std::vector<MeterBarItem*>& MeterBarLayout::itemsOf(MeterBarLane* lane)
{
    for (auto& entry : lanes_)
        if (entry.first == lane)
            return entry.second;
    lanes_.emplace_back(lane, std::vector<MeterBarItem*> {});
    return lanes_.back().second;
}

void MeterBarLayout::addLane(MeterBarLane* lane)
{
    itemsOf(lane).clear();
}

void MeterBarLayout::addItem(MeterBarLane* lane, MeterBarItem* item, float weight, int32_t availableWidth)
{
    weights_[item] = weight;
    itemsOf(lane).push_back(item);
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
        for (MeterBarItem* item : items) {
            if (item->invisible())
                continue;
            const float w = weights_[item];
            const int32_t m = item->minimumWidth();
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
    totalWeight_ = 0.0f;
    for (auto& [lane, items] : lanes_) {
        if (!lane->participates())
            continue;
        for (MeterBarItem* item : items)
            if (!item->invisible())
                totalWeight_ += weights_[item];
    }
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
        for (MeterBarItem* item : items) {
            const float w = weights_[item];
            if (item->invisible() || !(w > 0.0f))
                continue;
            item->setFixedSize(static_cast<int32_t>(std::floor(w * unit)), item->fixedHeight());
        }
    }
}
