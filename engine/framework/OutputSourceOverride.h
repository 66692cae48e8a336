#pragma once

#include <atomic>
#include <cstdint>

// The output-source override: while its switch is on, the chosen target decides what framework B
// hands back for each submitted frame ("Nothing" and "Silence": silence; "Unprocessed input": the
// frame as it came; "Normal", "FM_Preemp", "FM_Deemp", "Streaming": the processed signal), and the
// normal and streaming outputs carry the dry input instead of the processed signal unless the
// target is a processed one. The override is in force exactly while the switch is on: switching
// it off brings the processed signal back at the next block.
//
// Threads: the settings side writes the switch and the target; the block preparation runs
// update() and normalSource() once per block on the processing thread.
class OutputSourceOverride {
public:
    // Targets and their option texts.
    static constexpr int32_t kSilence = 0;
    static constexpr int32_t kNothing = 1;
    static constexpr int32_t kUnprocessedInput = 2;
    static constexpr int32_t kNormal = 3;
    static constexpr int32_t kFmPreemp = 4;
    static constexpr int32_t kFmDeemp = 5;
    static constexpr int32_t kStreaming = 6;

    // The normal feed's source codes: 2 the processed signal, 1 silence, 0 the dry input.
    static constexpr int32_t kSourceDry = 0;
    static constexpr int32_t kSourceSilence = 1;
    static constexpr int32_t kSourceProcessed = 2;

    // The override switch and the target it applies (-1 until one is chosen).
    std::atomic<bool> switchOn{false};
    std::atomic<int32_t> target{-1};

    // Once per block: engaged follows the switch; while engaged the choice is the target.
    void update();
    bool engaged() const { return engaged_; }
    int32_t choice() const { return choice_; }
    // The normal feed's source: processed unless engaged; engaged, by the choice taken as an
    // unsigned number: 0 and 1 silence, 2 the dry input, 3..6 processed, anything else silence.
    int32_t normalSource() const;

private:
    bool engaged_ = false;
    int32_t choice_ = kStreaming;
};
