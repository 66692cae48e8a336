#pragma once

#include "gui/toolkit/MaskedHashMap.h"

#include <cstdint>
#include <utility>
#include <vector>

// A menu of a meter bar as the layout sees it (the list widget implements it).
class MeterBarLane {
public:
    virtual ~MeterBarLane() = default;
    // Whether the lane's items take part in the distribution.
    virtual bool participates() const = 0;
    // The width the lane claims in the bar, pixels.
    virtual int32_t extent() const = 0;
};

// A control in a lane as the layout sees it, known by its identity (the widget base implements it).
class MeterBarItem {
public:
    virtual ~MeterBarItem() = default;
    virtual bool invisible() const = 0;
    // Minimum width in pixels (0 while invisible) and fixed height.
    virtual int32_t minimumWidth() const = 0;
    virtual int32_t fixedHeight() const = 0;
    // Gives the control a fixed size; it re-measures only when the size changed. True when the
    // control's size change was taken up.
    virtual bool setFixedSize(int32_t width, int32_t height) = 0;
};

// The width distribution of a meter bar: all weighted controls of all its menus share the bar's
// width through one unit (width = floor(weight x unit)); controls of weight 0 keep their own
// width. A recomputation finds the smallest unit that keeps every weighted control at its minimum
// and the width the lanes claim beyond their controls; new widths go out only when one of these
// or the available width changed. Widget thread only; lanes and items must outlive the layout.
class MeterBarLayout {
public:
    virtual ~MeterBarLayout() = default;

    // Gives the lane an empty item list (emptying one it had).
    void addLane(MeterBarLane* lane);
    // Stores the item's weight (replacing an earlier one), appends it to the lane's list (the
    // lane is added when new) and recomputes with the available width.
    void addItem(MeterBarLane* lane, MeterBarItem* item, float weight, int32_t availableWidth);
    // Recomputes with the available width.
    void update(int32_t availableWidth);
    // The least lane unit the meter bar sets on each new size (its region's width, or a seventh of
    // its inner height when that is more), pixels. The layout keeps it but neither the
    // recomputation nor the distribution reads it: the shared unit is raised to the computed
    // minimum unit alone, so a tall bar or a wide region does not widen the meters.
    void setLeastUnit(int32_t unit) { leastUnit_ = unit; }
    int32_t leastUnit() const { return leastUnit_; }

    float totalWeight() const { return totalWeight_; }
    int32_t overhead() const { return overhead_; }
    int32_t minimumUnit() const { return minimumUnit_; }

private:
    void distribute();
    std::vector<MeterBarItem*>& itemsOf(MeterBarLane* lane);

    // The item weights are found by the item's identity (8 buckets at first, FNV-1a over the
    // pointer, one entry per bucket at most). The lanes are a vector in the order they were added,
    // not a second hash map: the recomputation and the distribution walk them, and a walk in hash
    // order would follow the lanes' addresses, so the single-precision sum of the weights would
    // differ in its last bits from run to run.
    MaskedHashMap<MeterBarItem*, float> weights_;
    std::vector<std::pair<MeterBarLane*, std::vector<MeterBarItem*>>> lanes_;
    float totalWeight_ = 0.0f;
    int32_t overhead_ = 0;
    int32_t minimumUnit_ = 0;
    int32_t availableWidth_ = 0;
    int32_t leastUnit_ = 0;
};
