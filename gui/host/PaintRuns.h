#pragma once

#include "gui/host/Rect.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class ImageSurface;

// How the damaged rows of the back buffer go to the screen.
struct PaintPolicy {
    // One run over the whole damaged row range at full width (no tearing); else runs of rows.
    bool avoidTearing = true;
    // "Safe drawing": short runs of drawingSpeed thousand pixels, each after a pause.
    bool safeDrawing = false;
    int32_t drawingSpeed = 8;
    // "Lock to ASIO": with safe drawing, the pause before a run is a wait for the audio's pacing
    // event (the ASIO buffer switch) rather than a sleep.
    bool lockToAsio = false;
    // The display record's two switches of safe drawing: whether it pauses before its runs at
    // all, and whether a pause that is no wait for the audio is a 1 ms sleep.
    bool pauseBetweenRuns = true;
    bool sleepBetweenRuns = true;
    // The processor's two draw-thread flags, which only the copy reads and writes: the last wait
    // for the audio timed out, and the next wait is the short one (1 ms, else 100 ms). Null
    // without a processor; the pause then never waits for the audio.
    std::atomic<bool>* waitTimedOut = nullptr;
    std::atomic<bool>* waitShort = nullptr;
};

// Waits for the audio's pacing event at most the milliseconds given; true when it came.
using PacingWait = std::function<bool(int32_t ms)>;
// Sleeps the milliseconds given.
using PauseSleep = std::function<void(int32_t ms)>;

// The wait for the audio's pacing event: 1 ms after a wait that timed out, 100 ms once the event
// has come again.
constexpr int32_t kShortPacingWaitMs = 1;
constexpr int32_t kLongPacingWaitMs = 100;

// The start of a copy: the time-out of a wait in an earlier copy is forgotten, so that every
// copy locked to the audio tries its pacing event again (briefly, with the short wait, while
// the event stays away). Draw thread.
void startPacedCopy(const PaintPolicy& policy);

// The pause before each run of a copy, the first included (draw thread). With safe drawing and
// pauseBetweenRuns:
// locked to the audio and the last wait of this copy not timed out, a wait for the pacing event
// (1 ms while waitShort is set, else 100 ms); a time-out sets waitTimedOut and waitShort, an
// answered wait clears waitShort. Otherwise, with sleepBetweenRuns, a 1 ms sleep. Nothing
// without safe drawing or pauseBetweenRuns. An empty wait counts as one that timed out at once.
void pauseBeforeRun(const PaintPolicy& policy, const PacingWait& waitForPacing, const PauseSleep& sleep);

// Rows per run of the row-by-row copy: 65536 / width (at least 1); with safe drawing,
// trunc(drawingSpeed x 1000) / width (at least 1).
int32_t rowsPerRun(int32_t width, const PaintPolicy& policy);

// The copy's plan: the rectangles {left, right, top, bottom} of the surface to put on the screen,
// in order, for the damage recorded (or every row when full). Leaves the surface's damage record
// as the copy leaves it: the dirty row range empty; in row-by-row mode every copied row clean.
// Whole mode copies the damaged row range at full width and leaves the rows' own records alone.
// A 0-sized surface gives no run and keeps its record.
std::vector<Rect> collectPaintRuns(ImageSurface& surface, bool full, const PaintPolicy& policy);
