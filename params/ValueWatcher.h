#pragma once

#include <cstdint>

class ItemValueScale;
class SettingsItem;

// The step sizes a numeric item's scale hands its controls, kept from the step count they were
// derived from: the size of one step command, the multiple an absolute move snaps to and the
// size of a coarse step. It opens every ItemValueScale and is nothing on its own: poll() asks
// the scale it opens for the step count and the sizes, so only ItemValueScale derives from it.
// GUI thread (or the settings passes under the settings mutex); nothing here allocates or locks.
class ValueWatcher {
public:
    ValueWatcher(const ValueWatcher&) = delete;
    ValueWatcher& operator=(const ValueWatcher&) = delete;

    // Reads the scale's step count; when it differs from the one last seen (a NaN on either
    // side counts as different), keeps it and lets the scale derive the three step sizes. Run
    // before every use of the sizes: the item's commands, the slider steps, the trait export.
    void poll();

    // The settings-item part of the same object.
    SettingsItem* item() const { return item_; }
    // The step count the sizes were last derived from (-1 before the first poll).
    float watchedValue() const { return watchedValue_; }
    // Steps moved by one step command (1 until the first poll).
    int32_t stepSize() const { return stepSize_; }
    // The multiple of steps an absolute move snaps to (1 until the first poll).
    int32_t dragSnap() const { return dragSnap_; }
    // Steps of a coarse step command (10 until the first poll).
    int32_t coarseStep() const { return coarseStep_; }

protected:
    // The next poll derives the sizes again whatever the step count: the rule that derives
    // them changed.
    void forgetStepCount() { watchedValue_ = -1.0f; }

private:
    friend class ItemValueScale;
    explicit ValueWatcher(SettingsItem* item) : item_(item) {}
    ~ValueWatcher() = default;

    SettingsItem* item_;
    float watchedValue_ = -1.0f;
    int32_t stepSize_ = 1;
    int32_t dragSnap_ = 1;
    int32_t coarseStep_ = 10;
};
