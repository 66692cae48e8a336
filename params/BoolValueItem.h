#pragma once

#include "params/ValueItem.h"

// The value part of an on/off item: a one-byte value with the value-item rules.
class BoolValueItem : public ValueItem<bool> {
public:
    // Builds the value part of an on/off item; all four stored values false, no popup. The item
    // registers as TYPE_BOOL whatever widgetKind names: the on/off value part has no other kind
    // (every caller passes TYPE_BOOL).
    BoolValueItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t widgetKind, const ItemLabels& labels,
                  const SettingsKey& keys, const LabelPair& section, const LabelPair& name);

    // The switch's user change (the negation of the current value): a taken value opens the
    // item's popup and marks the model; false when the value is not taken.
    bool activate(uint8_t value) { return activateChoice(value != 0); }
};
