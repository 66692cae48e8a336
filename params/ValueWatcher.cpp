#include "params/ValueWatcher.h"

#include "params/ItemValueScale.h"

void ValueWatcher::poll()
{
    // Every watcher opens an ItemValueScale (only that class may build one), whose step count
    // and step sizes are the ones watched.
    ItemValueScale& scale = static_cast<ItemValueScale&>(*this);
    const float n = scale.stepCount();
    // A NaN on either side compares unordered and counts as a change.
    if (!(n == watchedValue_)) {
        watchedValue_ = n;
        scale.stepSizes(stepSize_, dragSnap_, coarseStep_);
    }
}
