#include "engine/framework/FrameworkB.h"
#include "engine/instance/BlockPlan.h"

#include <gtest/gtest.h>

namespace {

BlockPlan::Inputs at(float rate, bool highRatePath = false, int32_t order = 12, float quality = 1.0f)
{
    BlockPlan::Inputs in;
    in.rate = rate;
    in.highRatePath = highRatePath;
    in.order = order;
    in.quality = quality;
    return in;
}

} // namespace

TEST(BlockPlan, RatesFollowTheInputRate)
{
    struct Case {
        float rate;
        bool highRatePath;
        int32_t raise;
        int32_t divisor;
        float processing;
        int32_t multiplier;
    };
    const Case cases[] = {
        {44100.0f, false, 1, 1, 44100.0f, 1},  {48000.0f, false, 1, 1, 48000.0f, 1},
        {62999.0f, false, 1, 1, 62999.0f, 1},  {63000.0f, false, 1, 2, 31500.0f, 2},
        {126000.0f, false, 1, 4, 31500.0f, 4}, {44100.0f, true, 4, 1, 44100.0f, 4},
        {48000.0f, true, 4, 1, 48000.0f, 4},   {96000.0f, true, 2, 2, 48000.0f, 4},
        {192000.0f, true, 1, 4, 48000.0f, 4},  {29000.0f, true, 1, 1, 29000.0f, 1},
    };
    for (const Case& c : cases) {
        BlockPlan plan;
        BlockPlan::RatePlan rates;
        plan.prepare(at(c.rate, c.highRatePath), rates);
        EXPECT_EQ(plan.rateRaise, c.raise) << c.rate << " " << c.highRatePath;
        EXPECT_EQ(plan.rateDivisor, c.divisor) << c.rate;
        EXPECT_FLOAT_EQ(plan.processingRate, c.processing) << c.rate;
        EXPECT_EQ(plan.rateMultiplier, c.multiplier) << c.rate << " " << c.highRatePath;
        EXPECT_FLOAT_EQ(plan.scaledRate, c.multiplier * c.processing) << c.rate;
    }
}

TEST(BlockPlan, WorkedExampleAt48kWithTheHighRatePath)
{
    BlockPlan plan;
    BlockPlan::RatePlan rates;
    plan.prepare(at(48000.0f, true, 11, 1.0f), rates);
    EXPECT_FLOAT_EQ(plan.raisedRate, 192000.0f);
    EXPECT_EQ(plan.baseBlock, 2048);
    EXPECT_EQ(plan.auxBlock, 2048);
    EXPECT_EQ(plan.auxOverlap, 1024);
    EXPECT_EQ(plan.baseOverlap, 1024);
    EXPECT_EQ(plan.baseHop, 1024);
    EXPECT_TRUE(plan.noRateReduction);
}

TEST(BlockPlan, ReducedRateSearchAndOverlapPlan)
{
    BlockPlan::Inputs in = at(48000.0f, false, 11);
    in.reducedRateEnabled = true;
    in.reducedRateAutoTarget = false;
    in.reducedRateTarget = 16000;
    BlockPlan plan;
    BlockPlan::RatePlan rates;
    plan.prepare(in, rates);
    EXPECT_FLOAT_EQ(plan.reducedRate, 32000.0f);
    EXPECT_EQ(plan.baseBlock, 3072);
    EXPECT_EQ(plan.auxBlock, 2048);
    EXPECT_FALSE(plan.noRateReduction);
    // The base overlap maps the aux overlap onto whole frames at the processing rate.
    EXPECT_EQ(plan.baseOverlap * plan.auxBlock, plan.auxOverlap * plan.baseBlock);

    // 75 % overlap at quality 1.5.
    BlockPlan wide;
    BlockPlan::RatePlan wideRates;
    wide.prepare(at(48000.0f, false, 12, 1.5f), wideRates);
    EXPECT_EQ(wide.auxOverlap, 3072);
    EXPECT_EQ(wide.baseHop, 1024);

    // A search that finds nothing ends at the processing rate.
    int32_t base = 0;
    EXPECT_FLOAT_EQ(BlockPlan::searchReducedRate(11, 48000.0f, 47990.0f, true, base), 48000.0f);
    EXPECT_EQ(base, 2048);
}

TEST(BlockPlan, ARepeatedPlanIsNoChangeAndEachFurtherSlotAddsTwoHops)
{
    BlockPlan plan;
    BlockPlan::RatePlan rates;
    EXPECT_TRUE(plan.prepare(at(48000.0f), rates));
    EXPECT_FALSE(plan.prepare(at(48000.0f), rates));
    EXPECT_TRUE(plan.prepare(at(44100.0f), rates));

    BlockPlan::Inputs in = at(96000.0f);
    for (int32_t slots : {0, 1, 3}) {
        in.chainSlots = slots;
        BlockPlan p;
        BlockPlan::RatePlan rates;
        p.prepare(in, rates);
        const int32_t block = (2 * p.baseBlock) * p.rateDivisor;
        EXPECT_EQ(p.blockLatency, block);
        EXPECT_EQ(p.totalLatency, block + 2 * p.baseHop * std::max(slots - 1, 0) * p.rateDivisor) << slots;
    }
}

// The short-block stage's delay counts while the stage runs below the planned order 11, the
// long-block stage's (twice) from order 12 on, the delay stage's (twice) at every order.
TEST(BlockPlan, StageDelaysCountByThePlannedOrder)
{
    const struct {
        int32_t order;
        bool stage15;
        int32_t longBlock;
        int32_t delayStage;
        int32_t added;
    } cases[] = {
        {10, true, 0, 0, 32},  {11, true, 0, 0, 0},   {10, false, 0, 0, 0}, {11, false, 100, 0, 0},
        {12, false, 100, 0, 200}, {13, true, 100, 0, 200}, {11, false, 0, 50, 100}, {10, true, 100, 50, 132},
    };
    for (const auto& c : cases) {
        BlockPlan::Inputs in = at(48000.0f, false, c.order);
        BlockPlan without;
        BlockPlan::RatePlan rates;
        without.prepare(in, rates);
        in.stage15 = c.stage15;
        in.stageDelay = 32;
        in.longBlockDelay = c.longBlock;
        in.delayStageDelay = c.delayStage;
        BlockPlan with;
        BlockPlan::RatePlan withRates;
        with.prepare(in, withRates);
        EXPECT_EQ(with.latencySamples - without.latencySamples, c.added) << c.order << c.stage15 << c.longBlock;
        EXPECT_EQ(with.totalLatency - without.totalLatency, c.added);
    }
}

// A hop's samples count every channel, at the processing rate and (times the divisor) at the
// input rate; the second copies of the overlaps and of the block latency equal the first.
TEST(BlockPlan, HopSamplesCountTheChannelsAndTheDivisor)
{
    const struct {
        float rate;
        int32_t channels;
        bool reduced;
        int32_t hopSamples;
        int32_t hopInputSamples;
    } cases[] = {
        {48000.0f, 2, false, 2048, 2048}, {48000.0f, 1, false, 1024, 1024}, {96000.0f, 2, false, 2048, 4096},
        {48000.0f, 2, true, 3072, 3072},  {96000.0f, 1, true, 1536, 3072},
    };
    for (const auto& c : cases) {
        BlockPlan::Inputs in = at(c.rate, false, 11);
        in.channels = c.channels;
        in.reducedRateEnabled = c.reduced;
        in.reducedRateAutoTarget = false;
        in.reducedRateTarget = 16000;
        BlockPlan plan;
        BlockPlan::RatePlan rates;
        plan.prepare(in, rates);
        EXPECT_EQ(plan.hopSamples, c.hopSamples) << c.rate << " " << c.channels << " " << c.reduced;
        EXPECT_EQ(plan.hopInputSamples, c.hopInputSamples) << c.rate << " " << c.channels << " " << c.reduced;
        EXPECT_EQ(plan.auxOverlap2, plan.auxOverlap);
        EXPECT_EQ(plan.baseOverlap2, plan.baseOverlap);
        EXPECT_EQ(plan.latencySamplesCopy, plan.latencySamples);
    }
}

TEST(BlockPlan, ConfigurationsFitFrameworkBAtEveryRate)
{
    for (float rate : {32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f}) {
        for (int32_t order : {9, 11, 12, 13}) {
            BlockPlan plan;
            BlockPlan::RatePlan rates;
            BlockPlan::Inputs in = at(rate, false, order);
            plan.prepare(in, rates);
            const BlockConfiguration c = plan.configuration();
            EXPECT_TRUE(c.fits(FrameworkB::kShape.ringFrames)) << rate << " order " << order;
            EXPECT_EQ(c.inputHop(), plan.inputHop());
            EXPECT_EQ(c.decimation, plan.rateDivisor);
            EXPECT_FLOAT_EQ(c.inputRate, rate);
        }
    }
}
