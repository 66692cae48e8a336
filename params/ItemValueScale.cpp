#include "params/ItemValueScale.h"

#include "params/StateWords.h"

#include <algorithm>
#include <cmath>

void ItemValueScale::stepSizes(int32_t& stepSize, int32_t& dragSnap, int32_t& coarseStep)
{
    stepSize = 1;
    dragSnap = 1;
    coarseStep = 10;
}

void ItemValueScale::exportSteps(StateWords& out)
{
    poll();
    out.putWord(static_cast<uint32_t>(stepSize()));
    out.putWord(static_cast<uint32_t>(dragSnap()));
    out.putWord(static_cast<uint32_t>(coarseStep()));
}

void ItemValueScale::exportState(StateWords& out)
{
    exportSteps(out);
}

namespace {

// The nearest whole number, halves away from zero (the value logic's rounding, in double so that
// an index of a large step count stays exact).
double nearest(double x)
{
    return std::trunc(x < 0.0 ? x - 0.5 : x + 0.5);
}

} // namespace

double ItemValueScale::gridTarget(double r, double g, double d, double n, bool down)
{
    if (r <= 0.0)
        return 0.0;
    if (r >= n)
        return nearest(n);
    if (d < 1.0)
        d = 1.0;
    const double l = std::fmod(r, d);
    if (l == 0.0)
        return r;
    if (down && r <= g - d)
        return r + d - l;
    return r - l;
}

bool ItemValueScale::setPosition(float x, int32_t mode)
{
    poll();
    const double n = stepCount();
    if (!(n > 0.0))
        return false;
    const double c = normalizedValue(5);
    double delta = static_cast<double>(x) - c;
    double d = 1.0;
    switch (mode) {
    case kNormal: d = dragSnap(); break;
    case kFine: delta = delta * dragSnap() / n; break;
    case kCoarse: d = coarseStep(); break;
    default: break;
    }
    const double g = nearest(c * n);
    const double r = nearest(c * n + n * delta);
    const double h = gridTarget(r, g, d, n, n * delta < 0.0);
    if (h == g)
        return false;
    return setFromNormalized(static_cast<float>(std::clamp(h / n, 0.0, 1.0)));
}

bool ItemValueScale::step(float amount, int32_t mode)
{
    poll();
    const double n = stepCount();
    if (!(n > 0.0))
        return false;
    double a = amount;
    double b = 1.0;
    if (mode == kCoarse) {
        b = coarseStep();
        a *= coarseStep();
    } else if (mode != kFine) {
        b = stepSize();
        a *= stepSize();
    }
    const double c = normalizedValue(5);
    const double g = nearest(c * n);
    const double r = nearest(c * n + a);
    const double h = gridTarget(r, g, b, n, a < 0.0);
    if (h == g)
        return false;
    return setFromNormalized(static_cast<float>(std::clamp(h / n, 0.0, 1.0)));
}
