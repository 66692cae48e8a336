#pragma once

#include "gui/host/Rect.h"

#include <cstdint>

// Helpers of the widget framework beside the rectangle's own operations (Rect).

// Two empty rectangles count as equal.
bool sameArea(const Rect& a, const Rect& b);
// Rounds a float to the nearest integer, halves away from zero.
int32_t roundHalfAway(float v);
