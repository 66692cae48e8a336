#pragma once

#include "params/SettingsItem.h"

#include <cstdint>
#include <vector>

// The display item behind the TYPE_PHASEROTATOR display: a series of phases in half-turns (1.0 is
// 180 degrees, values in -1 .. 1) that the renderer plots step by step. This edition's phase
// rotator delivers no series: series answers null and leaves the caller's count untouched. A
// producer sets one through setSeries (GUI thread).
class PhaseRotatorItem : public SettingsItem {
public:
    PhaseRotatorItem(ItemHost* model, ItemData* itemData, int32_t id, const ItemLabels& labels);

    // The series and, through count, its length; null (count untouched) while there is none.
    const float* series(int32_t& count) const;

    void setSeries(std::vector<float> values) { values_ = std::move(values); }

private:
    std::vector<float> values_;
};
