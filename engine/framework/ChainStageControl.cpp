#include "engine/framework/ChainStageControl.h"

#include "settings/ChainStageSelection.h"

namespace {

// Variant numbers by selector value; 0 marks "no variant, keep the number".
constexpr int32_t kVariants15[] = {16, 20, 29, 37, 42, 50};
constexpr int32_t kVariants27[] = {28, 41};
constexpr int32_t kVariants30[] = {31, 43, 51};
constexpr int32_t kVariants32[] = {33, 44, 52};
constexpr int32_t kVariants35[] = {36, 45, 53};
constexpr int32_t kVariants46[] = {0, 47, 54};
constexpr int32_t kVariants57[] = {62, 58};

template <int N>
int32_t pick(const int32_t (&table)[N], int32_t selector, int32_t element)
{
    if (selector < 0 || selector >= N || table[selector] == 0)
        return element;
    return table[selector];
}

} // namespace

void ChainStageControl::reset()
{
    constexpr auto r = std::memory_order_relaxed;
    for (auto& enabled : elementFlags)
        enabled.store(false, r);
    stageLimitActive.store(true, r);
    // The selectors' start values are those the settings side assumes without a processor.
    const StageVariants start;
    variant27.store(start.variant27, r);
    variant30.store(start.variant30, r);
    variant46.store(start.variant46, r);
    variant57.store(start.variant57, r);
    variant15.store(start.variant15, r);
    variant35.store(start.variant35, r);
    stageLimit.store(99, r);
    chosenStage.store(99, r);
}

ChainStageControl::Resolved ChainStageControl::resolveStage(int32_t element, bool limitOn) const
{
    constexpr auto r = std::memory_order_relaxed;
    int32_t resolved = element;
    switch (element) {
    case 15: resolved = pick(kVariants15, variant15.load(r), element); break;
    case 27: resolved = pick(kVariants27, variant27.load(r), element); break;
    case 30: resolved = pick(kVariants30, variant30.load(r), element); break;
    case 32: resolved = pick(kVariants32, variant30.load(r), element); break;
    case 35: resolved = pick(kVariants35, variant35.load(r), element); break;
    case 46: resolved = pick(kVariants46, variant46.load(r), element); break;
    case 57: resolved = pick(kVariants57, variant57.load(r), element); break;
    default: break;
    }
    Resolved result;
    result.element = resolved;
    result.runs = !(limitOn && resolved > stageLimit.load(r));
    return result;
}
