#include "engine/framework/ChainStageControl.h"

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
    for (auto& enabled : stageEnabled)
        enabled.store(false, r);
    stageLimit.store(99, r);
    chosenStage.store(99, r);
    limitActive.store(true, r);
    stage27Variant.store(0, r);
    stage30Variant.store(0, r);
    stage46Variant.store(0, r);
    stage57Variant.store(0, r);
    stage15Variant.store(4, r);
    stage35Variant.store(3, r);
}

ChainStageControl::Resolved ChainStageControl::resolveStage(int32_t element, bool limitOn) const
{
    constexpr auto r = std::memory_order_relaxed;
    int32_t resolved = element;
    switch (element) {
    case 15: resolved = pick(kVariants15, stage15Variant.load(r), element); break;
    case 27: resolved = pick(kVariants27, stage27Variant.load(r), element); break;
    case 30: resolved = pick(kVariants30, stage30Variant.load(r), element); break;
    case 32: resolved = pick(kVariants32, stage30Variant.load(r), element); break;
    case 35: resolved = pick(kVariants35, stage35Variant.load(r), element); break;
    case 46: resolved = pick(kVariants46, stage46Variant.load(r), element); break;
    case 57: resolved = pick(kVariants57, stage57Variant.load(r), element); break;
    default: break;
    }
    Resolved result;
    result.element = resolved;
    result.runs = !(limitOn && resolved > stageLimit.load(r));
    return result;
}
