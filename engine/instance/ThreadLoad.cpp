#include "engine/instance/ThreadLoad.h"

#include "engine/framework/TimingStats.h"

ThreadLoad ThreadLoad::measure(const TimingStats& ring, double frequency)
{
    constexpr int kWindows = 5;
    double busy = 1.0;
    double idle = 1.0;
    double threshold = frequency;
    double windows[kWindows] = {};
    int recorded = 0;
    int index = (ring.index() - 1) & (TimingStats::kSize - 1);
    for (int walked = 0; walked < TimingStats::kSize && recorded < kWindows; ++walked) {
        const float b = ring.busy(index);
        const float i = ring.idle(index);
        if (b > 0.0f || i > 0.0f) {
            busy += b;
            idle += i;
        }
        if (busy + idle > threshold) {
            windows[recorded++] = busy / (busy + idle);
            threshold += frequency;
        }
        index = (index - 1) & (TimingStats::kSize - 1);
    }
    ThreadLoad load;
    load.history = static_cast<float>(busy / (busy + idle));
    const double reference = recorded == kWindows ? windows[kWindows - 1] : load.history;
    double shown = reference;
    for (int w = recorded - 1; w >= 0; --w) {
        const double t = 0.15 - 0.02 * w;
        if (windows[w] < (1.0 - t) * reference || windows[w] > (1.0 + t) * reference) {
            shown = windows[0];
            break;
        }
    }
    load.shown = static_cast<float>(shown);
    return load;
}
