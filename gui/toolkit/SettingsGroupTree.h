#pragma once

#include "gui/toolkit/SubLevelNode.h"
#include "gui/toolkit/TreeList.h"
#include "settings/GroupFilter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ItemHost;
class PresetRecord;
class SettingsItem;

// The check-list of settings groups with which the user picks what a preset covers: one row per
// settings group (a TYPE_SUBLEVEL item), nested as the groups nest, each with a check mark, plus
// a row for the remaining settings of a group that has sub-groups beside settings of its own.
// A row's value is its group identifier, or the group's identifier + 14639 for its remaining
// settings. selector picks the items' per-slot flag table the marks are read from: 1 for the
// include tree (saving), 0 for the load tree and the preset browser. The preset dialog hands its
// include tree to the model (Model::setGroupSelection) before a save, so the saved preset leaves
// out the unticked groups. GUI thread only.
class SettingsGroupTree : public TreeList<int32_t>, public GroupFilter {
public:
    static constexpr int32_t kOtherOffset = SubLevelNode::kGroupOffset;
    // Caption of the row for a group's remaining settings.
    static constexpr const char* kOtherCaption = "Other settings";

    // The model builds the list's nodes from its settings tree and makes a row in this list for
    // each, in order (ItemHost::buildSubLevelTree). model: null gives a list without groups.
    SettingsGroupTree(const GuiContext& context, ItemHost* model, int32_t selector);
    ~SettingsGroupTree() override;

    // Re-reads every mark for the preset record (null: all ticked) and, with preselect, unticks
    // the top groups the mode leaves out (mode 2..5 keep only VURU, TOP1, TOP2 or SIGNAL; any
    // other mode unticks GLOBAL, IO and VURU).
    void refresh(const PresetRecord* record, int16_t mode, bool preselect);
    // The widget's own refresh and the row navigation's stay callable beside it.
    using PanelWidget::refresh;
    using Router::refresh;
    // Activation: an ordinary row toggles its mark; a remaining-settings row goes through the
    // node hierarchy, which hands its new mark to the group's other sub-groups.
    void toggleRowCheck(TreeNode* row) override;
    // True when the group is left out: its mark is not ticked, or its top group may not be
    // ticked for this selector. A group no node holds is not excluded. The model asks it while
    // it saves (fold clear) and while it walks a group's settings (fold set: the group's own
    // settings through its remaining-settings row).
    bool isExcluded(int32_t id, bool fold) const override;
    // 1 when the top-level group of the identifier shows a tick (a partly ticked group counts),
    // else 0; a group that only a deeper node carries, or none, gives 0. The preset browser asks
    // it which of its category groups a preset holds.
    int isGroupTicked(int32_t id) const;

    const std::vector<std::unique_ptr<SubLevelNode>>& roots() const { return roots_; }
    int32_t selector() const { return selector_; }
    // The node of a group (or remaining-settings) identifier, or null.
    SubLevelNode* findNode(int32_t id) const;

    // Whether a setting counts for the groups of this list: the stored settings, which a preset
    // saves and loads.
    bool acceptsItem(const SettingsItem& item) const;
    // The recorded state of a group identifier in the table the last refresh took from its
    // preset (1 held, 0 not, -1 unknown); an identifier the table does not hold is written to
    // standard error and answers -1.
    int32_t groupState(int32_t id) const;

    // The caption of a node's row: "Other settings" for a group's remaining settings, else the
    // group's title, else the heading's label.
    static std::string rowCaption(const SubLevelNode& node);

private:
    int32_t selector_;
    ItemHost* model_;
    std::vector<std::unique_ptr<SubLevelNode>> roots_;
    // The group identifiers with their recorded states, of the preset of the last refresh.
    std::unordered_map<int32_t, int32_t> groupStates_;
};
