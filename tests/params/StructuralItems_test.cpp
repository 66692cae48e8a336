// BeginItem, RuleItem, BreakItem and CopyItem: the items that give the item list its shape.

#include "params/BeginItem.h"
#include "params/BreakItem.h"
#include "params/CopyItem.h"
#include "params/ItemBinding.h"
#include "params/RuleItem.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"
#include "tests/params/FakeWidget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class StructuralItemsTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
};

} // namespace

TEST_F(StructuralItemsTest, LabelTextsOfTheStructuralItems)
{
    BeginItem begin(&host, data.get(), 10000, "---AUDIO START---");
    RuleItem rule(&host, data.get(), 10001, "RDS data", true, 1, -1, -1);
    BreakItem brk(&host, data.get(), false, false, nullptr);

    EXPECT_EQ(begin.widgetKind(), TYPE_BEGIN);
    EXPECT_STREQ(begin.labelText(0, 0), "---AUDIO START---");
    EXPECT_EQ(begin.labelText(0, 1), nullptr);

    EXPECT_EQ(rule.widgetKind(), TYPE_HR);
    EXPECT_STREQ(rule.labelText(4, 0), "RDS data|");
    EXPECT_STREQ(rule.valuePart(4, 0), "");
    EXPECT_TRUE(rule.isAtDefault());
    EXPECT_TRUE(rule.ruleFlag());
    EXPECT_EQ(rule.level(), 1);
    EXPECT_EQ(rule.first(), -1);
    EXPECT_EQ(rule.second(), -1);

    EXPECT_EQ(brk.id(), -1);
    EXPECT_EQ(brk.widgetKind(), TYPE_BR);
    EXPECT_EQ(brk.sourceLabelCount(), 1);
    EXPECT_STREQ(brk.sourceLabel(0), "|");
    for (int slot = 0; slot < 31; ++slot)
        EXPECT_STREQ(brk.labelText(slot, 0), "");
    EXPECT_EQ(brk.labelText(0, 1), nullptr);
}

// Reads where the heading's own fields lie in the item, in declaration order.
struct RuleItemRecord {
    static std::vector<std::uintptr_t> addresses(const RuleItem& r)
    {
        const auto at = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
        return {at(&r.ruleFlag_), at(&r.headingLevel_), at(&r.first_), at(&r.second_)};
    }
};

// A heading keeps the flag and the three numbers it was built with in its own record, in that
// order; the plain item part's level stays at its start value.
TEST_F(StructuralItemsTest, AHeadingKeepsItsFlagLevelAndNumbersInItsOwnRecord)
{
    for (const int level : {1, 2, 5}) {
        SCOPED_TRACE(level);
        RuleItem rule(&host, data.get(), 10081, "Levels", true, level, -1, -1);
        const std::vector<std::uintptr_t> a = RuleItemRecord::addresses(rule);
        for (std::size_t i = 1; i < a.size(); ++i)
            EXPECT_LT(a[i - 1], a[i]) << "field " << i;
        EXPECT_EQ(rule.level(), level);
        EXPECT_EQ(static_cast<const SettingsItem&>(rule).level(), 0);
    }
}

TEST_F(StructuralItemsTest, CopyItemTakesItsLayoutValuesAndStartsActiveWithoutMarks)
{
    CopyItem zero(&host, data.get(), -1, 0, 0, 0, 0, 0);
    EXPECT_EQ(zero.widgetKind(), TYPE_COPY);
    EXPECT_EQ(zero.displayWidth(), 0);
    EXPECT_EQ(zero.displayHeight(), 0);
    EXPECT_TRUE(zero.active());
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(zero.slotFlags().get(i), 1);
        EXPECT_EQ(zero.marks().get(i), 0);
    }

    CopyItem some(&host, data.get(), 500, 1, 2, 85, 60, 9);
    EXPECT_EQ(some.layoutFlag(0), 1);
    EXPECT_EQ(some.layoutFlag(1), 2);
    EXPECT_EQ(some.displayWidth(), 85);
    EXPECT_EQ(some.displayHeight(), 60);
    EXPECT_EQ(some.layoutValue(), 0);
    EXPECT_EQ(some.fourthLayoutNumber(), 9);
}

TEST_F(StructuralItemsTest, CopyItemKeepsItsOwnPerSlotState)
{
    CopyItem copy(&host, data.get(), -1, 0, 0, 0, 0, 0);
    FakeWidget w;
    ItemBinding b(&copy, &w);
    int32_t view[31], active[31];
    for (int i = 0; i < 31; ++i) {
        view[i] = 4;
        active[i] = i == 9 ? 0 : 4;
    }
    copy.applySlotFlags(0, 0, 4, view, active);
    EXPECT_FALSE(copy.isHighlightedInSlot(9));
    EXPECT_TRUE(copy.isHighlightedInSlot(-1));
    EXPECT_TRUE(copy.takeControlChanged(9));
    EXPECT_TRUE(copy.takeControlChanged(10));
    EXPECT_TRUE(copy.takeControlChanged(30));
    EXPECT_FALSE(copy.takeControlChanged(9));
    EXPECT_EQ(host.pending.size(), 1u);

    copy.setOverrideEditable(false); // blocked by the GUI override, as a button is
    EXPECT_FALSE(copy.isHighlightedInSlot(-1));
    EXPECT_FALSE(copy.isHighlightedInSlot(10));
    copy.setOverrideEditable(true);
    EXPECT_TRUE(copy.isHighlightedInSlot(10));
    // Each of the two told every display slot of the input state's change.
    EXPECT_TRUE(copy.takeControlChanged(0));
    EXPECT_TRUE(copy.takeControlChanged(30));

    copy.setHighlighted(false); // marks slot 30 only
    EXPECT_FALSE(copy.isHighlightedInSlot(-1));
    EXPECT_FALSE(copy.takeControlChanged(0));
    EXPECT_TRUE(copy.takeControlChanged(30));
}
