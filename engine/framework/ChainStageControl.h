#pragma once

#include <atomic>
#include <cstdint>

// The chain's stage selection, one per instance (held by processing setup B and reached by both
// frameworks' chain bodies through their chain context): which variant of a chain element the
// current selectors pick, and whether an element runs under the optional stage limit. The
// settings side keeps the element flags and derives the limit from them, taking the variant
// stages' flags from the selectors held here; the limit is in force in the blocks for which Hear
// and Difference are enabled, which each block takes from its own settings.
//
// Threads: the settings side writes the flags, the limit and the choice while chain threads
// resolve stages, so each field is an atomic of its own (relaxed: a resolve may pair an old limit
// with a new variant for one block, never a torn value).
class alignas(64) ChainStageControl {
public:
    static constexpr int kElements = 64;

    // What resolveStage answers: whether the element runs, and the element number it resolved to
    // (only for the comparison with the limit).
    struct Resolved {
        bool runs = true;
        int32_t element = 0;
    };

    ChainStageControl() { reset(); }
    ChainStageControl(const ChainStageControl&) = delete;
    ChainStageControl& operator=(const ChainStageControl&) = delete;

    // Every field to its construction value, in this order: no switch on, the limit switch on,
    // the variants 0 (stage 15: 4, stage 35: 3), no limit (99), no stage chosen (99).
    void reset();

    // Replaces element by the variant its selector picks (15, 27, 30, 32, 35, 46 and 57 have
    // variants; any other element, or a selector value without a variant, keeps its number) and
    // says whether it runs: not while the limit is on and the resolved number lies above it.
    // limitOn is the block's own limit switch (its Hear and Difference setting).
    Resolved resolveStage(int32_t element, bool limitOn) const;
    // The same with the shared switch stageLimitActive, as the last block set it.
    Resolved resolveStage(int32_t element) const { return resolveStage(element, limitIsActive()); }

    void setLimitActive(bool active) { stageLimitActive.store(active, std::memory_order_relaxed); }
    bool limitIsActive() const { return stageLimitActive.load(std::memory_order_relaxed); }

    // One switch per chain stage; the settings side keeps at most one generic stage on and
    // derives the variant stages' switches.
    std::atomic<bool> elementFlags[kElements];
    // While the limit is on, a stage numbered above stageLimit does not run (99: no limit); the
    // stop stage follows the switches at once.
    std::atomic<int32_t> stageLimit;
    // The generic stage the settings side left on (99: none): the settings side's own field,
    // between the stop stage and the limit switch.
    std::atomic<int32_t> chosenStage;
    // The limit is in force: framework B's per-block step copies its chain context's limit
    // switch here; it lies between the settings side's choice and the six variant words.
    std::atomic<bool> stageLimitActive;
    // The variant selectors: set by reset and kept from then on. The settings side reads them
    // (ProgramPageLinks::stageVariants) and keeps no copy, so the variant stages it switches on
    // are the ones resolveStage answers with.
    std::atomic<int32_t> variant27;
    std::atomic<int32_t> variant30;  // stages 30 and 32
    std::atomic<int32_t> variant46;
    std::atomic<int32_t> variant57;
    std::atomic<int32_t> variant15;
    std::atomic<int32_t> variant35;
};
