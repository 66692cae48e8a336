#include "engine/framework/OutputSourceOverride.h"

#include <gtest/gtest.h>

namespace {

TEST(OutputSourceOverride, TargetsMapToTheNormalFeedsSource)
{
    struct Case {
        int32_t target, source;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 0}, Case{3, 2}, Case{4, 2}, Case{5, 2}, Case{6, 2},
                          Case{7, 1}, Case{-1, 1}}) {
        OutputSourceOverride o;
        o.switchOn = true;
        o.target = c.target;
        o.update();
        EXPECT_TRUE(o.engaged());
        EXPECT_EQ(o.normalSource(), c.source) << c.target;
    }
}

TEST(OutputSourceOverride, SwitchingItOffBringsTheProcessedSignalBack)
{
    OutputSourceOverride o;
    o.update();
    EXPECT_EQ(o.normalSource(), OutputSourceOverride::kSourceProcessed);
    o.switchOn = true;
    o.target = OutputSourceOverride::kSilence;
    o.update();
    EXPECT_EQ(o.normalSource(), OutputSourceOverride::kSourceSilence);
    o.switchOn = false;
    o.update();
    EXPECT_FALSE(o.engaged());
    EXPECT_EQ(o.normalSource(), OutputSourceOverride::kSourceProcessed);
    EXPECT_EQ(o.choice(), OutputSourceOverride::kSilence) << "the last choice is kept for the next time";
    o.switchOn = true;
    o.target = OutputSourceOverride::kUnprocessedInput;
    o.update();
    EXPECT_EQ(o.normalSource(), OutputSourceOverride::kSourceDry);
}

} // namespace
