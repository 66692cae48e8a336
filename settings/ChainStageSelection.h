#pragma once

#include "settings/PageLiveValues.h"

#include <cstdint>

// The chain's stage selection (processing setup B): at most one selectable stage is chosen at a
// time, the variants of the generic stages follow their generic stage and its mode word, and
// the stop stage is the lowest switched-on stage other than a generic stage with variants. Run by
// the presets page's page-state pass.
namespace ChainStageSelection {

// Whether a stage can be chosen itself (the variant stages, those of stage 35 too, cannot).
bool isSelectable(int32_t stage);

// Applies the rule to the record: a stage newly chosen beside the previous choice wins and
// every other flag is cleared; variant flags are derived; the stop stage is recomputed. True
// when the flags were rewritten or the stop stage moved (the read-outs must then follow).
bool apply(ChainStageValues& stages);

} // namespace ChainStageSelection
