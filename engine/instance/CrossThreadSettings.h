#pragma once

#include <cstdint>

// Values that the settings commit publishes for threads other than the processing thread: the
// block driver's auxiliary level, the tray's meter rate and the draw thread's pacing. The
// processor publishes the whole record at once (a seqlock), so a reader sees one commit's values.
struct CrossThreadSettings {
    // Level the block driver passes into the block configuration while auxLevelEnabled is set.
    float auxLevel = 0.0f;
    bool auxLevelEnabled = true;
    // Rate the tray passes to its meter read-outs (the screen update setting).
    float meterRate = 1.0f;
    // The draw thread copies the window in slices sized from drawSliceRate (x 1000 pixels, divided
    // by the buffer width, at least one row) and, with waitForProcessing, waits on the processing
    // between slices.
    bool pacedDraw = false;
    bool waitForProcessing = false;
    int32_t drawSliceRate = 8;
};
