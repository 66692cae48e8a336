#pragma once

#include "params/LabelPair.h"
#include "params/SettingsItem.h"
#include "params/SlotFlags.h"

#include <cstdint>

// A group heading of the settings tree (widget kind TYPE_SUBLEVEL): it opens a section that
// takes in the items after it up to the next sub-level item of the same or a higher level
// (a smaller or equal number). A sub-level with a group title is a settings group of its own,
// which presets can save and load as a whole. It holds no value; per display slot it keeps
// whether its group may be ticked there.
class SubLevelItem : public SettingsItem {
    // The record test reads the order of the fields below.
    friend struct SubLevelItemRecord;

public:
    // groupTitle: the settings group's title, or null for a plain heading (not copied; the page
    // builders pass text constants). groupLabels is copied whole.
    SubLevelItem(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t level, const char* groupTitle,
                 const LabelPair& groupLabels, const ItemLabels& labels);

    // True when the sub-level is a settings group (it was given a group title). The title is
    // the group's value: a header has a group value exactly when it has a title.
    bool isGroup() const { return isGroup_; }
    // The group title, or null.
    const char* groupTitle() const { return groupTitle_; }
    // The nesting level, 0 at the top, as the constructor was given it: the depth of the page the
    // sub-level opens (0 a top-level page, 1 a sub-page, 2 a sub-sub-page), which is where its
    // group's node stands in the group tree. It is the sub-level's own field: the plain item part
    // keeps its start level 0 (the section lookup and the group tree read the level through a
    // SubLevelItem).
    int32_t level() const { return nestingLevel_; }
    // The sub-level's target: the level it was given at construction. It is the same field
    // under its other name, not a second copy, so the record keeps one level.
    int32_t targetId() const { return nestingLevel_; }

    // The base rule for the slot masks, then the per-slot editable flags from the second mask
    // array; every flag that changes is marked (there is no master flag).
    void applySlotFlags(int32_t requiredLevel, int32_t level, int32_t mask, const int32_t* viewMasks,
                        const int32_t* activeMasks) override;
    // The per-slot editable flag (a negative slot: true).
    bool isHighlightedInSlot(int slot) const override;
    // Marks by the slot rule, always sets entry 30, and queues the item once. The take stays the
    // base one: no widget shows a sub-level item, and the group check list reads the flags
    // themselves (slotFlag), not these marks.
    void markControlChanged(int slot) override;
    // The item's own copy of the section record (never null): the group's settings section,
    // which the preset content summary reads as the group's own section through the node's item.
    const LabelPair* groupLabels() const override { return &sectionRecord_; }
    // Selector 0: the per-slot editable flag; otherwise the base answer.
    uint8_t slotFlag(int32_t selector, int slot) const override;
    // A heading holds no value that could differ from a default.
    bool isAtDefault() const override { return true; }

    // Per-slot editable flags and their change marks.
    const SlotFlags& controlEnabledIn() const { return controlEnabledIn_; }
    SlotFlags& controlChanged() { return controlChanged_; }

private:
    bool isGroup_;
    // The group's value, right after the flag that says whether there is one. The group name is
    // kept in the sub-level's own record rather than read back from the label: stored preset
    // files hold it as the group's content key and in their "Preset info" lines, and several
    // groups are labelled otherwise ("Sound card - Input" is shown as "Input", "Skinning" as
    // "Skin & sizes", "CPU" as "CPU & Latency"), so a label in its place would change the keys of
    // files already written. The group check list shows the same name.
    const char* groupTitle_;
    LabelPair sectionRecord_;
    int32_t nestingLevel_;
    SlotFlags controlEnabledIn_{1};
    SlotFlags controlChanged_;
};
