#pragma once

#include "settings/PageLiveValues.h"

#include <cstdint>

// The chain's stage selection (processing setup B): at most one selectable stage is chosen at a
// time, the variants of the generic stages follow their generic stage and its selector, and
// the stop stage is the lowest switched-on stage other than a generic stage with variants. Run by
// the presets page's page-state pass.
// The six variant selectors of the chain's stage-selection record (ChainStageControl), in the
// record's order, with the values that record is built with. The record owns them and the chain
// resolves its stages with them; the selection reads them from there and never writes them.
struct StageVariants {
    int32_t variant27 = 0;
    int32_t variant30 = 0;  // stages 30 and 32
    int32_t variant46 = 0;
    int32_t variant57 = 0;
    int32_t variant15 = 4;
    int32_t variant35 = 3;
};

namespace ChainStageSelection {

// Whether a stage can be chosen itself (the variant stages, those of stage 35 too, cannot).
bool isSelectable(int32_t stage);

// Applies the rule to the record: a stage newly chosen beside the previous choice wins and
// every other flag is cleared; variant flags are derived from the generic stages' flags and the
// chain's selectors; the stop stage is recomputed. True when the flags were rewritten or the
// stop stage moved (the read-outs must then follow).
bool apply(ChainStageValues& stages, const StageVariants& selectors);

} // namespace ChainStageSelection
