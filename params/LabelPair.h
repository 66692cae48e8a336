#pragma once

#include <cstdint>

// A name with an optional second name under which it is found in settings files: setting
// names and section names. A plain record, copied by value.
struct LabelPair {
    // Room of one text: 100 characters and a terminating zero.
    static constexpr int kTextSize = 101;

    // 0, 1 or 2: the position of the last text given.
    int32_t count = 0;
    // The name as shown.
    char displayText[kTextSize] = {};
    // The name in settings files; empty when not given.
    char fileText[kTextSize] = {};

    // Copies at most 100 characters of each given text; a null text leaves its entry empty.
    explicit LabelPair(const char* display = nullptr, const char* file = nullptr);

    // The name to look up in a settings file: the file text when not empty, else the display text.
    const char* lookupName() const { return fileText[0] != '\0' ? fileText : displayText; }
};

// The two-text label record the builders hand to the items: the group labels (title and the
// category under which files store the group's values) and the extra labels (a value's name).
// It is laid out as a label pair, and read the same way.
using ShortItemLabels = LabelPair;
