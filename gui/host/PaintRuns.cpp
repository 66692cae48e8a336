#include "gui/host/PaintRuns.h"

#include "gui/host/ImageSurface.h"

#include <algorithm>

int32_t rowsPerRun(int32_t width, const PaintPolicy& policy)
{
    if (width <= 0)
        return 1;
    int32_t rows = 65536 / width;
    if (policy.safeDrawing)
        rows = static_cast<int32_t>(static_cast<float>(policy.drawingSpeed) * 1000.0f) / width;
    return std::max(rows, 1);
}

void startPacedCopy(const PaintPolicy& policy)
{
    if (policy.waitTimedOut != nullptr)
        policy.waitTimedOut->store(false, std::memory_order_relaxed);
}

void pauseBeforeRun(const PaintPolicy& policy, const PacingWait& waitForPacing, const PauseSleep& sleep)
{
    if (!policy.safeDrawing || !policy.pauseBetweenRuns)
        return;
    // The copy alone reads and writes both flags. What makes the wait short, and when a
    // time-out is forgotten, is ours to choose: a wait that timed out makes the next ones short
    // and ends the waits of its copy (startPacedCopy forgets it for the next copy); one the event
    // answers makes them long again. Without a running ASIO driver a locked copy so costs one
    // 100 ms wait, then 1 ms a frame, and it follows the audio again as soon as the buffer switch
    // runs.
    const bool flags = policy.waitTimedOut != nullptr && policy.waitShort != nullptr;
    if (policy.lockToAsio && flags && !policy.waitTimedOut->load(std::memory_order_relaxed)) {
        const bool shortWait = policy.waitShort->load(std::memory_order_relaxed);
        const bool came = waitForPacing && waitForPacing(shortWait ? kShortPacingWaitMs : kLongPacingWaitMs);
        policy.waitShort->store(!came, std::memory_order_relaxed);
        if (!came)
            policy.waitTimedOut->store(true, std::memory_order_relaxed);
        return;
    }
    if (policy.sleepBetweenRuns && sleep)
        sleep(1);
}

std::vector<Rect> collectPaintRuns(ImageSurface& s, bool full, const PaintPolicy& policy)
{
    std::vector<Rect> runs;
    const int32_t w = s.width();
    const int32_t h = s.height();
    if (w == 0 || h == 0)
        return runs;
    const bool whole = policy.avoidTearing;
    const int32_t perRun = rowsPerRun(w, policy);
    int32_t y = full ? 0 : std::max(s.dirtyRowBegin(), 0);
    const int32_t end = full ? h : std::min(s.dirtyRowEnd(), h);
    int32_t xmin = (full || whole) ? 0 : w;
    int32_t xmax = (full || whole) ? w : 0;
    while (y < end) {
        int32_t first = y;
        int32_t last = y;
        if (whole) {
            last = end;
        } else {
            while (last < end && last - first < perRun && (full || s.rowDirty(last))) {
                if (!full) {
                    xmin = std::min(xmin, s.rowMinX(last));
                    xmax = std::max(xmax, s.rowMaxX(last));
                }
                s.markRowClean(last);
                ++last;
            }
        }
        if (last > first && xmin < xmax)
            runs.push_back(Rect {xmin, xmax, first, last});
        y = std::max(last, first + (last > first ? 0 : 1));
        if (!whole && !full)
            while (y < end && !s.rowDirty(y))
                ++y;
    }
    s.clearDirtyRange();
    return runs;
}
