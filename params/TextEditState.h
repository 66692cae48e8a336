#pragma once

#include <cstdint>

// The state of an open edit of a text item's text, kept by the entry that edits it while the
// user types: the caret's position in the text, -1 when no typing is under way.
struct TextEditState {
    int32_t position = -1;
};
