#include "params/SubLevelItem.h"

#include "params/ItemBinding.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"
#include "tests/params/FakeWidget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace {

std::set<int> marks(const SlotFlags& f)
{
    std::set<int> s;
    for (int i = 0; i < SlotFlags::kCount; ++i)
        if (f.get(i) != 0)
            s.insert(i);
    return s;
}

class SubLevelItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    LabelPair section{"ASIO"};

    std::unique_ptr<SubLevelItem> make(const char* title, int level = 2)
    {
        return std::make_unique<SubLevelItem>(&host, data.get(), 10187, level, title, section, ItemLabels("ASIO"));
    }
};

} // namespace

// Reads where the sub-level's own fields lie in the item, in declaration order: the group flag,
// the group's value (its title) right after it, the section record, the level and the two slot
// tables.
struct SubLevelItemRecord {
    static std::vector<std::uintptr_t> addresses(const SubLevelItem& s)
    {
        const auto at = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
        return {at(&s.isGroup_),      at(&s.groupTitle_),       at(&s.sectionRecord_),
                at(&s.nestingLevel_), at(&s.controlEnabledIn_), at(&s.controlChanged_)};
    }
};

TEST_F(SubLevelItemTest, LevelIsTheSubLevelsOwnFieldBetweenSectionRecordAndSlotTables)
{
    for (const int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        auto item = make(level == 1 ? nullptr : "ASIO", level);
        const std::vector<std::uintptr_t> a = SubLevelItemRecord::addresses(*item);
        for (std::size_t i = 1; i < a.size(); ++i)
            EXPECT_LT(a[i - 1], a[i]) << "field " << i;
        EXPECT_EQ(item->level(), level);
        // The plain item part is built without a level and keeps its start value.
        EXPECT_EQ(static_cast<const SettingsItem&>(*item).level(), 0);
    }
}

// The target is the level the constructor was given, for a group and for a plain heading.
TEST_F(SubLevelItemTest, TargetIdIsTheLevelGivenAtConstruction)
{
    struct Case {
        const char* title;
        int32_t level;
    };
    for (const Case c : {Case{"Repair", 0}, Case{nullptr, 1}, Case{"ASIO", 2}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(make(c.title, c.level)->targetId(), c.level);
    }
}

TEST_F(SubLevelItemTest, FreshItem)
{
    auto item = make("ASIO");
    EXPECT_EQ(item->widgetKind(), TYPE_SUBLEVEL);
    EXPECT_EQ(item->level(), 2);
    EXPECT_TRUE(item->isGroup());
    EXPECT_STREQ(item->groupTitle(), "ASIO");
    for (int slot = 0; slot < 31; ++slot) {
        EXPECT_TRUE(item->isHighlightedInSlot(slot));
        EXPECT_EQ(item->slotFlag(0, slot), 1);
        EXPECT_FALSE(item->takeControlChanged(slot));
    }
    EXPECT_TRUE(item->isAtDefault());
    EXPECT_FALSE(item->isStored());
    EXPECT_EQ(item->valueCount(), 0);

    auto plain = make(nullptr, 0);
    EXPECT_FALSE(plain->isGroup());
    EXPECT_EQ(plain->groupTitle(), nullptr);
}

TEST_F(SubLevelItemTest, KeepsItsOwnCopyOfTheSectionRecord)
{
    auto item = make("ASIO");
    section = LabelPair("Changed later");
    ASSERT_NE(item->groupLabels(), nullptr);
    EXPECT_STREQ(item->groupLabels()->displayText, "ASIO");
}

TEST_F(SubLevelItemTest, ControlChangeMarksFollowTheSlotRule)
{
    const struct {
        int slot;
        std::set<int> expected;
    } cases[] = {
        {1, {0, 1, 2, 30}}, {30, {30}}, {17, {17, 18, 30}}, {12, {11, 12, 30}}, {29, {29, 30}},
    };
    for (const auto& c : cases) {
        auto item = make("ASIO");
        item->markControlChanged(c.slot);
        EXPECT_EQ(marks(item->controlChanged()), c.expected) << c.slot;
    }
    auto all = make("ASIO");
    all->markControlChanged(-1);
    EXPECT_EQ(marks(all->controlChanged()).size(), 31u);
}

TEST_F(SubLevelItemTest, SlotMasksSetTheEditableFlagsAndMarkEachChange)
{
    auto item = make("ASIO");
    FakeWidget widget;
    ItemBinding binding(item.get(), &widget);
    int32_t views[31];
    int32_t active[31];
    for (int i = 0; i < 31; ++i) {
        views[i] = 1;
        active[i] = 1;
    }
    active[5] = 2; // lacks the mask bit
    item->applySlotFlags(0, 0, 1, views, active);
    EXPECT_FALSE(item->isHighlightedInSlot(5));
    EXPECT_EQ(item->slotFlag(0, 5), 0);
    EXPECT_EQ(marks(item->controlChanged()), (std::set<int>{5, 6, 30}));
    EXPECT_EQ(host.pending.size(), 1u);
    item->controlChanged().fill(0);
    item->applySlotFlags(0, 0, 1, views, active);
    EXPECT_TRUE(marks(item->controlChanged()).empty()) << "the same masks change nothing";
    EXPECT_TRUE(item->isHighlightedInSlot(-1));
}

// Its change marks are its own record: the item's take is the inherited one, which takes nothing.
TEST_F(SubLevelItemTest, ChangeMarksAreNotTakenThroughTheItem)
{
    auto item = make("ASIO");
    item->markControlChanged(5);
    EXPECT_FALSE(item->takeControlChanged(5));
    EXPECT_FALSE(item->takeControlChanged(30));
    EXPECT_EQ(marks(item->controlChanged()), (std::set<int>{5, 6, 30})) << "the marks stay set";
}
