#include "engine/framework/BandedBigfBlock.h"

#include "platform/AlignedAlloc.h"

void BandedBigfBlock::TablesFree::operator()(StftTableSet* tables) const
{
    delete_aligned(tables);
}

BandedBigfBlock::BandedBigfBlock(int32_t /*unusedA*/, int32_t /*unusedB*/, bool compact)
    : tables_(new_aligned<StftTableSet>(compact))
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
