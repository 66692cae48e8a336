// The recursive operations of the settings-group nodes, run on the nodes of a check list built
// from the program's settings tree, and the list's table of recorded group states.

#include "gui/toolkit/SettingsGroupTree.h"
#include "gui/toolkit/SubLevelNode.h"
#include "params/ParamIds.h"
#include "params/SubLevelItem.h"
#include "settings/PresetRecord.h"
#include "tests/gui/toolkit/ScreenFixture.h"

#include <algorithm>
#include <functional>

namespace {

class SubLevelNodeTest : public ScreenFixture {
protected:
    std::unique_ptr<SettingsGroupTree> make(int32_t selector)
    {
        GuiContext context {&regions_, &theme_, nullptr};
        return std::make_unique<SettingsGroupTree>(context, model_.get(), selector);
    }
    static void walk(const SubLevelNode& node, const std::function<void(const SubLevelNode&)>& visit)
    {
        visit(node);
        for (const auto& c : node.children)
            walk(*c, visit);
    }
    // The first group node below root, or null.
    static SubLevelNode* firstGroupOwner(SubLevelNode& node)
    {
        if (node.groupNode != nullptr)
            return &node;
        for (auto& c : node.children)
            if (SubLevelNode* found = firstGroupOwner(*c))
                return found;
        return nullptr;
    }
};

} // namespace

// After resetChecks every row is ticked and unlocked; a refresh with selector 2 then unticks
// every row.
TEST_F(SubLevelNodeTest, ResetTicksEveryRowAndSelectorTwoUnticksThem)
{
    auto tree = make(0);
    SubLevelNode& root = *tree->roots().front();
    walk(root, [](const SubLevelNode& n) {
        n.row->setCheckState(0);
        n.row->setCheckLocked(true);
    });
    root.resetChecks();
    walk(root, [](const SubLevelNode& n) {
        EXPECT_EQ(n.row->checkState(), 2) << n.id;
        EXPECT_TRUE(n.row->isCheckActive()) << n.id;
    });
    root.refreshCheck(2, 0, 2, tree.get());
    walk(root, [](const SubLevelNode& n) { EXPECT_EQ(n.row->checkState(), 0) << n.id; });
}

// A node without a row is skipped together with everything below it, and so is every node
// without a tree.
TEST_F(SubLevelNodeTest, ANodeWithoutARowOrTreeIsSkippedWithItsChildren)
{
    auto tree = make(1);
    SubLevelNode& root = *tree->roots().front();
    ASSERT_FALSE(root.children.empty());
    root.resetChecks();
    root.refreshCheck(2, 0, 2, nullptr);
    walk(root, [](const SubLevelNode& n) { EXPECT_EQ(n.row->checkState(), 2) << "no tree: " << n.id; });
    TreeNode* row = root.row;
    root.row = nullptr;
    root.refreshCheck(2, 0, 2, tree.get());
    root.row = row;
    walk(root, [](const SubLevelNode& n) { EXPECT_EQ(n.row->checkState(), 2) << "no row: " << n.id; });
}

// findCheckState of an identifier no node carries answers false and leaves notTicked alone;
// propagateCheck of a plain identifier only searches and changes no row.
TEST_F(SubLevelNodeTest, SearchesForUnknownOrPlainIdentifiersChangeNothing)
{
    auto tree = make(1);
    tree->refresh(nullptr, 0, false);
    for (const auto& root : tree->roots()) {
        for (bool start : {false, true}) {
            bool notTicked = start;
            EXPECT_FALSE(root->findCheckState(14638, notTicked, false));
            EXPECT_FALSE(root->findCheckState(14638, notTicked, true));
            EXPECT_EQ(notTicked, start);
        }
        EXPECT_FALSE(root->propagateCheck(0, root->id)) << "a plain identifier only searches";
        walk(*root, [](const SubLevelNode& n) { EXPECT_EQ(n.row->checkState(), 2) << n.id; });
    }
}

// A group node's identifier toggles the group node's tick and hands it to the group's plain
// sub-levels; preferring the group, the group answers by its group node's tick.
TEST_F(SubLevelNodeTest, TheGroupNodeCarriesTheGroupsOwnSettings)
{
    auto tree = make(1);
    tree->refresh(nullptr, 0, false);
    SubLevelNode* owner = nullptr;
    for (const auto& root : tree->roots())
        if (owner == nullptr)
            owner = firstGroupOwner(*root);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->groupNode->id, owner->id + SubLevelNode::kGroupOffset);
    EXPECT_EQ(owner->groupNode->itemId(), owner->id);
    EXPECT_TRUE(owner->propagateCheck(0, owner->id + SubLevelNode::kGroupOffset));
    EXPECT_EQ(owner->groupNode->row->checkState(), 0);
    bool notTicked = false;
    EXPECT_TRUE(owner->findCheckState(owner->id, notTicked, true));
    EXPECT_TRUE(notTicked) << "answered by the group node";
    // Without preferring the group, the group's own row answers: mixed now, so not ticked.
    EXPECT_EQ(owner->row->checkState(), 1);
    notTicked = false;
    EXPECT_TRUE(owner->findCheckState(owner->id, notTicked, false));
    EXPECT_TRUE(notTicked);
    // Ticked again, both answer ticked.
    EXPECT_TRUE(owner->propagateCheck(0, owner->id + SubLevelNode::kGroupOffset));
    for (bool prefer : {false, true}) {
        notTicked = true;
        EXPECT_TRUE(owner->findCheckState(owner->id, notTicked, prefer));
        EXPECT_FALSE(notTicked) << prefer;
    }
}

// The list keeps the recorded states of the last refresh's preset; a group it does not hold is
// said on standard error and answers -1.
TEST_F(SubLevelNodeTest, TheListKeepsTheRecordedGroupStates)
{
    auto tree = make(0);
    PresetRecord record;
    record.setContentState(ID_SUBLEVEL_IO, 0);
    record.setContentState(ID_SUBLEVEL_GLOBAL, 1);
    testing::internal::CaptureStderr();
    tree->refresh(&record, 0, false);
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(tree->groupState(ID_SUBLEVEL_IO), 0);
    EXPECT_EQ(tree->groupState(ID_SUBLEVEL_GLOBAL), 1);
    record.setContentState(ID_SUBLEVEL_IO, 1);
    EXPECT_EQ(tree->groupState(ID_SUBLEVEL_IO), 0) << "the list's own table";
    testing::internal::CaptureStderr();
    EXPECT_EQ(tree->groupState(ID_SUBLEVEL_TOP1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Couldn't find sublevel ID_SUBLEVEL_TOP1\n");
}

// clearChildren deletes the children and leaves the vector empty, without storage.
TEST(SubLevelNode, ClearChildrenFreesTheChildrenAndTheirStorage)
{
    SubLevelNode root;
    for (int i = 0; i < 3; ++i) {
        root.children.push_back(std::make_unique<SubLevelNode>());
        root.children.back()->parent = &root;
        root.children.back()->children.push_back(std::make_unique<SubLevelNode>());
    }
    root.groupNode = root.children.back().get();
    root.clearChildren();
    EXPECT_TRUE(root.children.empty());
    EXPECT_EQ(root.children.capacity(), 0u);
    EXPECT_EQ(root.groupNode, nullptr);
}

// The model builds the list's nodes from its settings tree: the same groups, in the same order,
// as its own sub-level tree that the preset content summary reads, each node with its sub-level
// item, its parent, and a group node exactly where the group is marked and has sub-groups.
TEST_F(SubLevelNodeTest, TheModelBuildsTheNodesOfTheSettingsTreesGroups)
{
    auto tree = make(0);
    const std::function<void(const SubLevelNode&, const SubLevelNode&)> same =
        [&](const SubLevelNode& node, const SubLevelNode& group) {
            EXPECT_EQ(node.id, group.id);
            EXPECT_EQ(node.item, model_->itemById(group.itemId())) << node.id;
            EXPECT_EQ(group.item, node.item) << node.id;
            EXPECT_EQ(group.row, nullptr) << "the model's own nodes have no rows";
            ASSERT_EQ(node.children.size(), group.children.size()) << node.id;
            bool subGroups = false;
            for (std::size_t i = 0; i < node.children.size(); ++i) {
                EXPECT_EQ(node.children[i]->parent, &node);
                EXPECT_EQ(group.children[i]->parent, &group);
                same(*node.children[i], *group.children[i]);
                subGroups = subGroups || (node.children[i]->id < SubLevelNode::kGroupOffset
                                          && dynamic_cast<const SubLevelItem*>(node.children[i]->item)->isGroup());
            }
            if (node.groupNode != nullptr) {
                EXPECT_EQ(node.groupNode, node.children.back().get());
                EXPECT_EQ(node.groupNode->id, node.id + SubLevelNode::kGroupOffset);
                EXPECT_EQ(node.marked, 1) << node.id;
                EXPECT_TRUE(subGroups) << node.id;
            }
        };
    const auto& groups = model_->subLevelTree();
    ASSERT_EQ(tree->roots().size(), groups.size());
    bool anyGroupNode = false;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(tree->roots()[i]->parent, nullptr);
        EXPECT_EQ(groups[i]->parent, nullptr);
        same(*tree->roots()[i], *groups[i]);
        walk(*tree->roots()[i], [&](const SubLevelNode& n) { anyGroupNode = anyGroupNode || n.groupNode != nullptr; });
    }
    EXPECT_TRUE(anyGroupNode);
}

// The model makes the rows of the nodes it builds in the list it is given: every node a check
// row of that list under its parent's row, with the node's identifier as the row's value, and
// no other rows.
TEST_F(SubLevelNodeTest, TheModelMakesARowInTheGivenListForEveryNode)
{
    GuiContext context {&regions_, &theme_, nullptr};
    SettingsGroupTree list(context, nullptr, 0);
    ASSERT_TRUE(list.allRows().empty());
    std::vector<std::unique_ptr<SubLevelNode>> roots;
    model_->buildSubLevelTree(roots, list);
    ASSERT_FALSE(roots.empty());
    std::size_t nodes = 0;
    for (const auto& root : roots)
        walk(*root, [&](const SubLevelNode& n) {
            ++nodes;
            ASSERT_NE(n.row, nullptr) << n.id;
            EXPECT_NE(std::find(list.allRows().begin(), list.allRows().end(), n.row), list.allRows().end()) << n.id;
            EXPECT_NE(n.row->checkMarks(), nullptr) << n.id;
            EXPECT_TRUE(list.hasRowValue(n.row)) << n.id;
            EXPECT_EQ(list.rowValue(n.row), n.id);
            EXPECT_EQ(n.row->parentRow(), n.parent != nullptr ? n.parent->row : nullptr) << n.id;
        });
    EXPECT_EQ(list.allRows().size(), nodes);
}
