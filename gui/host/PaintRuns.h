#pragma once

#include "gui/host/Rect.h"

#include <cstdint>
#include <vector>

class ImageSurface;

// How the damaged rows of the back buffer go to the screen.
struct PaintPolicy {
    // One run over the whole damaged row range at full width (no tearing); else runs of rows.
    bool avoidTearing = true;
    // Short runs of drawingSpeed thousand pixels, each after a 1 ms pause.
    bool safeDrawing = false;
    int32_t drawingSpeed = 8;
    // "Lock to ASIO": with safe drawing, the pause before each run is a wait on the audio's
    // buffer switch instead of 1 ms. Nothing on this system signals that switch (there is no
    // ASIO host to close or set it), so the wait ends at once and no pause is made.
    bool lockToAsio = false;
};

// Milliseconds the copy pauses before each run: 1 with safe drawing, else none; none either
// while safe drawing is locked to the audio's buffer switch (its wait ends at once here).
int32_t pauseBeforeRunMs(const PaintPolicy& policy);

// Rows per run of the row-by-row copy: 65536 / width (at least 1); with safe drawing,
// trunc(drawingSpeed x 1000) / width (at least 1).
int32_t rowsPerRun(int32_t width, const PaintPolicy& policy);

// The copy's plan: the rectangles {left, right, top, bottom} of the surface to put on the screen,
// in order, for the damage recorded (or every row when full). Leaves the surface's damage record
// as the copy leaves it: the dirty row range empty; in row-by-row mode every copied row clean.
// Whole mode copies the damaged row range at full width and leaves the rows' own records alone.
// A 0-sized surface gives no run and keeps its record.
std::vector<Rect> collectPaintRuns(ImageSurface& surface, bool full, const PaintPolicy& policy);
