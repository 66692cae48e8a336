#pragma once

#include "gui/host/Rect.h"

#include <cstdint>

// Rectangle operations of the widget framework. contains: left and top inclusive.
bool rectContains(const Rect& r, Point p);
// True when other is empty, else when other lies inside r.
bool rectContainsRect(const Rect& r, const Rect& other);
// False when other is empty; else the four strict overlap comparisons.
bool rectIntersects(const Rect& r, const Rect& other);
// r empty: r becomes other; other empty: unchanged; else the covering rectangle.
void rectUnite(Rect& r, const Rect& other);
// r empty: unchanged; no overlap: all zero; else the common part.
void rectIntersect(Rect& r, const Rect& other);
Rect rectTranslated(const Rect& r, Point offset);
// Two empty rectangles count as equal.
bool sameArea(const Rect& a, const Rect& b);
// Rounds a float to the nearest integer, halves away from zero.
int32_t roundHalfAway(float v);
