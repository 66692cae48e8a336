#pragma once

#include "params/SettingsItem.h"

// An item that may share its identifier with another item (the tree never finds it by its
// identifier). It keeps its own active flag, per-slot enabled flags and change marks, which
// the refresh passes drive through the control-state operations.
class CopyItem : public SettingsItem {
public:
    // A TYPE_COPY item with the label "|"; the five layout values go into the base fields.
    CopyItem(ItemHost* model, ItemData* itemData, int32_t id, uint8_t firstLayoutFlag, uint8_t secondLayoutFlag,
             int32_t firstLayoutNumber, int32_t secondLayoutNumber, int32_t fourthLayoutNumber);

    // Base rule, then the per-slot enabled flags from the masks; changed slots are marked
    // while the item is active.
    void applySlotFlags(int32_t requiredLevel, int32_t level, int32_t mask, const int32_t* viewMasks,
                        const int32_t* activeMasks) override;
    // Active flag, not blocked by the GUI override, and (slot < 0 or the slot's enabled flag):
    // the same rule as a button's.
    bool isHighlightedInSlot(int slot) const override;
    // Stores the active flag; a change marks slot 30.
    SettingsItem* setHighlighted(bool on) override;
    // The slot rule on the item's own marks, then the force mark, and the item is queued.
    void markControlChanged(int slot) override;
    // Reads and clears one of the item's own marks.
    bool takeControlChanged(int slot) override { return marks_.take(slot) != 0; }

    // The active flag, the per-slot enabled flags and the change marks.
    bool active() const { return active_; }
    const SlotFlags& slotFlags() const { return enabledIn_; }
    const SlotFlags& marks() const { return marks_; }

private:
    bool active_ = true;
    SlotFlags enabledIn_{1};
    SlotFlags marks_;
};
