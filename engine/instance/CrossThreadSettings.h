#pragma once

#include <cstdint>

// Values that the settings commit publishes for threads other than the processing thread: the
// block driver's option value and its switch, the tray's meter rate, the display frame rate and
// the draw thread's pacing (the two capture flags and the step), in the record's own order; then
// this edition's two further draw values (the pause and sleep switches of its draw thread), which
// follow the record rather than lie among its fields. The processor owns one record, made
// with the instance, and publishes it whole (a seqlock), so a reader sees one commit's values.
struct CrossThreadSettings {
    // The settings copy's option value and its switch, the level and its enable of the block
    // configuration (auxLevel and auxLevelEnabled by their other names; every commit sets them to
    // 0.0 and true): the block driver passes the value into framework B's composite options while
    // the switch is set.
    float optionValue = 0.0f;
    bool optionEnabled = true;
    // Rate the tray passes to its meter read-outs (the screen update setting).
    float meterRate = 1.0f;
    // Frames per second of the display capture as committed (the runner's frame interval): a
    // rate staged on the display capture reaches the draw side with the next commit only. The
    // record starts at 10.0 until the construction's first commit, which replaces it with the
    // display capture's own 60.0 before any thread reads the record; 10.0 is what a reader that
    // came before any commit would see.
    float frameRate = 10.0f;
    // With pacedDraw ("Safe drawing") the window copies its frames in runs of drawSliceRate
    // thousand pixels (divided by the buffer width, at least one row), with a pause before each run
    // while drawPause is set (GuiProgram hands them to the window). waitForProcessing ("Lock to
    // ASIO") makes the pause a wait for the ASIO buffer switch, which ends each switch of a
    // running ASIO driver; a pause that is no such wait is a 1 ms sleep while drawSleep is set.
    bool pacedDraw = false;
    bool waitForProcessing = false;
    int32_t drawSliceRate = 8;
    bool drawPause = true;
    bool drawSleep = true;
};
