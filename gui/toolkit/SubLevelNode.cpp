#include "gui/toolkit/SubLevelNode.h"

#include "gui/toolkit/SettingsGroupTree.h"
#include "gui/toolkit/TreeNode.h"
#include "params/SettingsItem.h"

namespace {

// State bit of a disabled row.
constexpr uint32_t kDisabledRowState = 16;

// A header with a group value: a settings group of its own.
bool hasGroupValue(const SubLevelItem* item)
{
    return item != nullptr && item->isGroup();
}

// Membership of one node by the selector.
bool isMember(const SettingsItem* item, int32_t selector, int view)
{
    if (item == nullptr)
        return true;
    if (selector != 0 && selector != 1)
        return false;
    return item->slotFlag(selector, view) != 0;
}

} // namespace

SubLevelNode::~SubLevelNode()
{
    clearChildren();
}

void SubLevelNode::clearChildren()
{
    for (auto& child : children)
        child.reset();
    std::vector<std::unique_ptr<SubLevelNode>>().swap(children);
    groupNode = nullptr;
}

void SubLevelNode::resetChecks()
{
    if (row != nullptr) {
        row->setCheckLocked(false);
        row->setCheckState(2);
        row->setEnabled(true);
    }
    for (auto& child : children)
        child->resetChecks();
}

bool SubLevelNode::isShownIn(int32_t selector, int view) const
{
    if (parent != nullptr && !parent->isShownIn(selector, view))
        return false;
    return isMember(item, selector, view);
}

void SubLevelNode::refreshCheck(int32_t selector, int view, int32_t incoming, const SettingsGroupTree* tree)
{
    // A node without a row is skipped with everything below it.
    if (row == nullptr || tree == nullptr)
        return;
    int32_t state = 0;
    if (!isMember(item, selector, view)) {
        state = 0;
    } else if (selector == 1) {
        state = 2;
    } else if (selector != 0) {
        state = 0;
    } else {
        switch (tree->groupState(id)) {
        case 1: state = 2; break;
        case 0: state = 0; break;
        case -1:
            // Not decided by the preset: a top group stays out; below a group that is in, a
            // settings group of its own (and a group's remaining settings) shows ticked and
            // locked and loads with its parent, a plain heading takes its parent's mark.
            if (parent == nullptr || incoming == 0)
                state = 0;
            else
                state = hasGroupValue(item) ? 3 : incoming;
            break;
        default: state = 0; break;
        }
    }
    TreeNode* groupRow = groupNode != nullptr ? groupNode->row : nullptr;
    for (TreeNode* r : {groupRow, row})
        if (r != nullptr) {
            r->setCheckLocked(state == 3);
            r->setCheckState(state);
        }
    // The groups below take this group's mark as theirs where the preset says nothing of them;
    // the row of the group's remaining settings is one of them and follows what the preset says
    // of those settings.
    for (auto& child : children)
        child->refreshCheck(selector, view, state, tree);
    // Only a partly ticked group opens to show which of its groups are in; a group that is not
    // in, or that a group above it may not take, cannot be ticked.
    const int32_t shown = row->checkState();
    row->setCollapsed(shown != 1);
    const bool enabled = isShownIn(selector, view) && shown != 0;
    if (row->hasState(kDisabledRowState) == enabled)
        for (TreeNode* r : {groupRow, row})
            if (r != nullptr)
                r->setEnabled(enabled);
    // Only settings groups have rows in view: a plain heading's settings go with its group's
    // remaining-settings row, and a top group with nothing ticked has nothing to offer here.
    const bool inView = hasGroupValue(item) && (parent != nullptr || shown != 0);
    for (TreeNode* r : {groupRow, row})
        if (r != nullptr)
            r->setHidden(!inView);
}

bool SubLevelNode::propagateCheck(int32_t ignored, int32_t target)
{
    (void)ignored;
    if (target == id + kGroupOffset && groupNode != nullptr) {
        if (groupNode->row != nullptr)
            groupNode->row->toggleCheck(false);
        const int32_t s = groupNode->row != nullptr ? groupNode->row->checkState() : 0;
        // The group's remaining settings are the sub-levels that are no settings group of their
        // own: they show the remaining-settings row's mark as it is, whatever lock their own
        // boxes hold (the locks stay for their own next tick); a sub-group keeps its mark.
        for (auto& child : children)
            if (child.get() != groupNode && !hasGroupValue(child->item) && child->row != nullptr
                && child->row->isCheckActive())
                child->row->setCheckState(s);
        return true;
    }
    for (auto& child : children)
        if (child->propagateCheck(ignored, target))
            return true;
    return false;
}

bool SubLevelNode::findCheckState(int32_t target, bool& notTicked, bool preferGroup) const
{
    // Preferring the group node, a group with sub-groups answers by the row of its remaining
    // settings: its own settings stay in while only a sub-group is unticked (the group's own
    // mark is then mixed).
    if (preferGroup && groupNode != nullptr && groupNode->itemId() == target)
        target += kGroupOffset;
    if (target == id) {
        const int32_t state = row != nullptr ? row->checkState() : 0;
        notTicked = !(row != nullptr && row->checkMarks() != nullptr && (state == 2 || state == 3));
        return true;
    }
    for (const auto& child : children)
        if (child->findCheckState(target, notTicked, preferGroup))
            return true;
    return false;
}
