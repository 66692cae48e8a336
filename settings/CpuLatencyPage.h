#pragma once

#include "settings/PageRow.h"

#include <vector>

// The CPU and latency page (104 items), which the all-settings page holds in the middle of its
// own rows: the CPU preset and the preferences that choose it, the process priority, block
// size and quality, the high-frequency economy, the screen-update and drawing limits, the
// processor choices of the input, recombination and GUI threads, the thread count, seven
// blocks of six placement items (one per processing thread) and the CPU-usage read-outs.
//
// Its rules keep the preference consistent with what the user changes: a changed preference,
// core count or affinity switch applies the CPU preset (CpuPresets::applyCpuPreset), and a
// manual change of any processor assignment makes the preference "Manual". The builder ends by
// applying the preset, so the items start with the preset's thread placements.
class CpuLatencyPage {
public:
    // Processing threads with a block of placement items.
    static constexpr int32_t kThreads = 7;

    // The page's rows, in display order.
    static std::vector<PageRow> makeRows();
};
