#pragma once

#include "params/SettingsItem.h"

#include <atomic>
#include <cstdint>

class NumericItem;

// The read-out of a drift resampler (TYPE_RESAMPLE, label "|"): the values the resampler last
// reported (whether it is in use, its reference value, buffer filling, rate ratio and two more),
// and whether the turbo-mode indication is on.
//
// The processing thread reports once per block through update(), which only stores atomic words
// and raises a flag: it takes no lock and makes no heap call. The GUI thread's per-frame tick
// turns a raised flag into the item's change marks, and its widgets read the values through the
// accessors. A reader never waits on the processing side and may see values of two successive
// reports side by side.
//
// Mend of a fault: setting the 31 display-slot marks and the force mark and queueing the item
// (markDirty with -1 and force) inside the report would run on the processing thread: the queue
// takes the model's change-queue mutex with a wait of up to a second and may grow its list, so a
// GUI pass holding that mutex would stall the block by as much (an audible drop-out), and a list
// that grows takes memory on the audio path. The report stores the values and raises a flag
// instead, and the next tick sets the same marks and queues the item on the GUI thread: a change
// reaches the widgets at their next frame, which is when they would have read it anyway.
class ResampleItem : public SettingsItem {
public:
    // indicationEnabled: whether the turbo-mode indication may come on; the threshold items (may
    // be null, not owned) give the ratio deviation above which it does. The five values start at
    // 1.0 and resampling at false.
    ResampleItem(ItemHost* model, ItemData* itemData, int32_t id, bool indicationEnabled,
                 const NumericItem* firstThreshold, const NumericItem* secondThreshold);

    // The resampler's report (processing thread, once per block): when any value differs from
    // the stored one (a value that is not a number always does) all six are stored and the next
    // tick marks the item changed for every display slot; otherwise nothing happens.
    void update(bool resampling, float reference, float bufferFill, float ratio, float valueD, float valueE);

    // The reported values (any thread).
    bool isResampling() const { return resampling_.load(std::memory_order_relaxed); }
    float reference() const { return reference_.load(std::memory_order_relaxed); }
    // Buffer filling, 1.0 meaning half full.
    float bufferFill() const { return bufferFill_.load(std::memory_order_relaxed); }
    // Rate ratio, 1.0 meaning no correction.
    float ratio() const { return ratio_.load(std::memory_order_relaxed); }
    float valueD() const { return valueD_.load(std::memory_order_relaxed); }
    float valueE() const { return valueE_.load(std::memory_order_relaxed); }
    bool indicationEnabled() const { return indicationEnabled_; }

    // Whether the turbo-mode indication is on: never while the indication is not enabled; else
    // when the first threshold item's value (the second's without a first) is below the ratio's
    // deviation from 1 (a threshold or a ratio that is not a number gives false); without
    // threshold items when the reference value is not exactly 1.0, whatever the ratio (a
    // reference that is not a number gives false, as every comparison with one does).
    bool isActive() const;

    // The GUI thread's frame step: a report since the last tick marks every display slot
    // changed (forced) and queues the item for its widgets.
    bool wantsTicks() const override { return true; }
    void tick(float displayDelay) override;

    // What a right click on either read-out half runs: nothing in this edition.
    void clickHookA(int32_t argument) { (void)argument; }
    void clickHookB(int32_t argument) { (void)argument; }

private:
    // The item's mode, the flag of each report: 0 (not resampling) at construction.
    std::atomic<bool> resampling_ {false};
    bool indicationEnabled_;
    std::atomic<float> reference_ {1.0f};
    std::atomic<float> bufferFill_ {1.0f};
    std::atomic<float> ratio_ {1.0f};
    std::atomic<float> valueD_ {1.0f};
    std::atomic<float> valueE_ {1.0f};
    const NumericItem* firstThreshold_;
    const NumericItem* secondThreshold_;
    std::atomic<bool> reported_ {false};
};
