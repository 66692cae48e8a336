#pragma once

#include "params/SubLevelItem.h"

#include <cstdint>
#include <memory>
#include <vector>

class SettingsGroupTree;
class TreeNode;

// One node of a settings-group check list: a settings group (a TYPE_SUBLEVEL item) with its
// check row, its child groups and, for a group with settings of its own beside its sub-groups,
// the group node that stands for those settings (identifier + kGroupOffset, listed among the
// children as well). The recursive operations keep the rows and the nodes in step: resetting,
// refreshing from a preset's recorded group states, handing a group node's tick to the group's
// other sub-levels, and finding a node's tick. A node owns its children. GUI thread only.
class SubLevelNode {
public:
    // Added to a group's identifier for its group node.
    static constexpr int32_t kGroupOffset = 14639;

    SubLevelNode() = default;
    // Runs clearChildren.
    ~SubLevelNode();
    SubLevelNode(const SubLevelNode&) = delete;
    SubLevelNode& operator=(const SubLevelNode&) = delete;

    // The identifier folded into 0..14638: a group node names its group.
    int32_t itemId() const { return id >= kGroupOffset ? id - kGroupOffset : id; }
    // Deletes every child (each clears its own children first) and frees the vector's storage.
    void clearChildren();
    // This node and all below it: the check box unlocked, ticked (2) and the row enabled.
    void resetChecks();
    // The parent chain up to the root is shown in the view by the same selector, and so is this
    // node: selector 0 reads the item's per-view flag of a sub-level, 1 the base per-view
    // membership flag, any other selector gives false. A node without an item (a list built
    // without a model) counts as a member.
    bool isShownIn(int32_t selector, int view) const;
    // Takes this node's mark from the tree's recorded group states (selector 0), ticks it
    // (selector 1) or unticks it (any other selector), with incoming the mark of the node
    // above; then its children; then collapses, enables and hides the rows. Nothing without a
    // row or without a tree, for this node and all below it.
    void refreshCheck(int32_t selector, int view, int32_t state, const SettingsGroupTree* tree);
    // For id = this node's identifier + kGroupOffset, with a group node: toggles the group node's
    // tick and hands it to every child other than the group node that is no settings group of
    // its own and whose check box is active; true. Otherwise the children are searched in turn.
    bool propagateCheck(int32_t ignored, int32_t id);
    // Finds the node of id (with preferGroup, a group whose group node exists answers by that
    // node) and sets notTicked unless its box shows a tick (2 or 3); false, with notTicked left
    // alone, when no node carries id.
    bool findCheckState(int32_t id, bool& notTicked, bool preferGroup) const;

    // The group's sub-level item (null for a node built without a model).
    SubLevelItem* item = nullptr;
    // The item's identifier; a group node carries it + kGroupOffset.
    int32_t id = -1;
    // Null for a root.
    SubLevelNode* parent = nullptr;
    // The node's check row in its list; null until the list is built.
    TreeNode* row = nullptr;
    // Child nodes in order, the group node among them.
    std::vector<std::unique_ptr<SubLevelNode>> children;
    // The node's group node, or null.
    SubLevelNode* groupNode = nullptr;
    // Some stored setting lies below the header (it gets a group node when it is a settings
    // group with sub-groups).
    uint8_t marked = 0;
};
