#pragma once

#include <cstdint>

// The chain's stage selection, one per instance (held by processing setup B and reached by both
// frameworks' chain bodies through their chain context): which variant of a chain element the
// current modes select, and whether an element runs under the optional stage limit. The settings
// side keeps the element flags and derives the limit from them; framework B's chain step copies
// its chain context's limit switch into stageLimitActive at the start of every block.
class ChainStageControl {
public:
    static constexpr int kElements = 64;

    // What resolveStage answers: whether the element runs, and the element number it resolved to
    // (only for the comparison with the limit).
    struct Resolved {
        bool runs = true;
        int32_t element = 0;
    };

    // Replaces element by the variant its selector picks (15, 27, 30, 32, 35, 46 and 57 have
    // variants; any other element, or a selector value without a variant, keeps its number) and
    // says whether it runs: not while the limit is active and the resolved number lies above it.
    Resolved resolveStage(int32_t element) const;

    bool elementFlags[kElements] = {};
    int32_t stageLimit = 99;
    bool stageLimitActive = true;
    int32_t variant27 = 0;
    int32_t variant30 = 0;  // elements 30 and 32
    int32_t variant46 = 0;
    int32_t variant57 = 0;
    int32_t variant15 = 4;
    int32_t variant35 = 3;
};
