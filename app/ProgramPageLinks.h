#pragma once

#include "settings/PageLinks.h"

// What the settings passes ask of the running program beyond the pages themselves; everything
// else keeps PageLinks' defaults.
class ProgramPageLinks : public PageLinks {
public:
    // The two "CPU SSE2" / "CPU AVX2" permissions choose the stereo conversions' kernels, with
    // the processor found at start-up.
    void updateSimdKernelFlags(bool sse2Allowed, bool avx2Allowed) override;
};
