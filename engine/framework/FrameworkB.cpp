#include "engine/framework/FrameworkB.h"

#include "dsp/spectral/EmphasisCurve.h"
#include "dsp/spectral/MpxBandShaper.h"
#include "dsp/spectral/TableBlock.h"
#include "engine/framework/DelayBank.h"
#include "platform/AlignedAlloc.h"

#include <new>

namespace {

// T on 64-byte aligned storage; throws after the allocation message when none can be had.
template <class T, class... Args>
T* newBlock(Args&&... args)
{
    T* block = new_aligned<T>(std::forward<Args>(args)...);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

} // namespace

void FrameworkB::BlockFree::operator()(MpxBandShaper* block) const
{
    delete_aligned(block);
}

void FrameworkB::BlockFree::operator()(EmphasisCurve* block) const
{
    delete_aligned(block);
}

void FrameworkB::BlockFree::operator()(TableBlock* block) const
{
    delete_aligned(block);
}

FrameworkB::FrameworkB(Links links) : Framework(kShape, links), outputStage_(*this)
{
    try {
        useDefaultOutputs(&outputStage_);
        prepareFirstSlot();
        startCollectThread();
    } catch (...) {
        stop();
        throw;
    }
}

FrameworkB::~FrameworkB()
{
    stop();
}

void FrameworkB::createBlocks(const FftContext& pair, const MpxBandSettings* bandShaperSettings,
                              const EmphasisSettings* firstCurveSettings, int32_t value)
{
    bandShaper_.reset(newBlock<MpxBandShaper>(pair, bandShaperSettings));
    firstCurve_.reset(newBlock<EmphasisCurve>(firstCurveSettings));
    equaliserRecord_.reset(newBlock<TableBlock>());
    secondCurve_.reset(newBlock<EmphasisCurve>(equaliserRecord_.get()));
    // A curve whose tables could not be had reported it; it must not reach the chain.
    if (firstCurve_->gainTable() == nullptr || secondCurve_->gainTable() == nullptr)
        throw std::bad_alloc();
    blocksOption = value;
    blocksFlag = false;
}

void FrameworkB::recordDelayPositions(int32_t sequence)
{
    if (DelayBank* bank = delayBank.load(std::memory_order_acquire))
        bank->recordBlockPositions(sequence);
}

bool FrameworkB::launchAndAwait()
{
    if (launchBlock())
        return awaitNextSlot();
    return !stopRequested();
}
