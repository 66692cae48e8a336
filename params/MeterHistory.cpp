#include "params/MeterHistory.h"

#include <algorithm>
#include <cmath>

namespace {

int wrap(int64_t p)
{
    int64_t r = p % MeterHistory::kEntries;
    if (r < 0)
        r += MeterHistory::kEntries;
    return static_cast<int>(r);
}

// The running value gives way to the candidate unless it is greater (maximum) or smaller
// (minimum): a NaN candidate replaces it, and a NaN running value gives way to the next one.
float aggregate(float running, float candidate, bool maximum)
{
    if (maximum)
        return running > candidate ? running : candidate;
    return running < candidate ? running : candidate;
}

} // namespace

void MeterHistory::lookup(int slot, float delay, float& outA, float& outB, float& outC, float& outD, float& outPeak,
                          bool peakMode)
{
    if (slot < 0 || slot >= kSlots)
        slot = 0;
    if (period < 0.0f) {
        const int newest = wrap(static_cast<int64_t>(writePosition) - 1);
        outA = seriesA[newest];
        outB = seriesB[newest];
        outC = seriesC[newest];
        outD = seriesD[newest];
        outPeak = -1.0f;
        return;
    }
    const float rate = 1.0f / std::max(period, 1e-10f);
    const float backF = std::min(delay * rate, static_cast<float>(kEntries));
    const int back = std::isnan(backF) ? kEntries : static_cast<int>(std::trunc(backF));
    const int start = wrap(readPosition[slot]);
    const int end = wrap(static_cast<int64_t>(writePosition) - back - 1);

    // The entry at start always counts, also when start equals end.
    float a = seriesA[start], b = seriesB[start], c = seriesC[start], d = seriesD[start];
    for (int i = wrap(start + 1); i != end && start != end; i = wrap(i + 1)) {
        a = aggregate(a, seriesA[i], peakMode);
        b = aggregate(b, seriesB[i], peakMode);
        c = aggregate(c, seriesC[i], peakMode);
        d = aggregate(d, seriesD[i], peakMode);
    }
    outA = a;
    outB = b;
    outC = c;
    outD = d;

    const float windowF = std::min(rate, std::max(static_cast<float>(kEntries - back), 1.0f));
    const int window = static_cast<int>(std::trunc(windowF));
    const int first = wrap(static_cast<int64_t>(end) - window);
    float peak = 0.0f;
    bool have = false;
    for (int i = first;; i = wrap(i + 1)) {
        float candidate;
        if (peakMode)
            candidate = aggregate(seriesA[i], seriesB[i], true);
        else
            candidate = seriesB[i] < 0.0f ? seriesA[i] : aggregate(seriesA[i], seriesB[i], false);
        peak = have ? aggregate(peak, candidate, peakMode) : candidate;
        have = true;
        if (i == end)
            break;
    }
    outPeak = peak;
    readPosition[slot] = end;
}
