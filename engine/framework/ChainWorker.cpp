#include "engine/framework/ChainWorker.h"

#include "platform/RealFft.h"

#include <algorithm>
#include <new>

ChainWorker::ChainWorker()
{
    for (AlignedFloats& buffer : scratch)
        buffer = allocateFloats(kScratchFloats, true);
    input1 = allocateFloats(kTwoPlaneFloats, true);
    input2 = allocateFloats(kTwoPlaneFloats, true);
    for (AlignedFloats& buffer : chainOutputs)
        buffer = allocateFloats(kTwoPlaneFloats, true);
    pool.reset(SampleSetPool::create());
    if (!pool)
        throw std::bad_alloc();
    spectralSet = SpectralBufferSet::create(false);
    geometry[0].bufferSet = spectralSet.get();
    for (int i = 1; i < FrameGeometry::kPerSlot; ++i) {
        quadSets[i - 1] = QuadBufferSet::create(kQuadFrames[i - 1]);
        geometry[i].bufferSet = quadSets[i - 1].get();
    }
    for (FrameGeometry& g : geometry)
        g.pool = pool.get();
    fftScratch = allocateBytes(kFftScratchBytes, true);
    // The work buffer serves the process-wide transforms (up to order 16) and the real DFTs of any
    // frame length a plane holds.
    fftWork = allocateBytes(std::max<std::size_t>(maxFftWorkBytes, sizeof(float) * (kPlaneFloats + 2)), true);
}

ChainWorker::~ChainWorker()
{
    releaseSlotParts();
    releaseTransformPair();
}

void ChainWorker::releaseSlotParts()
{
    pool.reset();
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
    for (AlignedFloats& buffer : chainOutputs)
        buffer.reset();
}

void ChainWorker::releaseTransformPair()
{
    fftScratch.reset();
    fftWork.reset();
}
