#pragma once

#include "dsp/spectral/BigFloatSource.h"
#include "dsp/spectral/SpectralBigfBlock.h"
#include "dsp/spectral/StftGeometry.h"
#include "engine/framework/FrameGeometry.h"

class SampleSetPool;

// The window object a chain worker makes with each of its geometry records 1 to 4, its tables in
// the record's quad buffer set (record 0 carries the larger BandedBigfBlock, built on this one,
// which also works on the slot's table set): the record's window set (a SpectralBigfBlock)
// and the record's values in the form the FFT-domain blocks read. The
// geometry record rebuilds it through updateWindows whenever the chain step rewrites the record;
// the tables are rebuilt only when the geometry changed, with the big-float scratch borrowed from
// the record's sample-set pool. The overlap normalisation the collect step reads is the window
// set's tail gain.
//
// Threads: made with the chain worker (it allocates); updateWindows and format on the slot's
// chain thread; overlapNormalisation on the collect step, which the slot's lock keeps apart from a
// rebuild.
class SpectralGeometryWindows : public GeometryWindows {
public:
    // The longest frame the window set holds.
    static constexpr int32_t kCapacity = SpectralBigfBlock::kBaseWindowFloats;

    // Makes the window set; throws std::bad_alloc (after the allocation message) when its
    // tables cannot be had.
    SpectralGeometryWindows();
    // A window set for frames of up to capacity samples whose four tables lie in the caller's area
    // of 4 x (capacity + 320) floats (a chain worker's record buffer set), which must outlive it.
    // Throws std::bad_alloc without an area.
    SpectralGeometryWindows(float* tables, int32_t capacity);

    // Takes the record's frame length, overlap, second overlap (the tail length of the tables),
    // overlap factor, order, rate and pool, and rebuilds the window set when they changed.
    void updateWindows(const FrameGeometry& geometry) override;
    const float* overlapNormalisation() const override;

    // The record's geometry and window set as of the last updateWindows.
    const StftGeometry& format() const { return format_; }
    // True when the window set holds tables for format().
    bool ready() const;
    const SpectralBigfBlock& windows() const { return windows_; }

protected:
    // Copies the record's values into format() and completes its hop and wide-overlap flag, as
    // the window set-ups read them.
    StftGeometry& takeGeometry(const FrameGeometry& geometry);
    // Rebuilds the window set for format() when its geometry changed since the last rebuild.
    void rebuildWindows();

private:
    // The big-float buffers of the record's pool, as the window set claims them.
    class PoolBuffers : public BigFloatSource {
    public:
        float* claimbigf(int32_t b) override;
        void releasebigf(int32_t b) override;
        SampleSetPool* pool = nullptr;
    };

    // The record's window block, constructed in place in the object's 64-byte aligned storage
    // when the slot is set up, on a 64-byte boundary of its own.
    alignas(64) SpectralBigfBlock windows_;
    PoolBuffers buffers_;
    StftGeometry format_;
};
