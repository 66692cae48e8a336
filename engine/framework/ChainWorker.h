#pragma once

#include "dsp/chain/FftContext.h"
#include "engine/framework/AlignedBuffer.h"
#include "engine/framework/FrameGeometry.h"
#include "engine/framework/QuadBufferSet.h"
#include "engine/framework/SampleSetPool.h"
#include "engine/framework/SpectralBufferSet.h"

#include <cstddef>

// The working storage of one chain slot: everything its chain thread touches per block, made
// once so that no block allocates. The slot's five FFT-domain blocks are the chain body's
// (ChainBodyB keeps them with the windows they convert by), bound to this worker's transform pair. About 8 MB; a framework makes workers only for the slots its
// thread count reaches. Every buffer starts on a 64-byte boundary.
class ChainWorker {
public:
    // Floats of a two-plane buffer (two channels of 25,088 frames).
    static constexpr std::size_t kPlaneFloats = 25088;
    static constexpr std::size_t kTwoPlaneFloats = 2 * kPlaneFloats;
    static constexpr std::size_t kScratchFloats = 8448;
    static constexpr std::size_t kFftScratchBytes = 1052800;
    // Frames of the quad buffer sets of geometry records 2 to 5.
    static constexpr int32_t kQuadFrames[4] = {6272, 25088, 16384, 25088};

    // Builds every buffer (cleared), the sample-set pool (every value -1.0), the five geometry
    // records without geometry, each with its buffer set and the pool, and the transform pair.
    // Throws std::bad_alloc (after "Memory allocation of size %d failed.\n") when any part cannot
    // be had; nothing is left behind.
    ChainWorker();
    // releaseSlotParts, then releaseTransformPair.
    ~ChainWorker();
    ChainWorker(const ChainWorker&) = delete;
    ChainWorker& operator=(const ChainWorker&) = delete;

    // Frees all but the transform pair, in this order: the pool, each geometry record's buffer
    // set (its data area, then its block), the records' links to them and to their window
    // objects, the four work buffers,
    // then the two input and the four output buffers. The slot's FFT-domain blocks, bound to the
    // transform pair, must be gone or unused by then. Later calls free nothing more.
    void releaseSlotParts();
    // Frees the transform pair: the scratch area, then the work buffer. Framework A's teardown
    // frees every slot's other parts first and the slots' transform pairs in a pass of their own.
    void releaseTransformPair();

    AlignedFloats scratch[4];
    AlignedFloats input1, input2;
    AlignedFloats chainOutputs[4];
    SampleSetPoolPtr pool;
    // The geometry records' buffer sets: record 0's a spectral set, records 1 to 4 a quad set each
    // (kQuadFrames), each in a block of its own.
    SpectralBufferSet::Ptr spectralSet;
    QuadBufferSet::Ptr quadSets[FrameGeometry::kPerSlot - 1];
    FrameGeometry geometry[FrameGeometry::kPerSlot];
    // The transform pair of the slot's FFT-domain blocks: a cleared scratch area and the work
    // buffer of the process-wide transforms.
    AlignedBytes fftScratch;
    AlignedBytes fftWork;
    FftContext transform() const
    {
        return FftContext{fftScratch.get(), reinterpret_cast<float*>(fftWork.get())};
    }
};
