#include "gui/toolkit/SettingsGroupTree.h"

#include "params/ItemHost.h"
#include "params/ParamIdNames.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "params/SubLevelItem.h"
#include "settings/PresetRecord.h"
#include "settings/WindowTexts.h"

#include <cstdio>
#include <string>

namespace {

// State bit of a disabled row.
constexpr uint32_t kDisabledRowState = 16;

std::string captionOf(const ContentGroupNode& group, SettingsItem* item)
{
    if (group.isOtherNode())
        return WindowTexts::text(SettingsGroupTree::kOtherCaption);
    if (auto* sub = dynamic_cast<SubLevelItem*>(item)) {
        if (sub->groupTitle() != nullptr)
            return sub->groupTitle();
        if (const char* label = sub->labelPart(0, 0))
            return label;
    }
    return group.contentName;
}

// Whether a top group keeps its mark when the dialog preselects for the mode.
bool keptByMode(int16_t mode, int32_t id)
{
    switch (mode) {
    case 2: return id == ID_SUBLEVEL_VURU;
    case 3: return id == ID_SUBLEVEL_TOP1;
    case 4: return id == ID_SUBLEVEL_TOP2;
    case 5: return id == ID_SUBLEVEL_SIGNAL;
    default: return id != ID_SUBLEVEL_GLOBAL && id != ID_SUBLEVEL_IO && id != ID_SUBLEVEL_VURU;
    }
}

} // namespace

SettingsGroupTree::SettingsGroupTree(const GuiContext& context, ItemHost* model,
                                     const std::vector<ContentGroupNode>& groups, int32_t selector)
    : TreeList<int32_t>(context, 0, 1, true, false), selector_(selector), model_(model)
{
    for (const ContentGroupNode& group : groups)
        roots_.push_back(makeNode(group, nullptr));
}

SettingsGroupTree::~SettingsGroupTree()
{
    setFocusItem(nullptr, false, false);
    clearRows();
    roots_.clear();
}

std::unique_ptr<SettingsGroupTree::SubLevelNode> SettingsGroupTree::makeNode(const ContentGroupNode& group,
                                                                            SubLevelNode* parent)
{
    auto node = std::make_unique<SubLevelNode>();
    node->id = group.rawId;
    node->parent = parent;
    node->item = model_ != nullptr ? model_->itemById(group.itemId()) : nullptr;
    node->row = addRow(captionOf(group, node->item), parent != nullptr ? parent->row : nullptr, true);
    setValue(node->row, node->id);
    setValueRow(node->row, node->id);
    for (const ContentGroupNode& child : group.children) {
        node->children.push_back(makeNode(child, node.get()));
        if (child.isOtherNode() && child.itemId() == group.rawId)
            node->groupNode = node->children.back().get();
    }
    return node;
}

SettingsGroupTree::SubLevelNode* SettingsGroupTree::findNode(int32_t id) const
{
    std::vector<SubLevelNode*> stack;
    for (const auto& r : roots_)
        stack.push_back(r.get());
    while (!stack.empty()) {
        SubLevelNode* n = stack.back();
        stack.pop_back();
        if (n->id == id)
            return n;
        for (const auto& c : n->children)
            stack.push_back(c.get());
    }
    return nullptr;
}

bool SettingsGroupTree::slotAllowed(const SubLevelNode& node) const
{
    return node.item == nullptr || node.item->slotFlag(selector_, 0) != 0;
}

bool SettingsGroupTree::isShownIn(const SubLevelNode& node) const
{
    for (const SubLevelNode* n = &node; n != nullptr; n = n->parent)
        if (!slotAllowed(*n))
            return false;
    return true;
}

void SettingsGroupTree::resetChecks(SubLevelNode& node)
{
    node.row->setCheckLocked(false);
    node.row->setEnabled(true);
    node.row->setCheckState(2);
    for (auto& child : node.children)
        resetChecks(*child);
}

int32_t SettingsGroupTree::groupState(const PresetRecord& record, int32_t id)
{
    const auto& states = record.contentFlags();
    const auto it = states.find(id);
    if (it == states.end()) {
        std::fprintf(stderr, "Couldn't find sublevel %s\n", IdNameTable(id));
        return -1;
    }
    return it->second;
}

int32_t SettingsGroupTree::nodeState(const SubLevelNode& node, int32_t incoming, const PresetRecord& record) const
{
    if (!slotAllowed(node))
        return 0;
    if (selector_ == 1)
        return 2;
    if (selector_ != 0)
        return 0;
    switch (groupState(record, node.id)) {
    case 1: return 2;
    case 0: return 0;
    case -1: {
        // Not decided by the preset: a top group stays out; below a group that is in, a
        // settings group of its own (and a group's remaining settings) shows ticked and locked
        // and loads with its parent, a plain heading takes its parent's mark.
        if (node.parent == nullptr || incoming == 0)
            return 0;
        const auto* level = dynamic_cast<const SubLevelItem*>(node.item);
        return level != nullptr && level->isGroup() ? 3 : incoming;
    }
    default: return 0;
    }
}

void SettingsGroupTree::refreshCheck(SubLevelNode& node, int32_t incoming, const PresetRecord* record)
{
    // A node without a row is skipped with everything below it.
    if (record == nullptr || node.row == nullptr)
        return;
    const int32_t state = nodeState(node, incoming, *record);
    TreeNode* groupRow = node.groupNode != nullptr ? node.groupNode->row : nullptr;
    for (TreeNode* row : {groupRow, node.row})
        if (row != nullptr) {
            row->setCheckLocked(state == 3);
            row->setCheckState(state);
        }
    // The groups below take this group's mark as theirs where the preset says nothing of them;
    // the row of the group's remaining settings is one of them and follows what the preset says
    // of those settings.
    for (auto& child : node.children)
        refreshCheck(*child, state, record);
    // Only a partly ticked group opens to show which of its groups are in; a group that is not
    // in, or that a group above it may not take, cannot be ticked.
    const int32_t shown = node.row->checkState();
    node.row->setCollapsed(shown != 1);
    const bool enabled = isShownIn(node) && shown != 0;
    if (node.row->hasState(kDisabledRowState) == enabled)
        for (TreeNode* row : {groupRow, node.row})
            if (row != nullptr)
                row->setEnabled(enabled);
    // Only settings groups have rows in view: a plain heading's settings go with its group's
    // remaining-settings row, and a top group with nothing ticked has nothing to offer here.
    const auto* level = dynamic_cast<const SubLevelItem*>(node.item);
    const bool inView = level != nullptr && level->isGroup() && (node.parent != nullptr || shown != 0);
    for (TreeNode* row : {groupRow, node.row})
        if (row != nullptr)
            row->setHidden(!inView);
}

void SettingsGroupTree::refresh(const PresetRecord* record, int16_t mode, bool preselect)
{
    setFocusItem(nullptr, false, false);
    for (auto& root : roots_) {
        resetChecks(*root);
        refreshCheck(*root, 2, record);
        if (preselect && !keptByMode(mode, root->itemId()))
            root->row->setCheckState(0);
    }
}

bool SettingsGroupTree::propagateCheck(SubLevelNode& node, int32_t value)
{
    if (value == node.id + kOtherOffset && node.groupNode != nullptr) {
        node.groupNode->row->toggleCheck(false);
        const int32_t state = node.groupNode->row->checkState();
        // The group's remaining settings are the sub-levels that are no settings group of their
        // own: they show the remaining-settings row's mark as it is, whatever lock their own
        // boxes hold (the locks stay for their own next tick); a sub-group keeps its mark.
        for (auto& child : node.children) {
            const auto* level = dynamic_cast<const SubLevelItem*>(child->item);
            if (child.get() != node.groupNode && (level == nullptr || !level->isGroup()) && child->row->isCheckActive())
                child->row->setCheckState(state);
        }
        return true;
    }
    for (auto& child : node.children)
        if (propagateCheck(*child, value))
            return true;
    return false;
}

void SettingsGroupTree::toggleRowCheck(TreeNode* row)
{
    if (!hasRowValue(row))
        setValue(row, 0);
    const int32_t value = rowValue(row);
    if (value < kOtherOffset) {
        row->toggleCheck(false);
        return;
    }
    for (auto& root : roots_)
        if (propagateCheck(*root, value))
            return;
}

bool SettingsGroupTree::findCheckState(const SubLevelNode& node, int32_t id, bool& notTicked, bool fold) const
{
    const SubLevelNode* found = nullptr;
    // Folded, a group with sub-groups answers by the row of its remaining settings: its own
    // settings stay in while only a sub-group is unticked (the group's own mark is then mixed).
    if (fold && node.groupNode != nullptr && node.groupNode->id == id + kOtherOffset)
        found = node.groupNode;
    else if (node.id == id)
        found = &node;
    if (found != nullptr) {
        const int32_t state = found->row->checkState();
        notTicked = state != 2 && state != 3;
        return true;
    }
    for (const auto& child : node.children)
        if (findCheckState(*child, id, notTicked, fold))
            return true;
    return false;
}

int SettingsGroupTree::isGroupTicked(int32_t id) const
{
    for (const auto& root : roots_) {
        if (root->itemId() != id)
            continue;
        const CheckMarkIcons* marks = root->row != nullptr ? root->row->checkMarks() : nullptr;
        // Page 0 is the empty square; every other page shows some tick.
        return marks != nullptr && marks->state() != 0 ? 1 : 0;
    }
    return 0;
}

bool SettingsGroupTree::isExcluded(int32_t id, bool fold) const
{
    for (const auto& root : roots_) {
        bool notTicked = false;
        if (findCheckState(*root, id, notTicked, fold))
            return notTicked || !slotAllowed(*root);
    }
    return false;
}
