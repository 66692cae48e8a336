#pragma once

#include <atomic>
#include <cstdint>

// The chain's stage selection, one per instance (held by processing setup B and reached by both
// frameworks' chain bodies through their chain context): which variant of a chain element the
// current modes select, and whether an element runs under the optional stage limit. The settings
// side keeps the element flags and derives the limit from them; framework B's chain step copies
// its chain context's limit switch into limitActive at the start of every block.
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

    // The limit switch as the chain threads see it: every chain thread of the instance stores it
    // at the start of its block while others resolve stages, so both go through atomic access.
    void setLimitActive(bool active) { std::atomic_ref<bool>(limitActive).store(active, std::memory_order_relaxed); }
    bool limitIsActive() const
    {
        return std::atomic_ref<bool>(const_cast<bool&>(limitActive)).load(std::memory_order_relaxed);
    }

    // One switch per chain stage; the settings side keeps at most one generic stage on and
    // derives the variant stages' switches.
    bool stageEnabled[kElements] = {};
    // While limitActive, a stage numbered above stageLimit does not run (99: no limit).
    int32_t stageLimit = 99;
    // The generic stage the settings side left on (99: none).
    int32_t chosenStage = 99;
    bool limitActive = true;
    int32_t stage27Variant = 0;
    int32_t stage30Variant = 0;  // stages 30 and 32
    int32_t stage46Variant = 0;
    int32_t stage57Variant = 0;
    int32_t stage15Variant = 4;
    int32_t stage35Variant = 3;
};
