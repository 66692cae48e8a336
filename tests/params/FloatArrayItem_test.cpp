#include "params/FloatArrayItem.h"

#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class FloatArrayItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    FloatArrayItem item{&host, data.get(), 565, TYPE_PEQ, SettingsKey(), LabelPair(), LabelPair(), ItemLabels("EQ|")};
};

} // namespace

TEST_F(FloatArrayItemTest, ChangedPointCountsAndNotifies)
{
    item.valueMarks().fill(0);
    EXPECT_TRUE(item.setPoint(3, 1.5f, true, true));
    EXPECT_EQ(item.table().values[3], 1.5f);
    EXPECT_EQ(item.table().changeCount, 1);
    EXPECT_EQ(item.valueMarks().get(0), 1);
    EXPECT_EQ(item.valueMarks().get(30), 1);
    EXPECT_TRUE(host.parsetPending);
    EXPECT_FALSE(item.setPoint(3, 1.5f, true, true)) << "the same value";
    EXPECT_EQ(item.table().changeCount, 1);
}

TEST_F(FloatArrayItemTest, WithoutNotifyOnlyTheTableChanges)
{
    item.valueMarks().fill(0);
    EXPECT_TRUE(item.setPoint(0, 2.0f, false, true));
    EXPECT_EQ(item.table().changeCount, 1);
    EXPECT_EQ(item.valueMarks().get(0), 0);
    EXPECT_FALSE(host.parsetPending);
    EXPECT_TRUE(item.setPoint(1, 2.0f, true, false));
    EXPECT_FALSE(host.parsetPending) << "the request stays as it was without requestUpdate";
}

TEST_F(FloatArrayItemTest, NanIsAlwaysAChangeAndIndexesOutsideTheTableAreRefused)
{
    EXPECT_TRUE(item.setPoint(7, std::nanf(""), false, false));
    EXPECT_TRUE(item.setPoint(7, std::nanf(""), false, false));
    EXPECT_TRUE(item.setPoint(7, 0.0f, false, false));
    EXPECT_EQ(item.table().changeCount, 3);
    EXPECT_FALSE(item.setPoint(-1, 1.0f, true, true));
    EXPECT_FALSE(item.setPoint(256, 1.0f, true, true));
    EXPECT_TRUE(item.setPoint(255, 1.0f, false, false));
    EXPECT_EQ(item.current(), &item.table());
    EXPECT_TRUE(item.kindMatches());
}
