#pragma once

#include "params/ValueItem.h"

#include <cstdint>
#include <string>

// The table that a curve item's value points to: 256 floats and a count of changed entries.
struct FloatTable {
    // Number of entries.
    static constexpr int kSize = 256;
    // The curve points.
    float values[kSize] = {};
    // Grows by one for every entry that changed.
    int32_t changeCount = 0;
};

// A settings item whose value is a table of floats (the parametric-equaliser curve behind the
// TYPE_PEQ editor): the editor sets the curve point by point while the user drags over it.
class FloatArrayItem : public ValueItem<FloatTable*> {
public:
    // The item owns its table; every stored value points to it.
    FloatArrayItem(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t widgetKind, const SettingsKey& keys,
                   const LabelPair& groupLabels, const LabelPair& extraLabels, const ItemLabels& labels);

    // The item's table.
    FloatTable& table() { return table_; }
    const FloatTable& table() const { return table_; }

    // Sets entry index to value; false when it already holds it (a NaN on either side counts
    // as a change) or the index is outside the table. A change counts in the table; with notify
    // it marks every display slot and, with requestUpdate, asks the model for a parameter-set
    // update.
    bool setPoint(int32_t index, float value, bool notify, bool requestUpdate);

    // Label n as it stands (the table has no text form).
    char* labelWithValue(int slot, int n, FloatTable* const& value) override;
    bool kindMatches() const override;
    FloatTable* valueForText(int slot, const char* text) override;
    FloatTable* valueFromBarPosition(int slot, float position) override;

private:
    FloatTable table_;
};
