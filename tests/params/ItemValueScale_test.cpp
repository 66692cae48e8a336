#include "params/ItemValueScale.h"

#include "params/StateWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A scale whose step count the test sets; it counts how often the step sizes are computed.
class CountingScale : public ItemValueScale {
public:
    float count = 100.0f;
    int computed = 0;
    CountingScale() : ItemValueScale(nullptr) {}
    float normalizedValue(int) override { return 0.0f; }
    bool isCurrent(int) override { return true; }
    float stepCount() override { return count; }
    bool setFromNormalized(float) override { return false; }
    void stepSizes(int32_t& s, int32_t& m, int32_t& l) override
    {
        ++computed;
        s = std::isnan(count) ? 0 : static_cast<int32_t>(count) / 10;
        m = 2;
        l = 3;
    }
};

// A scale that keeps the default step sizes.
class PlainScale : public ItemValueScale {
public:
    PlainScale() : ItemValueScale(nullptr) {}
    float normalizedValue(int) override { return 0.0f; }
    bool isCurrent(int) override { return true; }
    float stepCount() override { return 7.0f; }
    bool setFromNormalized(float) override { return false; }
};

} // namespace

TEST(ItemValueScale, FreshScaleHasDefaultStepsUntilItsFirstRefresh)
{
    CountingScale scale;
    EXPECT_EQ(scale.cachedStepSpan(), -1.0f);
    EXPECT_EQ(scale.stepSmall(), 1);
    EXPECT_EQ(scale.stepMedium(), 1);
    EXPECT_EQ(scale.stepLarge(), 10);
    scale.refreshSteps();
    EXPECT_EQ(scale.computed, 1);
    EXPECT_EQ(scale.stepSmall(), 10);
    EXPECT_EQ(scale.cachedStepSpan(), 100.0f);
}

TEST(ItemValueScale, RefreshRecomputesOnlyWhenTheStepCountChanged)
{
    CountingScale scale;
    scale.refreshSteps();
    scale.refreshSteps();
    EXPECT_EQ(scale.computed, 1);
    scale.count = 200.0f;
    scale.refreshSteps();
    EXPECT_EQ(scale.computed, 2);
    EXPECT_EQ(scale.stepSmall(), 20);
    // A count that is not a number never equals the cached one.
    scale.count = std::nanf("");
    scale.refreshSteps();
    scale.refreshSteps();
    EXPECT_EQ(scale.computed, 4);
}

TEST(ItemValueScale, BaseExportIsTheThreeStepSizes)
{
    CountingScale scale;
    std::vector<uint16_t> words(4, 0xEEEE);
    StateWords out(words.data(), words.size());
    scale.exportState(out);
    EXPECT_EQ(out.index(), 3);
    EXPECT_EQ(words, (std::vector<uint16_t>{10, 2, 3, 0xEEEE}));

    PlainScale plain;
    StateWords again(words.data(), words.size());
    plain.exportState(again);
    EXPECT_EQ(words, (std::vector<uint16_t>{1, 1, 10, 0xEEEE}));
    EXPECT_EQ(plain.cachedStepSpan(), 7.0f);
}
