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
    bufferSets[0] = GeometryBufferSet::spectral(false);
    for (int i = 1; i < FrameGeometry::kPerSlot; ++i)
        bufferSets[i] = GeometryBufferSet::quad(kQuadFrames[i - 1]);
    for (int i = 0; i < FrameGeometry::kPerSlot; ++i) {
        geometry[i].buffers = &bufferSets[i];
        geometry[i].pool = pool.get();
    }
    fftScratch = allocateBytes(kFftScratchBytes, true);
    // The work buffer serves the process-wide transforms (up to order 16) and the real DFTs of any
    // frame length a plane holds.
    fftWork = allocateBytes(std::max<std::size_t>(maxFftWorkBytes, sizeof(float) * (kPlaneFloats + 2)), true);
}
