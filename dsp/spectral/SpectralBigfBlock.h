#pragma once

#include <cstdint>
#include "platform/ProcessorBuild.h"

struct StftGeometry;

// The window set of one frame geometry: the analysis and synthesis windows whose product
// overlap-adds to 1 at the geometry's hop, the regularised inverse of the analysis window, the
// tail gains and the sums the FFT-domain steps use. updateWindows keeps the tables matched to
// the geometry it is given: with an unchanged geometry it returns at once; after a change it
// rebuilds every table in the one call, borrowing its scratch from the geometry's pool, or, for a
// record without one, working in its own tables.
//
// The window product is a flat-top crossfade window when the overlap is at most half the frame,
// a squared Hann window (scaled by 2/3) when the hop is a quarter frame, and otherwise a blend of
// the two normalised by an overlap-add gain.
//
// Made once per geometry record when the chain slot is set up (it allocates); used afterwards by
// that slot's thread only, without locks. A rebuild allocates nothing.
class SpectralBigfBlock {
public:
    // Entries of the inline base window: the longest frame the set-up handles.
    static constexpr int32_t kBaseWindowFloats = 24576;

    // Tables for frames of up to capacity samples (each table holds capacity + 320 floats),
    // zero-filled. Not on the audio path. On an allocation failure the block holds no tables and
    // refuses every geometry.
    explicit SpectralBigfBlock(int32_t capacity);
    // Tables in a caller's area of 4 x (capacity + 320) floats, 64-byte aligned and cleared, which
    // must outlive the block (a chain worker's record buffer set): the block does not free it.
    // A null area leaves the block without tables.
    SpectralBigfBlock(float* tables, int32_t capacity);
    ~SpectralBigfBlock();
    SpectralBigfBlock(const SpectralBigfBlock&) = delete;
    SpectralBigfBlock& operator=(const SpectralBigfBlock&) = delete;

    // Rebuilds the tables when frame length, overlap, tail length or order differ from the last
    // rebuild, or a rebuild was requested; otherwise does nothing. The scratch of a rebuild is the
    // record's pool (big-float buffers 0 to 2), or the block's own tables when the record has no
    // pool, with the same tables either way. A geometry the tables cannot hold (frame length
    // above the capacity, a negative frame, an overlap or tail outside 0 .. frame length) is
    // refused with one run-time check per change and leaves the block not ready. The update takes
    // the record alone: the constant second value (0) its callers hand along selects nothing, and
    // a forced rebuild is asked for with requestRebuild (the key is explained at the change test
    // in updateWindowsBody). The thread that owns the record (a slot's, or the processor's for
    // its own records).
    void updateWindows(const StftGeometry& geometry);
    // updateWindows in a given build of ProcessorBuild (tests compare them; Wide must only be
    // asked for where ProcessorBuild::wideRuns()); updateWindows runs this processor's build. Both
    // write the same tables bit for bit.
    void updateWindowsAs(ProcessorBuild::Build build, const StftGeometry& geometry);

    // True when the tables hold a rebuild for builtFrameLength(); readers check it first.
    bool ready() const { return ready_; }
    // The frame length of the last rebuild (-1 before the first).
    int32_t builtFrameLength() const { return builtFrameLength_; }
    // The frame length the tables have room for.
    int32_t capacity() const { return capacity_; }

    // Asks for a rebuild at the next updateWindows, whatever the geometry.
    void requestRebuild() { rebuildRequested_ = true; }

    // The tables, builtFrameLength() entries each (readable while ready()).
    const float* analysisWindow() const { return analysisWindow_; }
    const float* synthesisWindow() const { return synthesisWindow_; }
    const float* inverseAnalysisWindow() const { return inverseAnalysisWindow_; }
    const float* tailGain() const { return tailGain_; }
    // The flat-top crossfade window of the last rebuild.
    const float* baseWindow() const { return baseWindow_; }
    // Sum of the analysis window over the frame.
    float analysisWindowSum() const { return analysisWindowSum_; }
    // 0.025 times the order factor (0.2 at order 8 or less down to 0.025 from order 12).
    float regularisation() const { return regularisation_; }
    // The blend weight of the last rebuild (0 up to half overlap, 1 at a quarter hop) and the
    // exponent of its squared Hann part (1 outside the blend).
    float blendWeight() const { return blendWeight_; }
    float blendExponent() const { return blendExponent_; }

private:
    friend struct SpectralBigfBlockLayout;

    bool geometryFits(int32_t N, int32_t A, int32_t B) const;
    // inOwnTables: the working windows lie in this block's inverse table and tail gain.
    void writeTables(const float* combined, const float* shape, float blendWeight, bool overHalf,
                     double regularisation, bool inOwnTables);
    void writeTailGain(int32_t N, int32_t A, int32_t B, float blendWeight, bool overHalf);

    // The block's record in its order: the table storage and the four tables in it, the two
    // values of the last rebuild, the capacity, the key of the last rebuild with the rebuild
    // request beside it, the record's two closing values and the base window held inside the
    // block; then what this
    // implementation keeps beside them.
    float* storage_ = nullptr;
    float* analysisWindow_ = nullptr;
    float* synthesisWindow_ = nullptr;
    float* inverseAnalysisWindow_ = nullptr;
    float* tailGain_ = nullptr;
    float regularisation_ = 0.0f;
    float analysisWindowSum_ = 0.0f;
    int32_t capacity_ = 0;
    int32_t builtFrameLength_ = -1;
    int32_t builtOverlapLength_ = -1;
    int32_t builtTailLength_ = -1;
    int32_t builtFftOrder_ = -1;
    bool rebuildRequested_ = false;
    // The record's two last values, -1 from construction; nothing of this system reads them.
    int32_t closingValues_[2] = {-1, -1};
    float baseWindow_[kBaseWindowFloats] = {};
    float blendWeight_ = 0.0f;
    float blendExponent_ = 1.0f;
    bool ready_ = false;
    // Whether the table storage is the block's own allocation (freed with it).
    bool ownsStorage_ = false;

    void splitTables(float* storage, int32_t capacity);

    void updateWindowsBaseline(const StftGeometry& geometry);
    void updateWindowsWide(const StftGeometry& geometry);
    void updateWindowsBody(const StftGeometry& geometry);
};
