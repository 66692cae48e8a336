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

std::string SettingsGroupTree::rowCaption(const SubLevelNode& node)
{
    if (node.id >= SubLevelNode::kGroupOffset)
        return WindowTexts::text(kOtherCaption);
    if (SubLevelItem* sub = node.item) {
        if (sub->groupTitle() != nullptr)
            return sub->groupTitle();
        if (const char* label = sub->labelPart(0, 0))
            return label;
    }
    return std::string();
}

SettingsGroupTree::SettingsGroupTree(const GuiContext& context, ItemHost* model, int32_t selector)
    : TreeList<int32_t>(context, 0, 1, true, false), selector_(selector), model_(model)
{
    // The model makes the nodes and their rows in this list.
    if (model_ != nullptr)
        model_->buildSubLevelTree(roots_, *this);
}

SettingsGroupTree::~SettingsGroupTree()
{
    setFocusItem(nullptr, false, false);
    clearRows();
    for (auto& root : roots_)
        root->clearChildren();
    roots_.clear();
}

bool SettingsGroupTree::acceptsItem(const SettingsItem& item) const
{
    return item.isStored();
}

SubLevelNode* SettingsGroupTree::findNode(int32_t id) const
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

int32_t SettingsGroupTree::groupState(int32_t id) const
{
    const auto it = groupStates_.find(id);
    if (it == groupStates_.end()) {
        std::fprintf(stderr, "Couldn't find sublevel %s\n", IdNameTable(id));
        return -1;
    }
    return it->second;
}

void SettingsGroupTree::refresh(const PresetRecord* record, int16_t mode, bool preselect)
{
    setFocusItem(nullptr, false, false);
    // Every root is refreshed; without a preset there is no table of group states to read, so
    // the refresh gets no tree and does nothing: every group stays as the reset ticked it (and no
    // group is reported as unknown).
    if (record != nullptr)
        groupStates_ = record->contentFlags();
    else
        groupStates_.clear();
    const SettingsGroupTree* states = record != nullptr ? this : nullptr;
    for (auto& root : roots_) {
        root->resetChecks();
        root->refreshCheck(selector_, 0, 2, states);
        if (preselect && !keptByMode(mode, root->itemId()))
            root->row->setCheckState(0);
    }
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
        if (root->propagateCheck(0, value))
            return;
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
    // The group is looked for under each top group in turn; the first top group that holds it
    // answers. The membership tested is that top group's own (its item's flag for the selector,
    // slot 0), whichever node below it was found: a top group that is not in this view is left
    // out whole, and its rows are shown disabled, whatever tick a sub-group of it carries.
    for (const auto& root : roots_) {
        bool notTicked = false;
        if (root->findCheckState(id, notTicked, fold))
            return notTicked || !root->isShownIn(selector_, 0);
    }
    return false;
}
