#pragma once

#include <cstddef>

// The settings tree's shared text area: one text buffer per display slot. An item writes the
// text it shows for display slot n into buffer n and returns it; the next item asked for the
// same slot overwrites it, so callers use a returned text at once.
struct ItemData {
    // Number of display slots (0 .. 30).
    static constexpr int kSlotCount = 31;
    // Size of one text buffer in bytes, terminating zero included.
    static constexpr std::size_t kSlotSize = 16386;
    // Offset of the value-text half inside a buffer (value items write their value text there).
    static constexpr std::size_t kValueTextOffset = 8193;

    // The buffers; the tree clears them when it is built.
    char text[kSlotCount][kSlotSize] = {};

    // Buffer of display slot n; slots outside 0 .. 30 use buffer 0.
    char* slot(int n) { return text[(n >= 0 && n < kSlotCount) ? n : 0]; }
};
