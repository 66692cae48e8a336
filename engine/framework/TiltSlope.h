#pragma once

// The slope of an input tilt filter from its two tilt values: with ra and rb the reciprocals of
// the first and second value (0 for a value of 4.5 or more in magnitude, which switches that half
// off; a linked filter uses the first value twice), 1 / max(0.00001, ra - rb) when ra > rb, else
// -1 / max(0.00001, rb - ra), capped at 5.0 on the positive side only (so -100,000 when both
// halves agree). TiltFilter::updateSlope stores it before the coefficient update.
float tiltFilterSlope(float first, float second, bool linked);
