#pragma once

#include "gui/host/Rect.h"

#include <cstdint>

class ColourTheme;
struct CoverageCanvas;

// The logarithmic frequency axis that the equaliser and multiband curve displays and the curve
// editors' pointer read-out share: 10 Hz at the left edge, 24000 Hz at the right, with the same
// grid of frequency lines.
namespace CurveAxis {

// ln 10 as the nearest single-precision value.
inline constexpr float kLn10 = 2.3025851f;
// ln 24000 (10.085809), computed once at start-up.
float ln24000();
// The fraction of the width at which f lies: (ln f - ln 10) / (ln 24000 - ln 10), 1 from 24000 Hz
// up.
float fraction(float frequency);
// The frequency at a fraction of the width, exp(ln 10 + t (ln 24000 - ln 10)); exactly 24000
// from 1 up.
float frequencyAt(float t);

// A position held to 0 .. hi (the upper limit first, then 0); a value that is not a number
// counts as 0, so no position outside the canvas reaches a drawing step.
inline float clampToCanvas(float v, float hi)
{
    if (!(v > 0.0f))
        return 0.0f;
    return v < hi ? v : (hi > 0.0f ? hi : 0.0f);
}

// Blends the frequency lines 20 .. 100, 200 .. 1000, 2000 .. 10000 and 20000 Hz into the canvas,
// each one pixel wide at trunc(fraction x width + 0.5) over the full height: theme entry 121 for
// 100 Hz, 1 kHz and 10 kHz, 122 for 50 Hz, 500 Hz and 5 kHz, 123 for the others. A line at x <= 1
// is left out; one at x >= width - 1 ends its decade.
void drawFrequencyLines(uint32_t* canvas, Size size, const ColourTheme* theme);

// Adds one curve segment to the coverage: walked by rows when it is steeper than 45 degrees
// (|dy| > dx), else by columns, with the canvas's height and stride as limits.
void addSegment(CoverageCanvas& coverage, float x0, float y0, float x1, float y1, float halfWidth);

} // namespace CurveAxis
