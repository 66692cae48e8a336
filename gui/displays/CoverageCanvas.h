#pragma once

#include "gui/host/Rect.h"

#include <cstdint>

// A view of a float coverage buffer (one value per pixel of a plot canvas, rows of stride values)
// into which the curve, goniometer, azimuth and phase displays accumulate anti-aliased ink before
// they colour it. The view does not own the buffer. Cell (column c, row r) is pixels[c + r x stride];
// column c covers x from c to c + 1, row r covers y from r to r + 1.
//
// The operations only add: they never clear, clamp or read back a cell for a decision, so
// overlapping strokes add up and a line of half width 0.5 puts 2.0 into a row it covers fully.
// Cells outside 0 .. count - 1 of the addressed row or column are never written, whatever the
// positions (also for positions that are not finite); every cell that is written gets exactly
// what it would get on an unbounded canvas. No state, no allocation, no locks.
struct CoverageCanvas {
    float* pixels = nullptr;
    int32_t stride = 0;
    int32_t height = 0;

    // Adds to one column the ink of a pen of half width halfWidth whose centre travels evenly
    // from y = from to y = to (either order), times weight: each row gets weight x the integral
    // of the trapezoid profile over the row. Rows 0 .. count - 1 only. Inside the canvas the
    // column receives 2 x halfWidth x weight in all.
    void addVerticalSpan(int32_t count, int32_t column, float from, float to, float weight, float halfWidth);
    // The same along one row, with x in place of y (columns 0 .. count - 1 only).
    void addHorizontalSpan(int32_t count, int32_t row, float from, float to, float weight, float halfWidth);
    // Adds the segment (x0, y0) - (x1, y1) walked column by column: one vertical span per column
    // it passes, each full column receiving 2. Flat ends at x0 and x1. A segment of no width adds
    // nothing.
    void addFlatSegment(int32_t columnCount, int32_t rowCount, float x0, float y0, float x1, float y1,
                        float halfWidth);
    // The same walked row by row (each end point given with its y first).
    void addSteepSegment(int32_t rowCount, int32_t columnCount, float y0, float x0, float y1, float x1,
                         float halfWidth);
};

// Lays a premultiplied layer of the canvas's own size over the pixel canvas at the origin
// (source over: each channel becomes layer + canvas x (256 - layer alpha) / 256).
void compositeFullImageOver(uint32_t* canvas, const uint32_t* layer, Size size);
