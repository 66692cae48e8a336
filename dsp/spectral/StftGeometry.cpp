#include "dsp/spectral/StftGeometry.h"

#include "dsp/spectral/SpectralBigfBlock.h"

void StftGeometry::apply()
{
    hopLength = frameLength - overlapLength;
    wideOverlap = overlapLength > frameLength / 2;
    if (block != nullptr)
        block->updateWindows(*this);
}
