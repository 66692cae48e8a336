#include "dsp/spectral/StftGeometry.h"

#include "dsp/spectral/SpectralBigfBlock.h"
#include "dsp/spectral/StftTableSet.h"

void StftGeometry::apply()
{
    hopLength = frameLength - overlapLength;
    wideOverlap = overlapLength > frameLength / 2;
    if (tableSet != nullptr)
        tableSet->updateWindows(*this);
    if (block != nullptr)
        block->updateWindows(*this);
}
