#include "engine/framework/ChainWorker.h"

#include "platform/AlignedAlloc.h"
#include "platform/RealFft.h"

#include <new>

void ChainWorker::WindowsFree::operator()(SpectralGeometryWindows* windows) const
{
    delete_aligned(windows);
}

void ChainWorker::BlockFree::operator()(DftBlock* block) const
{
    delete_aligned(block);
}

void ChainWorker::TablesFree::operator()(StftTableSet* tables) const
{
    // The set's destructor frees its table block, then the set's own storage goes.
    delete_aligned(tables);
}

ChainWorker::ChainWorker(bool frameworkA, const OutputBuffers* outputs, DftSetupCache* setups,
                         const std::function<void()>& makeFirstWindow)
{
    for (int i = 0; i < 4; ++i)
        scratch[i] = allocateFloats(workFloats(i), true);
    input1 = allocateFloats(kTwoPlaneFloats, true);
    input2 = allocateFloats(kTwoPlaneFloats, true);
    // Cleared: the chain step writes paths 0 and 1 only while the FM output is on, and the gather
    // may take them before (see Framework::pathSource).
    if (outputs != nullptr) {
        for (AlignedFloats* buffer : *outputs) {
            if (!*buffer)
                *buffer = allocateFloats(kTwoPlaneFloats, true);
        }
    }
    pool.reset(SampleSetPool::create());
    if (!pool)
        throw std::bad_alloc();
    // A set that cannot be had leaves the slot without its weight tables (the allocation message
    // is written): the chain bodies then take weights of their own. A set without its table block
    // is kept, and holds no tables.
    tables.reset(new_aligned<StftTableSet>(frameworkA));
    if (makeFirstWindow)
        makeFirstWindow();
    spectralSet = SpectralBufferSet::create(false);
    geometry[0].bufferSet = spectralSet.get();
    const int32_t* frames = frameworkA ? kQuadFramesA : kQuadFrames;
    for (int i = 1; i < FrameGeometry::kPerSlot; ++i) {
        QuadBufferSet::Ptr& set = quadSets[i - 1];
        set = QuadBufferSet::create(frames[i - 1]);
        geometry[i].bufferSet = set.get();
        recordWindows[i - 1].reset(new_aligned<SpectralGeometryWindows>(set->data, set->frames));
        if (!recordWindows[i - 1])
            throw std::bad_alloc();
        geometry[i].windowObject = recordWindows[i - 1].get();
    }
    for (FrameGeometry& g : geometry)
        g.pool = pool.get();
    dftBlock.reset(new_aligned<DftBlock>());
    if (!dftBlock)
        throw std::bad_alloc();
    for (BlockPtr& block : mpxBlocks) {
        block.reset(new_aligned<DftBlock>());
        if (!block)
            throw std::bad_alloc();
    }
    fftScratch = allocateBytes(kFftScratchBytes, true);
    // The work buffer of the process-wide transforms (up to order 16); the real DFTs of the slot's
    // spectral blocks work in buffers of their own.
    fftWork = allocateBytes(static_cast<std::size_t>(maxFftWorkBytes), true);
    transform_ = FftContext{fftScratch.get(), reinterpret_cast<float*>(fftWork.get())};
    // Each bind makes the block's low-pass block, so that no block's conversion allocates. A
    // block without one has no spectrum scratch and could convert nothing but silence: rather
    // than keep a slot that stays silent, the worker fails whole (the allocation message is
    // written), the slot is never put to use and the slot preparation reports it.
    bool bound = dftBlock->bind(transform_, setups);
    for (BlockPtr& block : mpxBlocks)
        bound = block->bind(transform_, setups) && bound;
    if (!bound)
        throw std::bad_alloc();
}

ChainWorker::~ChainWorker()
{
    releaseSlotParts();
    releaseTransformPair();
}

void ChainWorker::releaseSlotParts()
{
    for (BlockPtr& block : mpxBlocks)
        block.reset();
    dftBlock.reset();
    releasePoolAndTables();
    for (auto& windows : recordWindows)
        windows.reset();
    spectralSet.reset();
    for (QuadBufferSet::Ptr& set : quadSets)
        set.reset();
    for (FrameGeometry& g : geometry) {
        g.pool = nullptr;
        g.bufferSet = nullptr;
        g.windowObject = nullptr;
    }
    for (AlignedFloats& buffer : scratch)
        buffer.reset();
    input1.reset();
    input2.reset();
}

void ChainWorker::releasePoolAndTables()
{
    pool.reset();
    for (FrameGeometry& g : geometry)
        g.pool = nullptr;
    tables.reset();
}

void ChainWorker::releaseTransformPair()
{
    fftScratch.reset();
    fftWork.reset();
    transform_ = FftContext{};
}
