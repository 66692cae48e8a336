#pragma once

#include <cstdint>
#include <vector>

// The switches with which the loader tells the screen reader and the screen what to build, filled
// by edition (ScreenLoader::optionsFor). The record lives on the loader's stack while the reader
// runs: neither the reader nor the screen keeps a reference to it or to its lists.
//
// Each switch has one field, named by what it means and read by that name; there is no second
// copy of a switch. The loader's numbered switches are these fields: its hint-overlay container
// flag is showHintOverlay and its additional panel is numericKeypad. Its switch 8, which no
// reader gives a meaning, is followPages here, so that edition 1, which clears switch 8, gets a
// left navigator without history buttons.
struct ScreenOptions {
    // The side panels: 0 none (the page registry fills the page area); 1 the navigation column
    // left of the page area; 2 right of it.
    int32_t navigation = 1;
    // 1 sets the screen's meter-bar flag (the pages' meter bars fold away as their content
    // scrolls); only the value 1 counts.
    int32_t meterBarFlag = 1;
    // 1: the two page navigators stand in the top bar.
    int32_t showNavigators = 1;
    // 1: the left page navigator follows the page registry (its history buttons).
    int32_t followPages = 1;
    // 0 sets the preset control's alternative (compact) flag: the preset and reset actions are
    // built without their text labels.
    int32_t actionLabels = 1;
    // Which preset control the reader puts in the top bar's preset box: 0 none; 1 the preset
    // chooser; 2 the preset browser; 3 the browser with the alternative flag always set, and then
    // no reset action. Every value but 3 adds the reset action; a non-zero value shows the box.
    int32_t presetBox = 2;
    // 1: the top bar's right box gets the About and bypass buttons.
    int32_t aboutButtons = 1;
    // 1 shows the screen's hint overlay (the container of the hover hint and the legend); any
    // other value hides it.
    int32_t showHintOverlay = 1;
    // Non-zero: the screen builds its additional panel, the on-screen numeric keypad beside the
    // page area. Only edition 1, a touch-screen front panel, asks for it: on a desktop window the
    // keypad would take a column beside the page area while any entry edits, and its own confirm
    // and cancel keys would replace the slider's.
    int32_t numericKeypad = 0;
    // Non-zero: only the warnings listed in warningIds get a widget; 0: every warning but those.
    int32_t warningListIncludes = 0;
    std::vector<int32_t> warningIds;
    // The same rule for the questions.
    int32_t questionListIncludes = 0;
    std::vector<int32_t> questionIds;
};
