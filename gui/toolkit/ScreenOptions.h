#pragma once

#include <cstdint>
#include <vector>

// The screen-wide options the loader fills by edition and the reader and the screen read.
struct ScreenOptions {
    // 0: no navigation column; 1: the navigation column left of the page area; 2: right of it.
    int32_t navigation = 1;
    // 1: meter bars fold away as the page content scrolls.
    int32_t meterBarFlag = 1;
    // 1: the two page navigators stand in the top bar.
    int32_t showNavigators = 1;
    // 1: the left page navigator carries the history buttons.
    int32_t followPages = 1;
    // 0: the preset and reset actions are built without their text labels.
    int32_t actionLabels = 1;
    // Which preset action goes into the top bar's preset box (0 none; 1 the preset chooser,
    // 2 the preset browser, 3 the browser without label and no reset action); non-zero shows
    // the box.
    int32_t presetBox = 2;
    // 1: the top bar's right box gets the About and bypass buttons.
    int32_t aboutButtons = 1;
    // 1: the hint overlay is shown.
    int32_t showHintOverlay = 1;
    // Non-zero: the screen builds the on-screen numeric keypad. Off by default: the loader, which
    // fills this record and sets what each option starts as before its edition choice, starts it
    // at 0 and no edition turns it on. The keypad is a touch-screen aid: built, it would take a
    // column beside the page area of a desktop window while any entry edits, and its own confirm
    // and cancel keys would replace the slider's. The keypad and the entries only read this flag.
    int32_t numericKeypad = 0;
    // 0: warningIds lists the warnings not to build; other: the only ones to build.
    int32_t warningListIncludes = 0;
    std::vector<int32_t> warningIds;
    int32_t questionListIncludes = 0;
    std::vector<int32_t> questionIds;
};
