#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The switches with which the loader tells the screen reader and the screen what to build, filled
// by edition (ScreenLoader::optionsFor). The record lives on the loader's stack while the reader
// runs: neither the reader nor the screen keeps a reference to it or to its lists.
//
// The reader, the screen and its top bar read the switches by what they mean, through the
// accessors below, each of which names the switch it reads; there is no second copy of a switch.
// Which switch the navigators and the left navigator's history read is ours to choose (no other
// reader gives those numbers a meaning), as long as the fields the reader and the screen read
// keep the order the reader's account gives them (navigation, meter-bar flag, navigators, page
// following, action labels, preset box, About buttons): switch 3 and switch 8, so that edition 1,
// which clears switch 8, gets a left navigator without history buttons. Switches 1 and 4 to 7 have
// no reader here and are passed on as filled. Every field is a 32-bit signed word, the two list
// switches included (0: the list names the notices not to build).
struct ScreenReaderOptions {
    // The side panels: 0 none (the page registry fills the page area); 1 the navigation column
    // left of the page area; 2 right of it.
    static constexpr int kNavigationSwitch = 0;
    // 1 sets the screen's meter-bar flag (the pages' meter bars fold away as their content
    // scrolls); only the value 1 counts.
    static constexpr int kMeterBarSwitch = 2;
    // 1: the two page navigators stand in the top bar.
    static constexpr int kNavigatorsSwitch = 3;
    // 1: the left page navigator follows the page registry (its history buttons).
    static constexpr int kFollowPagesSwitch = 8;
    // 0 sets the preset control's alternative (compact) flag: the preset and reset actions are
    // built without their text labels.
    static constexpr int kActionLabelsSwitch = 9;
    // Which preset control the reader puts in the top bar's preset box: 0 none; 1 the preset
    // chooser; 2 the preset browser; 3 the browser with the alternative flag always set, and then
    // no reset action. Every value but 3 adds the reset action; a non-zero value shows the box.
    static constexpr int kPresetSwitch = 10;
    // 1: the top bar's right box gets the About and bypass buttons.
    static constexpr int kAboutSwitch = 11;

    std::array<int32_t, 12> switches {1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 2, 1};
    // 1 shows the screen's hint overlay (the container of the hover hint and the legend); any
    // other value hides it.
    int32_t containerFlag = 1;
    // Non-zero: the screen builds its additional panel, the on-screen numeric keypad beside the
    // page area. Only edition 1, a touch-screen front panel, asks for it: on a desktop window the
    // keypad would take a column beside the page area while any entry edits, and its own confirm
    // and cancel keys would replace the slider's.
    int32_t extraPanels = 0;
    // True: only the warnings listed in warningIds get a widget; false: every warning but those.
    bool warningListIsInclusive = false;
    std::vector<int32_t> warningIds;
    // The same rule for the questions.
    bool questionListIsInclusive = false;
    std::vector<int32_t> questionIds;

    int32_t navigation() const { return switches[kNavigationSwitch]; }
    int32_t showNavigators() const { return switches[kNavigatorsSwitch]; }
    int32_t meterBarFlag() const { return switches[kMeterBarSwitch]; }
    int32_t followPages() const { return switches[kFollowPagesSwitch]; }
    int32_t actionLabels() const { return switches[kActionLabelsSwitch]; }
    int32_t presetBox() const { return switches[kPresetSwitch]; }
    int32_t aboutButtons() const { return switches[kAboutSwitch]; }
    int32_t showHintOverlay() const { return containerFlag; }
    int32_t numericKeypad() const { return extraPanels; }
};
