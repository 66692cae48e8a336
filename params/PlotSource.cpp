#include "params/PlotSource.h"

#include "params/ScopeItem.h"

#include <algorithm>

int32_t PlotSource::firstVisibleIndex(int32_t width, bool shortWindow) const
{
    if (width <= 0)
        return 0;
    int32_t pending = newSampleCount > 0 && newSampleCount < sampleCount ? sampleCount - newSampleCount : 0;
    if (shortWindow || (owner != nullptr && owner->isShortWindow()))
        pending = 0;
    const float columnsPerSample = static_cast<float>(width - 1) / static_cast<float>(std::max(sampleCount, 1));
    // Three columns' worth of samples; a width of 1 gives an infinite overlap and so 0.
    const float overlap = 3.0f / columnsPerSample + 0.5f;
    if (!(overlap < static_cast<float>(pending)))
        return 0;
    const int32_t result = pending - static_cast<int32_t>(overlap);
    return std::max(result, 0);
}
