#pragma once

#include "dsp/chain/FftContext.h"
#include "dsp/chain/SampleSetPool.h"
#include "dsp/spectral/DftBlock.h"
#include "dsp/spectral/StftTableSet.h"
#include "engine/framework/AlignedBuffer.h"
#include "engine/framework/FrameGeometry.h"
#include "engine/framework/QuadBufferSet.h"
#include "engine/framework/SpectralBufferSet.h"
#include "engine/framework/SpectralGeometryWindows.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>

class DftSetupCache;

// The working storage of one chain slot: everything its chain thread touches per block, made
// once so that no block allocates. Records 1 to 4 carry the window sets the worker makes with
// them. The slot's five FFT-domain blocks are the worker's too: its DFT block (the input
// conversion) and its four further DFT blocks (the output conversions of rings 0 to 3), each
// made whole in 64-byte aligned storage and bound to this worker's transform pair when the worker
// is made, and handed to the chain body with every block (ChainBlock). Every slot of either
// framework has them, whatever its body does with them. Record 0's window object (the banded
// block) and the copy of the input frames are the chain body's, hung on the worker when the
// slot is set up (ChainBody::prepareSlot and equipSlot), before the slot's thread exists. The
// body's processing runs in the worker's work buffers 0, 2 and 3. The slot's weight tables (its
// table set) are the worker's, beside its pool: geometry 0's window object works on them but
// does not own them. About 8.5 MB (framework A's slots 7.0 MB), and the five blocks with their
// low-pass blocks on top; a framework makes workers only for the slots its thread count reaches.
// Every buffer starts on a 64-byte boundary.
class ChainWorker {
public:
    // Floats of a two-plane buffer (two channels of 25,088 frames).
    static constexpr std::size_t kPlaneFloats = 25088;
    static constexpr std::size_t kTwoPlaneFloats = 2 * kPlaneFloats;
    static constexpr std::size_t kScratchFloats = 8448;
    // Floats of work buffer i: 8,448 each, but the second tap's (buffer 3) holds two planes of
    // 25,088 floats, as the slot's other long buffers do: the account of the slot memory of the
    // second chain body, the body that writes the taps, gives it 50,176 floats, where the
    // shorter accounts of the worker give four buffers of 8,448.
    static constexpr std::size_t workFloats(int i) { return i == 3 ? kTwoPlaneFloats : kScratchFloats; }
    static constexpr std::size_t kFftScratchBytes = 1052800;
    // Frames of the quad buffer sets of geometry records 1 to 4, framework B's and framework A's:
    // the longest frame each record's window set holds. Each set is sized for its own record,
    // not every one for the longest frame of any record (25,088 + 320 floats a table).
    static constexpr int32_t kQuadFrames[4] = {6272, 25088, 16384, 25088};
    static constexpr int32_t kQuadFramesA[4] = {256, 1024, 1024, 1024};

    // The framework's entries of the slot's four output buffers (its path sources, paths 0 to 3),
    // which the worker start allocates in its own order.
    using OutputBuffers = std::array<AlignedFloats*, 4>;

    // Builds, in this order, the four work buffers, the two input buffers, the slot's four output
    // buffers when outputs is given (those its entries do not hold yet; they stay the caller's,
    // also when a later part fails), the sample-set pool (every value -1.0), the slot's table set
    // (the small one for framework A), the five geometry records without geometry,
    // each with its buffer set and the pool, the window sets of records 1 to 4 (hung on the
    // records), the DFT block and then the four further DFT blocks, and the transform pair; every
    // buffer cleared. Then it binds the DFT block and the four further ones, in that order, to the
    // transform pair, with setups as their set-up cache (null: each its own). frameworkA: a slot
    // of framework A (its record capacities). Throws std::bad_alloc (after "Memory allocation of
    // size %d failed.\n") when any part cannot be had, a DFT block's low-pass block included (a
    // block without it could convert nothing but silence, so the slot is not kept); nothing of
    // the worker is left behind. A table set that cannot be had is told with its size ("Memory
    // allocation of size %d failed.\n") and leaves the slot without one: the slot runs without
    // its weight tables.
    // makeFirstWindow, when given, is called right after the table set, before the records get
    // their buffer sets: the chain body makes geometry 0's banded window object there (its slot
    // storage), so that it comes before records 1 to 4 and the DFT blocks, as the slot's set-up
    // has it; equipSlot hangs it on record 0 afterwards.
    explicit ChainWorker(bool frameworkA = false, const OutputBuffers* outputs = nullptr,
                         DftSetupCache* setups = nullptr, const std::function<void()>& makeFirstWindow = {});
    // releaseSlotParts, then releaseTransformPair.
    ~ChainWorker();
    ChainWorker(const ChainWorker&) = delete;
    ChainWorker& operator=(const ChainWorker&) = delete;

    // Frees all but the transform pair, in this order: the four further DFT blocks, then the DFT
    // block (they work in the transform pair and its set-up cache, so they go first), the pool
    // and the table set (releasePoolAndTables), the window sets of records 1 to 4, each geometry
    // record's buffer set (its data area, then its block), the records' links to them and to
    // their window objects, the four work buffers, then the two input buffers (the framework
    // frees the slot's path sources right after). Later calls free nothing more.
    void releaseSlotParts();
    // Frees the pool, then the table set (its table block, then the set), and leaves both null;
    // the records' links to the pool go with it. The instance's teardown frees them so, slot by
    // slot, once nothing that gives sets back to the pool is left
    // (Framework::releasePoolsAndTables). Later calls free nothing more. Not while a block runs.
    void releasePoolAndTables();
    // Frees the transform pair: the scratch area, then the work buffer. Framework A's teardown
    // frees every slot's other parts first and the slots' transform pairs in a pass of their own.
    void releaseTransformPair();

    // The four work buffers (two channels 4,224 floats apart; sizes by workFloats): 0 the block
    // the chain processes, 2 and 3 its second and third buffers (the stages' two taps), 1 spare.
    AlignedFloats scratch[4];
    AlignedFloats input1, input2;
    // (The slot's four output buffers, its path sources, are members of the framework, as its
    // record lays them out beside the slot's other members, one member per path:
    // Framework::pathSource. The worker start only allocates them, after the input buffers.)
    SampleSetPoolPtr pool;
    // The slot's table set (StftTableSet, small for framework A's slots), made right after the
    // pool: the weight tables of the chain geometry, rebuilt by record 0's window object (the
    // chain body's banded block, which works on this very set) when the record's geometry
    // changes. Null when it could not be had.
    struct TablesFree {
        void operator()(StftTableSet* tables) const;
    };
    using TablesPtr = std::unique_ptr<StftTableSet, TablesFree>;
    TablesPtr tables;
    // The geometry records' buffer sets: record 0's a spectral set, records 1 to 4 a quad set each
    // (kQuadFrames, or kQuadFramesA), each in a block of its own.
    SpectralBufferSet::Ptr spectralSet;
    QuadBufferSet::Ptr quadSets[FrameGeometry::kPerSlot - 1];
    // The window objects of records 1 to 4, made with the worker and hung on their records, as
    // the slot's set-up gives each of its records a window object of its own: a window set each,
    // for frames up to its quad set's n, whose four tables (analysis, synthesis, inverse
    // analysis window, tail gain) are the set's four buffers. The quad set's data area and
    // the window set's table storage are one and the same allocation of 4 x (n + 320) floats: the
    // set keeps it, the window set works in it. Record 0's window object, the banded block, is
    // of another kind and the chain body's (it hangs it when the slot is set up).
    struct WindowsFree {
        void operator()(SpectralGeometryWindows* windows) const;
    };
    std::unique_ptr<SpectralGeometryWindows, WindowsFree> recordWindows[FrameGeometry::kPerSlot - 1];
    FrameGeometry geometry[FrameGeometry::kPerSlot];
    // The slot's FFT-domain blocks, bound to the transform pair: dftBlock the input conversion
    // (geometry 2 into the chain's frame), mpxBlocks[k] the output conversion of ring k. The
    // composite-signal spectral blocks are these four: DFT blocks like dftBlock, whose per-block
    // step is the chain body's output conversion (convertOutputWith) rather than an operation of
    // a class of their own.
    struct BlockFree {
        void operator()(DftBlock* block) const;
    };
    using BlockPtr = std::unique_ptr<DftBlock, BlockFree>;
    BlockPtr dftBlock;
    BlockPtr mpxBlocks[4];
    // The transform pair of the slot's FFT-domain blocks: a cleared scratch area and the work
    // buffer of the process-wide transforms.
    AlignedBytes fftScratch;
    AlignedBytes fftWork;
    // The slot's context over the transform pair (both null once the pair is freed). The five
    // blocks keep this very context, which lives as long as the worker.
    const FftContext& transform() const { return transform_; }

private:
    FftContext transform_;
};
