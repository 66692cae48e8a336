#include "engine/framework/BandedBigfBlock.h"

BandedBigfBlock::BandedBigfBlock(int32_t /*unusedA*/, int32_t /*unusedB*/, int32_t compact)
    : bufferLength_(compact != 0 ? kCompactLength : kLength)
{
}

void BandedBigfBlock::updateWindows(const FrameGeometry& geometry)
{
    const StftGeometry& format = takeGeometry(geometry);
    // The banded tables first: their rebuild compares the record with their cached geometry and
    // the force flag itself, and returns at once when nothing changed.
    if (tables_ != nullptr && tables_->hasTables())
        tables_->updateWindows(format);
    rebuildWindows();
}
