#pragma once

#include "params/Int64Item.h"

#include <cstdint>
#include <string>

// A hexadecimal setting (RDS PI codes, processor affinity masks, colours): an Int64Item of
// widget kind TYPE_HEX whose range is 0 to 16^digits - 1 (every bit for 16 digits or more),
// read and compared as an unsigned number and shown in hexadecimal. Given a colour target it is
// a colour setting, for which the screen builds a colour widget.
class HexItem : public Int64Item {
public:
    // colourTarget: the theme colour the value stands for (not owned; null for a plain number).
    // Where a caller's account of this constructor speaks of a plain integer last, the item's
    // own definition holds: the last argument is this pointer, which the colour widget hands
    // on to its swatch, and a plain number passes null.
    HexItem(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t digits, long long initialValue,
            const SettingsKey& keys, const LabelPair& groupLabels, const LabelPair& extraLabels,
            const ItemLabels& labels, uint32_t* colourTarget = nullptr);

    // The theme colour the value stands for, or null.
    uint32_t* colourTarget() const { return colourTarget_; }

    // Skips characters up to the first hexadecimal digit and reads the run of digits that
    // follows into 64 bits (a longer run keeps its last sixteen digits), then checks the range;
    // an empty text gives the blank value when that is accepted. A text without a digit is
    // refused.
    bool setFromText(const char* text, int32_t flag = 0) override;
    std::string textRefusal(const char* text) override;
    // The value as "%llX" in the slot's buffer (empty for the blank value when it shows empty).
    const char* valueText(int slot) override;
    // The value as "%llx" (lower case), cut to its first seven characters, in a second buffer
    // that every hexadecimal item of the calling thread shares.
    const char* numberText() const override;
    // The edit text: the whole value as "%llx" (lower case, every digit).
    std::string editText() override;
    bool kindMatches() const override;
    // A settings text read as a decimal number, as an unsigned value held to the range.
    long long valueForText(int slot, const char* text) override;

protected:
    bool isUnsigned() const override { return true; }

private:
    // Largest value of a digit count.
    static long long maximumFor(int32_t digits);

    uint32_t* colourTarget_;
};
