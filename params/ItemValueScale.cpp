#include "params/ItemValueScale.h"

#include "params/StateWords.h"

void ItemValueScale::stepSizes(int32_t& small, int32_t& medium, int32_t& large)
{
    small = 1;
    medium = 1;
    large = 10;
}

void ItemValueScale::refreshSteps()
{
    const float n = stepCount();
    // A NaN on either side compares unordered and counts as a change.
    if (!(n == cachedStepSpan_)) {
        cachedStepSpan_ = n;
        stepSizes(stepSmall_, stepMedium_, stepLarge_);
    }
}

void ItemValueScale::exportSteps(StateWords& out)
{
    refreshSteps();
    out.putWord(static_cast<uint32_t>(stepSmall_));
    out.putWord(static_cast<uint32_t>(stepMedium_));
    out.putWord(static_cast<uint32_t>(stepLarge_));
}

void ItemValueScale::exportState(StateWords& out)
{
    exportSteps(out);
}
