#include "gui/editors/HighlightLabel.h"

#include <algorithm>

void HighlightLabel::setHighlights(std::vector<CharRange> ranges)
{
    std::sort(ranges.begin(), ranges.end(), [](const CharRange& a, const CharRange& b) { return a.start < b.start; });
    std::vector<CharRange> merged;
    for (const CharRange& r : ranges) {
        if (r.end <= r.start)
            continue;
        if (!merged.empty() && r.start <= merged.back().end)
            merged.back().end = std::max(merged.back().end, r.end);
        else
            merged.push_back(r);
    }
    if (merged == selections_)
        return;
    // A label with highlights lays its text out whole: its size may change.
    const bool layoutChanges = merged.empty() != selections_.empty();
    selections_ = std::move(merged);
    activeSelection_ = -1;
    invalidateRect(outerRect_, 3);
    if (layoutChanges)
        propagateLayoutChange(this);
}
