#pragma once

#include "gui/toolkit/Fnv1aHash.h"
#include "gui/toolkit/MaskedHashMap.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class Widget;

// A menu of a meter bar as the layout sees it (the list widget implements it).
class MeterBarLane {
public:
    virtual ~MeterBarLane() = default;
    // Whether the lane's items take part in the distribution.
    virtual bool participates() const = 0;
    // The width the lane claims in the bar, pixels.
    virtual int32_t extent() const = 0;
};

// The width distribution of a meter bar: all weighted controls of all its menus share the bar's
// width through one unit (width = floor(weight x unit)); controls of weight 0 keep their own
// width. A recomputation finds the smallest unit that keeps every weighted control at its minimum
// and the width the lanes claim beyond their controls; new widths go out only when one of these
// or the available width changed. Widget thread only; lanes and items must outlive the layout.
//
// It lives with the widget framework rather than with the host window: it reads and sizes the
// widgets of the bar's menus themselves, and the framework is built on the host layer.
class MeterBarLayout {
public:
    virtual ~MeterBarLayout() = default;

    // Gives the lane an empty item list (emptying one it had).
    void addLane(MeterBarLane* lane);
    // Stores the item's weight (replacing an earlier one), appends it to the lane's list (the
    // lane is added when new) and recomputes with the available width.
    void addItem(MeterBarLane* lane, Widget* item, float weight, int32_t availableWidth);
    // Recomputes with the available width.
    void update(int32_t availableWidth);
    // The least lane unit the meter bar's resize step sets on each new size (its region's width,
    // or a seventh of its inner height when that is more), pixels: the bar keeps it in its lane
    // layout. Neither the recomputation nor the distribution reads it: the shared unit is raised to
    // the computed minimum unit alone, so a tall bar or a wide region does not widen the meters.
    void setLeastUnit(int32_t unit) { leastUnit_ = unit; }
    int32_t leastUnit() const { return leastUnit_; }

    float totalWeight() const { return totalWeight_; }
    int32_t overhead() const { return overhead_; }
    int32_t minimumUnit() const { return minimumUnit_; }

private:
    void distribute();

    // Items and lanes are found by their identity: each map asks for 8 buckets at first, hashes
    // with FNV-1a over the pointer and grows beyond one entry per bucket (the standard map's
    // default maximum load). The lanes are visited in the
    // lane map's own order; the total weight is summed so that this order does not change it.
    MaskedHashMap<Widget*, float> weights_;
    std::unordered_map<MeterBarLane*, std::vector<Widget*>, Fnv1aHash<MeterBarLane*>> lanes_ {8};
    float totalWeight_ = 0.0f;
    int32_t overhead_ = 0;
    int32_t minimumUnit_ = 0;
    int32_t availableWidth_ = 0;
    int32_t leastUnit_ = 0;
};
