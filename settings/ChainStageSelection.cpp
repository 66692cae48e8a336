#include "settings/ChainStageSelection.h"

#include <array>

namespace ChainStageSelection {
namespace {

// A generic stage, the selector that picks its variant, and the variant for each selector value
// (-1: none for that value).
struct GenericStage {
    int32_t stage;
    int32_t StageVariants::*selector;
    std::array<int32_t, 6> variants;
};

constexpr GenericStage kGenerics[] = {
    {.stage = 15, .selector = &StageVariants::variant15, .variants = {16, 20, 29, 37, 42, 50}},
    {.stage = 27, .selector = &StageVariants::variant27, .variants = {28, 41, -1, -1, -1, -1}},
    {.stage = 30, .selector = &StageVariants::variant30, .variants = {31, 43, 51, -1, -1, -1}},
    {.stage = 32, .selector = &StageVariants::variant30, .variants = {33, 44, 52, -1, -1, -1}},
    {.stage = 35, .selector = &StageVariants::variant35, .variants = {36, 45, 53, -1, -1, -1}},
    {.stage = 46, .selector = &StageVariants::variant46, .variants = {-1, 47, 54, -1, -1, -1}},
    {.stage = 57, .selector = &StageVariants::variant57, .variants = {62, 58, -1, -1, -1, -1}},
};

// Variant stages, which are never counted or chosen themselves: their switches follow their
// generic stage. The presets page's description of this rule lets the variants of stage 35 (36,
// 45, 53) be chosen, while the stage-selection pass and the stage-control record count only
// generic stages and name the chosen stage a generic one; we follow the latter, as it mends a
// lost selection: a chosen 36, 45 or 53 cleared every other stage and was then cleared itself
// by its derivation from stage 35 (off), leaving no stage on and a chosen stage that is not.
constexpr int32_t kUnselectable[] = {16, 20, 28, 29, 31, 33, 36, 37, 41, 42, 43, 44,
                                     45, 47, 50, 51, 52, 53, 54, 58, 62};

// The stop stage is the lowest switched-on stage where the generic stages 15, 27, 30, 32, 46 and
// 57 are not looked at (their variants are, being the numbers the chain's stage query compares
// with the limit) and stage 35 is looked at like any other; 99 when none is looked at. The
// presets page's segment of the page-state pass gives this rule for the stop stage.
constexpr int32_t kNotStopStages[] = {15, 27, 30, 32, 46, 57};

template <std::size_t N>
bool contains(const int32_t (&list)[N], int32_t stage)
{
    for (int32_t s : list)
        if (s == stage)
            return true;
    return false;
}

} // namespace

bool isSelectable(int32_t stage)
{
    return stage >= 0 && stage < ChainStageValues::kStages && !contains(kUnselectable, stage);
}

bool apply(ChainStageValues& s, const StageVariants& selectors)
{
    bool changed = false;
    int32_t candidate = ChainStageValues::kNone;
    int count = 0;
    for (int32_t stage = 0; stage < ChainStageValues::kStages; ++stage) {
        if (!isSelectable(stage) || !s.flags[static_cast<std::size_t>(stage)])
            continue;
        ++count;
        if (candidate == ChainStageValues::kNone || stage != s.previousChoice)
            candidate = stage;
    }
    s.previousChoice = candidate;
    if (candidate != ChainStageValues::kNone && count >= 2) {
        s.flags.fill(false);
        s.flags[static_cast<std::size_t>(candidate)] = true;
        changed = true;
    }
    for (const GenericStage& g : kGenerics) {
        const bool on = s.flags[static_cast<std::size_t>(g.stage)];
        const int32_t mode = selectors.*g.selector;
        for (std::size_t i = 0; i < g.variants.size(); ++i)
            if (g.variants[i] >= 0)
                s.flags[static_cast<std::size_t>(g.variants[i])] = on && mode == static_cast<int32_t>(i);
    }
    int32_t stop = ChainStageValues::kNone;
    for (int32_t stage = 0; stage < ChainStageValues::kStages; ++stage) {
        if (s.flags[static_cast<std::size_t>(stage)] && !contains(kNotStopStages, stage)) {
            stop = stage;
            break;
        }
    }
    if (stop != s.stopStage) {
        s.stopStage = stop;
        changed = true;
    }
    return changed;
}

} // namespace ChainStageSelection
