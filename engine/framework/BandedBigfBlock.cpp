#include "engine/framework/BandedBigfBlock.h"

#include "platform/AlignedAlloc.h"

BandedBigfBlock::BandedBigfBlock(int32_t /*unusedA*/, int32_t /*unusedB*/, int32_t compact)
    : bufferLength_(compact != 0 ? kCompactLength : kLength),
      tables_(new_aligned<StftTableSet>(compact != 0))
{
}

BandedBigfBlock::~BandedBigfBlock()
{
    delete_aligned(tables_);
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
