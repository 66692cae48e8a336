#pragma once

#include <cstddef>
#include <cstdint>

// One entry of the error text list: a text that arrived, with its repeat count. The text field
// has no room for a terminator: a text of 256 characters fills it, so every reader bounds it by
// kTextLength. A count of 0 marks a free entry.
struct ErrorTextEntry {
    // Characters an entry keeps of its text.
    static constexpr std::size_t kTextLength = 256;

    // Set to 0 whenever the entry is (re)used for a new text.
    int32_t flags = 0;
    // The text, zero-filled after its end; not terminated when it fills the field.
    char text[kTextLength] = {};
    // How often the text arrived.
    int32_t count = 0;
    // Kept for the display; the list's own operations never change it.
    int32_t displayTag = -1;
};
