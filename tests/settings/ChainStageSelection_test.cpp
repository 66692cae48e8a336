#include "settings/ChainStageSelection.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

std::vector<int32_t> setStages(const ChainStageValues& s)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < ChainStageValues::kStages; ++i)
        if (s.flags[static_cast<std::size_t>(i)])
            out.push_back(i);
    return out;
}

} // namespace

TEST(ChainStageSelection, OneStageAtATimeWithItsVariants)
{
    const struct {
        const char* what;
        std::vector<int32_t> set;
        int32_t previous;
        int32_t StageVariants::*selector;
        int32_t mode;
        int32_t storedStop;
        std::vector<int32_t> after;
        int32_t previousAfter;
        int32_t stop;
        bool changed;
    } cases[] = {
        {"the new choice wins", {5, 12}, 5, nullptr, 0, 5, {12}, 12, 12, true},
        {"the other way round", {5, 12}, 12, nullptr, 0, 12, {5}, 5, 5, true},
        {"a variant cannot be chosen", {5, 12, 20}, 99, nullptr, 0, 99, {12}, 12, 12, true},
        {"a single stage is left as it is", {7}, 7, nullptr, 0, 7, {7}, 7, 7, false},
        {"nothing chosen", {}, 7, nullptr, 0, 7, {}, 99, 99, true},
        {"nothing chosen, nothing to tell", {}, 99, nullptr, 0, 99, {}, 99, 99, false},
        {"stage 15 picks its variant by mode word 4", {15}, 15, &StageVariants::variant15, 3, 99, {15, 37}, 15, 37, true},
        {"stage 46 has no variant for mode 0", {46}, 46, &StageVariants::variant46, 0, 99, {46}, 46, 99, false},
        {"stage 35 counts itself", {35}, 35, &StageVariants::variant35, 1, 99, {35, 45}, 35, 35, true},
        {"variants of a stage that is off are cleared", {12, 37}, 12, nullptr, 0, 12, {12}, 12, 12, false},
        {"a variant of stage 35 is not counted", {12, 45}, 12, nullptr, 0, 12, {12}, 12, 12, false},
        {"a variant of stage 35 does not take the choice", {10, 36}, 10, nullptr, 0, 10, {10}, 10, 10, false},
        {"stage 35 wins with its variant beside another stage", {12, 35, 45}, 12, &StageVariants::variant35, 1, 12, {35, 45}, 35, 35, true},
    };
    for (const auto& c : cases) {
        ChainStageValues s;
        for (int32_t stage : c.set)
            s.flags[static_cast<std::size_t>(stage)] = true;
        s.previousChoice = c.previous;
        s.stopStage = c.storedStop;
        StageVariants selectors;
        if (c.selector != nullptr)
            selectors.*c.selector = c.mode;
        EXPECT_EQ(ChainStageSelection::apply(s, selectors), c.changed) << c.what;
        EXPECT_EQ(setStages(s), c.after) << c.what;
        EXPECT_EQ(s.previousChoice, c.previousAfter) << c.what;
        EXPECT_EQ(s.stopStage, c.stop) << c.what;
    }
}

TEST(ChainStageSelection, WhichStagesCanBeChosen)
{
    for (int32_t stage : {0, 5, 12, 15, 35, 46, 57, 63})
        EXPECT_TRUE(ChainStageSelection::isSelectable(stage)) << stage;
    for (int32_t stage : {-1, 16, 20, 36, 37, 45, 47, 53, 54, 62, 64})
        EXPECT_FALSE(ChainStageSelection::isSelectable(stage)) << stage;
}
