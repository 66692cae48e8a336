#pragma once

#include "params/EnumItem.h"

// An enumerated item whose choice starts an action: the reset, load and save scope selectors
// of the presets page. Its value starts at -9999 and never leaves the list.
class PEnumAction : public EnumItem {
public:
    // An item of the widget kind over the options with the extra labels, label set and list
    // flag; no settings key, empty group labels, initial value -9999, no unlisted values and
    // value limit 0.
    PEnumAction(ItemHost* model, ItemData* itemData, int32_t id, int32_t widgetKind, const OptionEntry* options,
                int32_t optionCount, const LabelPair& name, const ItemLabels& labels, bool showAsList);

    // The reset selector resets the chosen settings group to its factory values for the slot;
    // any other selector reports "Trying to execute an unknown PEnumAction". Returns 0.
    int32_t execute(int slot) override;
    // Rebuilds the scope options for the page in view and hands the changes to the widgets.
    void refreshScope() override;
    // True for the action choosers' kinds (TYPE_ENUMACTION, TYPE_ENUMACTION2).
    bool isActionEnum() const override;
};
