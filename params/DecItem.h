#pragma once

#include "params/Int64Item.h"

#include <cstdint>
#include <string>

// A whole number of a fixed count of decimal digits (the Rurez server port, glitch counters,
// the detected DPI): an Int64Item of widget kind TYPE_DEC with the range 0 to 10^digits - 1,
// typed and shown as plain decimal digits. Its own texts never add a display offset.
class DecItem : public Int64Item {
public:
    // defaultValue is widened with its sign and stored unchecked into all four stored values.
    // The range starts at 0; a builder that needs another lower end sets it after construction
    // (the blocks-per-line row raises it to 1).
    DecItem(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t digits, int32_t defaultValue,
            const SettingsKey& keys, const LabelPair& groupLabels, const LabelPair& extraLabels,
            const ItemLabels& labels);

    // Largest value of a digit count: 0 for 0 digits, 10^digits - 1 up to 18 digits, the largest
    // 64-bit value from 19 digits on.
    static long long maximumFor(int32_t digits);

    // Skips characters up to the first decimal digit and reads the run of digits that follows
    // (signs, points and later digits are ignored). A text without a digit is refused, and so is
    // a number outside the range. A run beyond 2147483647 is refused too, not wrapped modulo
    // 2^32 into another number (see the source).
    bool setFromText(const char* text, int32_t flag = 0) override;
    std::string textRefusal(const char* text) override;
    // The value as "%lld" in the slot's buffer (empty for the blank value when it shows empty).
    const char* valueText(int slot) override;
    // The value as "%lld" (no display offset), cut to its first seven characters, in a buffer
    // that every decimal item of the calling thread shares; valid until that thread's next call.
    const char* numberText() const override;
    // The edit text: the whole value as "%lld" (no display offset).
    std::string editText() override;
    bool kindMatches() const override;
};
