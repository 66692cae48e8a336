#pragma once

#include <cstdint>

class ItemTextInterface;
class ItemValueScale;
class SettingsItem;
class StateWords;
struct ViewContext;

// The commands and the per-display-slot state export that the numeric and 64-bit value items
// share, and the text-only export of the items that have a text side alone. Command words are
// 32-bit: word 1 the code; codes 1 (go to position) and 2 (step) carry a float amount (its bit
// pattern) in word 2 and a mode in word 3; code 3 (take text) a length in word 2 and one
// character per word after it. No word at or beyond count is read.
class ItemCommands {
public:
    // Runs a command on a value item; textAllowed says whether code 3 may set the value (the
    // tilt item refuses typed text). Returns 1 when the command was handled, 0 otherwise.
    static int32_t handle(SettingsItem& part, ItemValueScale& scale, ItemTextInterface& text, const ViewContext& requester,
                          const int32_t* words, int32_t count, bool textAllowed);

    // Appends a value item's state for the view's slot when the slot's mark was set (it is
    // taken) or the view forces it: the step count, the current and the last-loaded position
    // (two words each), the label's value part and the value text (empty when hidden).
    static void exportValueState(SettingsItem& part, ItemValueScale& scale, ItemTextInterface& text,
                                 const ViewContext& exportContext, StateWords& out);

    // The same for items with a text side alone: the two texts only. The first text is the
    // item's own labelValuePart (a string item's fills in its text, or shows asterisks when
    // masked), the second empty when the item hides it.
    static void exportTextState(SettingsItem& part, ItemTextInterface& text, const ViewContext& exportContext,
                                StateWords& out);

    // A float amount carried as the bit pattern of a command word.
    static float wordAsFloat(int32_t word);
};
