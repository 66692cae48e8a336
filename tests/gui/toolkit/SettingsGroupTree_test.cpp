// The settings-group check tree of the preset dialog: one row per group of the program's
// settings tree, the preselection of top groups by mode, activation of ordinary and
// remaining-settings rows, and the question the preset-saving code asks.

#include "gui/toolkit/SettingsGroupTree.h"
#include "params/ParamIdNames.h"
#include "params/ParamIds.h"
#include "params/SubLevelItem.h"
#include "settings/PresetRecord.h"
#include "tests/gui/toolkit/ScreenFixture.h"
#include "tests/params/FakeItemHost.h"

#include <functional>
#include <set>

namespace {

class SettingsGroupTreeTest : public ScreenFixture {
protected:
    std::unique_ptr<SettingsGroupTree> make(int32_t selector)
    {
        GuiContext context {&regions_, &theme_, nullptr};
        return std::make_unique<SettingsGroupTree>(context, model_.get(), selector);
    }
    static void walk(const SubLevelNode& node,
                     const std::function<void(const SubLevelNode&)>& visit)
    {
        visit(node);
        for (const auto& c : node.children)
            walk(*c, visit);
    }
    static void walkAll(const SettingsGroupTree& tree,
                        const std::function<void(const SubLevelNode&)>& visit)
    {
        for (const auto& r : tree.roots())
            walk(*r, visit);
    }
};

// A model stand-in that hands a list the group nodes a test lays out, with the items it names,
// and makes their rows in the list as the model does.
class LaidOutGroups : public FakeItemHost {
public:
    struct Group {
        int32_t id;
        SubLevelItem* item;
        std::vector<Group> children;
    };
    std::vector<Group> groups;

    void buildSubLevelTree(std::vector<std::unique_ptr<SubLevelNode>>& roots, SettingsGroupTree& widget) override
    {
        for (const Group& g : groups) {
            roots.push_back(make(g, nullptr));
            addRows(widget, *roots.back());
        }
    }

private:
    static void addRows(SettingsGroupTree& list, SubLevelNode& node)
    {
        node.row = list.addRow(SettingsGroupTree::rowCaption(node), node.parent != nullptr ? node.parent->row : nullptr, true);
        list.setValue(node.row, node.id);
        for (auto& child : node.children)
            addRows(list, *child);
    }
    static std::unique_ptr<SubLevelNode> make(const Group& g, SubLevelNode* parent)
    {
        auto node = std::make_unique<SubLevelNode>();
        node->id = g.id;
        node->item = g.item;
        node->parent = parent;
        for (const Group& c : g.children) {
            node->children.push_back(make(c, node.get()));
            if (c.id == g.id + SubLevelNode::kGroupOffset)
                node->groupNode = node->children.back().get();
        }
        return node;
    }
};

} // namespace

TEST_F(SettingsGroupTreeTest, EveryGroupGetsARowWithItsIdentifierAsValue)
{
    auto tree = make(0);
    ASSERT_FALSE(tree->roots().empty());
    EXPECT_EQ(tree->roots().size(), model_->subLevelTree().size());
    size_t nodes = 0;
    walkAll(*tree, [&](const SubLevelNode& n) {
        ++nodes;
        ASSERT_NE(n.row, nullptr);
        EXPECT_NE(n.row->checkMarks(), nullptr);
        EXPECT_EQ(tree->rowValue(n.row), n.id);
        EXPECT_EQ(n.row->parentRow(), n.parent != nullptr ? n.parent->row : nullptr);
        if (n.id < SettingsGroupTree::kOtherOffset) {
            EXPECT_NE(n.item, nullptr) << n.id;
        }
    });
    EXPECT_EQ(nodes, tree->allRows().size());
    for (int32_t id : {ID_SUBLEVEL_GLOBAL, ID_SUBLEVEL_IO, ID_SUBLEVEL_TOP1})
        EXPECT_NE(tree->findNode(id), nullptr) << id;
}

TEST_F(SettingsGroupTreeTest, PreselectionUnticksTheTopGroupsTheModeLeavesOut)
{
    struct Case {
        int16_t mode;
        std::set<int32_t> unticked; // among the top groups; the others stay ticked
        bool onlyKept;              // every top group but the kept one is unticked
        int32_t kept;
    };
    const Case cases[] = {
        {0, {ID_SUBLEVEL_GLOBAL, ID_SUBLEVEL_IO, ID_SUBLEVEL_VURU}, false, 0},
        {2, {}, true, ID_SUBLEVEL_VURU},
        {3, {}, true, ID_SUBLEVEL_TOP1},
        {4, {}, true, ID_SUBLEVEL_TOP2},
        {5, {}, true, ID_SUBLEVEL_SIGNAL},
    };
    auto tree = make(0);
    for (const Case& c : cases) {
        tree->refresh(nullptr, c.mode, true);
        for (const auto& root : tree->roots()) {
            const bool unticked = c.onlyKept ? root->itemId() != c.kept : c.unticked.count(root->itemId()) != 0;
            EXPECT_EQ(root->row->checkState(), unticked ? 0 : 2) << "mode " << c.mode << ", group " << root->id;
        }
    }
    tree->refresh(nullptr, 3, false);
    for (const auto& root : tree->roots())
        EXPECT_EQ(root->row->checkState(), 2) << "without preselection every mark stays";
}

TEST_F(SettingsGroupTreeTest, PresetContentDecidesTheMarksOfTheLoadTree)
{
    auto tree = make(0);
    tree->refresh(nullptr, 0, false);
    // The groups the load tree may tick take the marks the preset gives them.
    PresetRecord record;
    std::vector<const SubLevelNode*> allowed;
    walkAll(*tree, [&](const SubLevelNode& n) {
        if (n.item != nullptr && n.item->slotFlag(0, 0) != 0)
            allowed.push_back(&n);
        record.setContentState(n.id, 0);
    });
    tree->refresh(&record, 0, false);
    walkAll(*tree, [&](const SubLevelNode& n) {
        EXPECT_EQ(n.row->checkState(), 0) << "a preset without the group leaves it unticked: " << n.id;
    });
    for (const auto* n : allowed)
        record.setContentState(n->id, 1);
    tree->refresh(&record, 0, false);
    for (const auto* n : allowed)
        if (n->children.empty()) {
            EXPECT_NE(n->row->checkState(), 0) << n->id;
        }
}

TEST_F(SettingsGroupTreeTest, ActivationTogglesGroupsAndRemainingSettingsGoThroughTheirGroup)
{
    auto tree = make(0);
    tree->refresh(nullptr, 1, false);
    const SubLevelNode* withOther = nullptr;
    walkAll(*tree, [&](const SubLevelNode& n) {
        if (withOther == nullptr && n.groupNode != nullptr)
            withOther = &n;
    });
    ASSERT_NE(withOther, nullptr) << "the program has a group with settings beside its sub-groups";

    // An ordinary row toggles itself and its sub-rows.
    tree->toggleRowCheck(withOther->row);
    walk(*withOther, [&](const SubLevelNode& n) { EXPECT_EQ(n.row->checkState(), 0) << n.id; });
    tree->toggleRowCheck(withOther->row);
    walk(*withOther, [&](const SubLevelNode& n) { EXPECT_EQ(n.row->checkState(), 2) << n.id; });

    // The remaining-settings row hands its new mark to the group's sub-levels that are no
    // settings group of their own; a sub-group keeps its mark.
    tree->toggleRowCheck(withOther->groupNode->row);
    EXPECT_EQ(withOther->groupNode->row->checkState(), 0);
    int groups = 0;
    int plain = 0;
    for (const auto& child : withOther->children) {
        if (child.get() == withOther->groupNode)
            continue;
        const auto* level = dynamic_cast<const SubLevelItem*>(child->item);
        const bool group = level != nullptr && level->isGroup();
        (group ? groups : plain) += 1;
        EXPECT_EQ(child->row->checkState(), group ? 2 : 0) << child->id;
    }
    EXPECT_GT(groups, 0) << "the program's group has sub-groups beside its other settings";
    EXPECT_GT(plain, 0);
    EXPECT_EQ(withOther->row->checkState(), 1) << "the group is partly ticked";
}

// The remaining-settings row hands its own mark, as it shows it, to the plain headings beside
// it: they show what it shows, whatever lock their own boxes hold, and keep those locks for
// their next tick.
TEST_F(SettingsGroupTreeTest, RemainingSettingsHandTheirOwnMarkToThePlainHeadings)
{
    LaidOutGroups host;
    host.groups = {{10, nullptr, {{11, nullptr, {}}, {10 + SettingsGroupTree::kOtherOffset, nullptr, {}}}}};
    const struct {
        bool headingLocked, remainingLocked;
        int32_t shown;
    } cases[] = {{false, false, 2}, {true, false, 2}, {false, true, 3}, {true, true, 3}};
    for (const auto& c : cases) {
        GuiContext context {&regions_, &theme_, nullptr};
        SettingsGroupTree tree(context, &host, 0);
        tree.refresh(nullptr, 1, false);
        const SubLevelNode& group = *tree.roots().front();
        const SubLevelNode& heading = *group.children.front();
        ASSERT_NE(group.groupNode, nullptr);
        heading.row->setCheckLocked(c.headingLocked);
        group.groupNode->row->setCheckLocked(c.remainingLocked);
        const std::string which = std::string(c.headingLocked ? "locked" : "plain") + " heading, "
                                  + (c.remainingLocked ? "locked" : "plain") + " remaining settings";
        tree.toggleRowCheck(group.groupNode->row);
        EXPECT_EQ(heading.row->checkState(), 0) << which;
        tree.toggleRowCheck(group.groupNode->row);
        EXPECT_EQ(group.groupNode->row->checkState(), c.shown) << which;
        EXPECT_EQ(heading.row->checkState(), c.shown) << which;
        EXPECT_EQ(heading.row->checkMarks()->lockedTick, c.headingLocked) << which;
        EXPECT_FALSE(tree.isExcluded(11, false)) << which;
        tree.toggleRowCheck(heading.row);
        tree.toggleRowCheck(heading.row);
        EXPECT_EQ(heading.row->checkState(), c.headingLocked ? 3 : 2) << which << ": its own tick";
    }
}

TEST_F(SettingsGroupTreeTest, ExclusionFollowsTheMarksAndUnknownGroupsAreKept)
{
    auto tree = make(1);
    tree->refresh(nullptr, 1, false);
    EXPECT_FALSE(tree->isExcluded(123456, false)) << "no node holds it";
    const auto& root = *tree->roots().front();
    const bool allowed = root.item == nullptr || root.item->slotFlag(1, 0) != 0;
    EXPECT_EQ(tree->isExcluded(root.id, false), !allowed);
    root.row->setCheckState(0);
    EXPECT_TRUE(tree->isExcluded(root.id, false));

    // Handed to the model as its group filter, the tree decides what a save leaves out: the
    // model asks the one question the tree answers.
    const GroupFilter& filter = *tree;
    model_->setGroupSelection(0, &filter);
    EXPECT_TRUE(model_->isLevelSelected(root.id, 0, false));
    EXPECT_FALSE(model_->isLevelSelected(123456, 0, false));
    root.row->setCheckState(2);
    EXPECT_EQ(model_->isLevelSelected(root.id, 0, false), !allowed);
    model_->setGroupSelection(0, nullptr);
}

TEST_F(SettingsGroupTreeTest, TickQueryAnswersForTopGroupsOnlyAndCountsPartlyTicked)
{
    auto tree = make(0);
    tree->refresh(nullptr, 1, false);
    const SubLevelNode* parent = nullptr;
    for (const auto& root : tree->roots())
        if (parent == nullptr && !root->children.empty())
            parent = root.get();
    ASSERT_NE(parent, nullptr);
    const SubLevelNode* deeper = nullptr;
    for (const auto& child : parent->children)
        if (deeper == nullptr && child->id < SettingsGroupTree::kOtherOffset)
            deeper = child.get();
    ASSERT_NE(deeper, nullptr);
    const struct {
        int32_t state;
        int expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}};
    for (const auto& c : cases) {
        parent->row->checkMarks()->setCurrentIndex(c.state);
        EXPECT_EQ(tree->isGroupTicked(parent->itemId()), c.expected) << "state " << c.state;
    }
    // A group that only a deeper node carries counts as not ticked, whatever its mark.
    deeper->row->checkMarks()->setCurrentIndex(2);
    EXPECT_EQ(tree->isGroupTicked(deeper->itemId()), 0);
    EXPECT_EQ(tree->isGroupTicked(123456), 0);
}

TEST_F(SettingsGroupTreeTest, UntickedSubGroupLeavesTheGroupsOwnSettingsIn)
{
    auto tree = make(1);
    tree->refresh(nullptr, 1, false);
    const SubLevelNode* group = nullptr;
    walkAll(*tree, [&](const SubLevelNode& n) {
        if (group == nullptr && n.groupNode != nullptr && n.children.size() > 1 && (n.item == nullptr || n.item->slotFlag(1, 0) != 0))
            group = &n;
    });
    ASSERT_NE(group, nullptr);
    const SubLevelNode* sub = nullptr;
    for (const auto& child : group->children)
        if (sub == nullptr && child.get() != group->groupNode)
            sub = child.get();
    ASSERT_NE(sub, nullptr);
    tree->toggleRowCheck(sub->row);
    ASSERT_EQ(sub->row->checkState(), 0);
    ASSERT_EQ(group->row->checkState(), 1) << "the group's mark is mixed";
    EXPECT_TRUE(tree->isExcluded(sub->id, true));
    EXPECT_FALSE(tree->isExcluded(group->id, true)) << "its own settings, asked folded, are in";
    EXPECT_TRUE(tree->isExcluded(group->id, false)) << "the group as a whole is not ticked";
    // With the remaining settings unticked too, they are out.
    tree->toggleRowCheck(group->groupNode->row);
    EXPECT_TRUE(tree->isExcluded(group->id, true));
}

TEST_F(SettingsGroupTreeTest, RemainingSettingsRowFollowsWhatThePresetSaysOfThem)
{
    auto tree = make(0);
    const SubLevelNode* group = nullptr;
    walkAll(*tree, [&](const SubLevelNode& n) {
        if (group == nullptr && n.groupNode != nullptr && n.parent == nullptr && (n.item == nullptr || n.item->slotFlag(0, 0) != 0))
            group = &n;
    });
    ASSERT_NE(group, nullptr);
    // Saved with a sub-group left out: the whole group is not in, its own settings are. A preset
    // that says nothing of them (-1) loads them with the group when the group is in: ticked and
    // locked, and the missing state is said on standard error.
    const std::string missing = std::string("Couldn't find sublevel ") + IdNameTable(group->groupNode->id) + "\n";
    const struct {
        int32_t whole, own;
        int32_t otherState;
    } cases[] = {{0, 1, 2}, {1, 1, 2}, {0, 0, 0}, {1, 0, 0}, {1, -1, 3}, {0, -1, 0}};
    for (const auto& c : cases) {
        PresetRecord record;
        walkAll(*tree, [&](const SubLevelNode& n) {
            if (&n != group->groupNode)
                record.setContentState(n.id, 1);
        });
        record.setContentState(group->id, c.whole);
        if (c.own >= 0)
            record.setContentState(group->groupNode->id, c.own);
        testing::internal::CaptureStderr();
        tree->refresh(&record, 1, false);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string which = std::to_string(c.whole) + "/" + std::to_string(c.own);
        EXPECT_EQ(group->groupNode->row->checkState(), c.otherState) << which;
        EXPECT_EQ(group->groupNode->row->checkMarks()->lockedTick, c.otherState == 3) << which;
        EXPECT_EQ(tree->isExcluded(group->id, true), c.otherState == 0) << which;
        EXPECT_EQ(said, c.own < 0 ? missing : std::string()) << which;
    }
}

// A group the preset has no state for is said by its name on standard error and counts as
// unknown; a group with a state is looked up in silence.
TEST_F(SettingsGroupTreeTest, AGroupThePresetHasNoStateForIsSaidByName)
{
    auto tree = make(0);
    PresetRecord record;
    walkAll(*tree, [&](const SubLevelNode& n) { record.setContentState(n.id, 1); });
    testing::internal::CaptureStderr();
    tree->refresh(&record, 0, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const SubLevelNode* io = tree->findNode(ID_SUBLEVEL_IO);
    ASSERT_NE(io, nullptr);
    PresetRecord without;
    walkAll(*tree, [&](const SubLevelNode& n) {
        if (n.id != ID_SUBLEVEL_IO)
            without.setContentState(n.id, 1);
    });
    testing::internal::CaptureStderr();
    tree->refresh(&without, 0, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Couldn't find sublevel ID_SUBLEVEL_IO\n");

    // Without a preset nothing is looked up: no group is said unknown and every mark is ticked.
    testing::internal::CaptureStderr();
    tree->refresh(nullptr, 0, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    walkAll(*tree, [](const SubLevelNode& n) { EXPECT_EQ(n.row->checkState(), 2) << n.id; });
}

// A group the preset says nothing of takes its parent's mark: none under an unticked parent,
// locked and mixed for a settings group of its own under a ticked one, the parent's tick for a
// plain heading. A top group the preset says nothing of is unticked, and so are its groups.
TEST_F(SettingsGroupTreeTest, AGroupThePresetSaysNothingOfFollowsItsParent)
{
    auto tree = make(0);
    SubLevelNode* global = tree->findNode(ID_SUBLEVEL_GLOBAL);
    SubLevelNode* skinning = tree->findNode(ID_SUBLEVEL_SKINNING);
    SubLevelNode* system = tree->findNode(ID_SUBLEVEL_SYSTEM);
    ASSERT_NE(global, nullptr);
    ASSERT_NE(skinning, nullptr);
    ASSERT_NE(system, nullptr);
    for (const auto* n : {global, skinning, system})
        ASSERT_TRUE(n->item != nullptr && n->item->slotFlag(0, 0) != 0) << n->id;
    const struct {
        int32_t parent;
        int32_t skinning, system;
    } cases[] = {{0, 0, 0}, {1, 3, 2}, {-1, 0, 0}};
    for (const auto& c : cases) {
        PresetRecord record;
        walkAll(*tree, [&](const SubLevelNode& n) {
            const std::set<int32_t> unsaid {ID_SUBLEVEL_GLOBAL, ID_SUBLEVEL_SKINNING, ID_SUBLEVEL_SIZES_SUPPORTLEGACY,
                                            ID_SUBLEVEL_SYSTEM};
            if (unsaid.count(n.itemId()) == 0)
                record.setContentState(n.id, 1);
        });
        if (c.parent >= 0)
            record.setContentState(ID_SUBLEVEL_GLOBAL, c.parent);
        testing::internal::CaptureStderr();
        tree->refresh(&record, 0, false);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(skinning->row->checkState(), c.skinning) << c.parent;
        EXPECT_EQ(system->row->checkState(), c.system) << c.parent;
    }
}

TEST_F(SettingsGroupTreeTest, OnlyAPartlyTickedGroupOpensAndAGroupThePresetLacksCannotBeTicked)
{
    constexpr uint32_t kDisabled = 16;
    auto tree = make(0);
    // A top group that may be ticked, with sub-groups that may be ticked too.
    SubLevelNode* group = nullptr;
    for (const auto& root : tree->roots()) {
        size_t open = 0;
        for (const auto& c : root->children)
            if (c.get() != root->groupNode && c->item != nullptr && c->item->slotFlag(0, 0) != 0)
                ++open;
        if (root->item != nullptr && root->item->slotFlag(0, 0) != 0 && open >= 2) {
            group = root.get();
            break;
        }
    }
    ASSERT_NE(group, nullptr);
    PresetRecord record;
    walkAll(*tree, [&](const SubLevelNode& n) { record.setContentState(n.id, 1); });
    tree->refresh(&record, 0, false);
    EXPECT_EQ(group->row->checkState(), 2);
    EXPECT_TRUE(group->row->isCollapsed()) << "a group wholly in stays closed";
    EXPECT_FALSE(group->row->hasState(kDisabled));

    // One sub-group left out: the group is partly in and opens on it; the left-out one is greyed.
    SubLevelNode* out = nullptr;
    for (const auto& c : group->children)
        if (c.get() != group->groupNode && c->item != nullptr && c->item->slotFlag(0, 0) != 0) {
            out = c.get();
            break;
        }
    ASSERT_NE(out, nullptr);
    walk(*out, [&](const SubLevelNode& n) { record.setContentState(n.id, 0); });
    tree->refresh(&record, 0, false);
    EXPECT_EQ(out->row->checkState(), 0);
    EXPECT_TRUE(out->row->hasState(kDisabled)) << "a group the preset lacks";
    ASSERT_EQ(group->row->checkState(), 1);
    EXPECT_FALSE(group->row->isCollapsed()) << "a partly ticked group opens";
    EXPECT_FALSE(group->row->hasState(kDisabled));
}

// Only settings groups have rows in view: a plain heading never (its settings go with its
// group's remaining-settings row), a top group only while something of it is ticked, a group
// below another whatever its mark. A group's remaining-settings row shows with the group's own.
TEST_F(SettingsGroupTreeTest, OnlyGroupsShowRowsAndATopGroupOnlyWithSomethingTicked)
{
    auto tree = make(0);
    SubLevelNode* top = tree->findNode(ID_SUBLEVEL_GLOBAL);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->groupNode, nullptr);
    const SubLevelNode* plain = nullptr;
    const SubLevelNode* sub = nullptr;
    walk(*top, [&](const SubLevelNode& n) {
        const auto* level = dynamic_cast<const SubLevelItem*>(n.item);
        if (level == nullptr || n.parent == nullptr)
            return;
        if (!level->isGroup() && plain == nullptr)
            plain = &n;
        if (level->isGroup() && sub == nullptr && n.item->slotFlag(0, 0) != 0)
            sub = &n;
    });
    ASSERT_NE(plain, nullptr) << "a plain heading below the configuration";
    ASSERT_NE(sub, nullptr) << "a settings group below the configuration";

    const struct {
        int32_t topState, subState;
        bool topShown, subShown;
    } cases[] = {
        {1, 1, true, true},
        {1, 0, true, true},   // a sub-group the preset lacks is greyed, not hidden
        {0, 0, false, true},  // nothing of the top group: its row goes, the rows below with it
    };
    for (const auto& c : cases) {
        PresetRecord record;
        walkAll(*tree, [&](const SubLevelNode& n) { record.setContentState(n.id, 1); });
        walk(*top, [&](const SubLevelNode& n) { record.setContentState(n.id, c.topState); });
        walk(*sub, [&](const SubLevelNode& n) { record.setContentState(n.id, c.subState); });
        testing::internal::CaptureStderr();
        tree->refresh(&record, 0, false);
        testing::internal::GetCapturedStderr();
        const std::string which = "top " + std::to_string(c.topState) + ", sub " + std::to_string(c.subState);
        EXPECT_EQ(!top->row->hidden(), c.topShown) << which;
        EXPECT_EQ(!top->groupNode->row->hidden(), c.topShown) << which << ": remaining settings";
        EXPECT_EQ(!sub->row->hidden(), c.subShown) << which;
        EXPECT_TRUE(plain->row->hidden()) << which << ": plain heading";
    }
}

// Every group has a row of its own, also where two groups of one level read alike (the presets
// page and the web interface's page are both "BUTTONS"): each row carries its own group, and
// each mark decides for its group alone.
TEST_F(SettingsGroupTreeTest, GroupsThatReadAlikeKeepARowEach)
{
    LaidOutGroups host;
    const auto level = [&](int32_t id) { return dynamic_cast<SubLevelItem*>(model_->itemById(id)); };
    host.groups = {{ID_SUBLEVEL_BUTTONS, level(ID_SUBLEVEL_BUTTONS), {}},
                   {ID_SUBLEVEL_BUTTONS_WEBINTERFACE, level(ID_SUBLEVEL_BUTTONS_WEBINTERFACE), {}}};
    GuiContext context {&regions_, &theme_, nullptr};
    SettingsGroupTree tree(context, &host, 1);
    tree.refresh(nullptr, 1, false);

    ASSERT_EQ(tree.roots().size(), 2u);
    ASSERT_EQ(tree.allRows().size(), 2u);
    TreeNode* first = tree.roots()[0]->row;
    TreeNode* second = tree.roots()[1]->row;
    ASSERT_NE(first, second);
    EXPECT_EQ(first->line().caption().text(), "BUTTONS");
    EXPECT_EQ(second->line().caption().text(), "BUTTONS");
    EXPECT_EQ(tree.rowValue(first), ID_SUBLEVEL_BUTTONS);
    EXPECT_EQ(tree.rowValue(second), ID_SUBLEVEL_BUTTONS_WEBINTERFACE);

    tree.toggleRowCheck(first);
    EXPECT_TRUE(tree.isExcluded(ID_SUBLEVEL_BUTTONS, false));
    EXPECT_FALSE(tree.isExcluded(ID_SUBLEVEL_BUTTONS_WEBINTERFACE, false));
}
