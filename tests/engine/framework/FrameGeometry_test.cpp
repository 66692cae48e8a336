#include "engine/framework/BlockConfiguration.h"
#include "engine/framework/ChainWorker.h"
#include "engine/framework/FrameGeometry.h"
#include "engine/framework/FrameworkBlockConfig.h"
#include "engine/framework/QuadBufferSet.h"
#include "engine/framework/SpectralBufferSet.h"
#include "engine/framework/SpectralGeometryWindows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

TEST(FrameGeometry, DefaultConfigurationGivesTheFiveStages)
{
    FrameGeometry g[5];
    FrameGeometry::fromConfiguration(BlockConfiguration{}, g);
    for (int i = 0; i < 5; ++i) {
        const bool base = i < 2;
        EXPECT_EQ(g[i].frameSize, base ? 4096 : 16384) << i;
        EXPECT_EQ(g[i].overlap, base ? 2048 : 8192) << i;
        EXPECT_EQ(g[i].overlap2, g[i].overlap) << i;
        EXPECT_EQ(g[i].hop, g[i].frameSize - g[i].overlap) << i;
        EXPECT_EQ(g[i].order, base ? 12 : 14) << i;
        EXPECT_EQ(g[i].rate, base ? 44100.0f : 176400.0f) << i;
        EXPECT_EQ(g[i].overlapFactor, 1.0f) << i;
        EXPECT_FALSE(g[i].overlapAboveHalf) << i;
    }
}

// A fresh record holds no geometry: every number is -1 until the chain step first writes it, the
// overlap factor and the hop included.
TEST(FrameGeometry, AFreshRecordHoldsMinusOneInEveryNumber)
{
    const FrameGeometry g;
    EXPECT_EQ(g.frameSize, -1);
    EXPECT_EQ(g.overlap, -1);
    EXPECT_EQ(g.overlap2, -1);
    EXPECT_EQ(g.overlapFactor, -1.0f);
    EXPECT_EQ(g.order, -1);
    EXPECT_EQ(g.rate, -1.0f);
    EXPECT_EQ(g.hop, -1);
    EXPECT_FALSE(g.overlapAboveHalf);
    EXPECT_EQ(g.windowObject, nullptr);
    EXPECT_EQ(g.pool, nullptr);
    EXPECT_EQ(g.bufferSet, nullptr);
}

TEST(FrameGeometry, FactorsOtherThanOneTwoFourGiveTheBaseOrderLessOne)
{
    BlockConfiguration c;
    c.decimation = 3;
    c.outputFactor = 8;
    FrameGeometry g[5];
    FrameGeometry::fromConfiguration(c, g);
    EXPECT_EQ(g[2].order, 11);
    EXPECT_EQ(g[3].order, 11);
    EXPECT_EQ(g[4].order, 11);
    EXPECT_EQ(g[0].order, 12);
}

// The record's fields lie in their order: the geometry numbers and the over-half flag, the window
// object, the pool right after it and then the hop; the worker's buffer set comes after the hop,
// last of all.
TEST(FrameGeometry, FieldsLieInTheRecordOrder)
{
    const std::size_t offsets[] = {offsetof(FrameGeometry, frameSize),     offsetof(FrameGeometry, overlap),
                                   offsetof(FrameGeometry, overlap2),      offsetof(FrameGeometry, overlapFactor),
                                   offsetof(FrameGeometry, order),         offsetof(FrameGeometry, rate),
                                   offsetof(FrameGeometry, overlapAboveHalf), offsetof(FrameGeometry, windowObject),
                                   offsetof(FrameGeometry, pool),          offsetof(FrameGeometry, hop),
                                   offsetof(FrameGeometry, bufferSet)};
    for (std::size_t i = 1; i < std::size(offsets); ++i)
        EXPECT_LT(offsets[i - 1], offsets[i]) << "field " << i;
    EXPECT_EQ(offsetof(FrameGeometry, pool), offsetof(FrameGeometry, windowObject) + sizeof(void*));
    EXPECT_EQ(offsetof(FrameGeometry, hop), offsetof(FrameGeometry, pool) + sizeof(void*));
    EXPECT_LE(sizeof(FrameGeometry), offsetof(FrameGeometry, bufferSet) + sizeof(void*))
        << "the buffer set comes last";
}

// Records the geometries its windows were rebuilt for.
class CountingWindows : public GeometryWindows {
public:
    int updates = 0;
    int lastHop = 0;
    void updateWindows(const FrameGeometry& geometry) override
    {
        ++updates;
        lastHop = geometry.hop;
    }
};

TEST(FrameGeometry, ApplyGeometryDerivesHopAndHalfFlagAndRebuildsTheWindows)
{
    struct Case {
        int frame, overlap, hop;
        bool aboveHalf;
    };
    for (const Case& c : {Case{8192, 2048, 6144, false}, Case{8192, 4097, 4095, true}, Case{8192, 4096, 4096, false}}) {
        CountingWindows windows;
        FrameGeometry g;
        g.windowObject = &windows;
        g.frameSize = c.frame;
        g.overlap = c.overlap;
        g.applyGeometry();
        EXPECT_EQ(g.hop, c.hop);
        EXPECT_EQ(g.overlapAboveHalf, c.aboveHalf);
        EXPECT_EQ(windows.updates, 1);
        EXPECT_EQ(windows.lastHop, c.hop);
    }
}

TEST(FrameGeometry, OnlyAChangedGeometryIsRewritten)
{
    FrameGeometry current[5];
    FrameGeometry next[5];
    FrameGeometry::fromConfiguration(BlockConfiguration{}, next);
    EXPECT_TRUE(FrameGeometry::differ(current, next)) << "a fresh slot has no geometry";
    FrameGeometry::assign(current, next);
    EXPECT_FALSE(FrameGeometry::differ(current, next));
    BlockConfiguration c;
    c.outputOverlapFrames = 1024;
    FrameGeometry::fromConfiguration(c, next);
    EXPECT_TRUE(FrameGeometry::differ(current, next)) << "an overlap change with the same order counts";
}

TEST(BlockConfiguration, FitsOnlyWhatTheSlotPlanesAndRingsHold)
{
    BlockConfiguration c;
    EXPECT_TRUE(c.fits(175616));
    EXPECT_FALSE(c.fits(3072)) << "framework A's rings are shorter than the default block";
    struct Case {
        int32_t block, overlap, channels, factor;
        bool fits;
    };
    for (const Case& k : {Case{25088, 12544, 2, 1, true}, Case{25089, 100, 2, 1, false}, Case{4096, 4096, 2, 1, false},
                          Case{4096, 0, 1, 1, true}, Case{4096, 2048, 3, 1, false}, Case{4096, 2048, 0, 1, false},
                          Case{8192, 4096, 2, 4, false}}) {
        BlockConfiguration b;
        b.inputBlockFrames = k.block;
        b.inputOverlapFrames = k.overlap;
        b.blockFrames = b.outputBlockFrames = k.block;
        b.overlapFrames = b.outputOverlapFrames = k.overlap;
        b.samplesPerFrame = k.channels;
        b.outputFactor = k.factor;
        EXPECT_EQ(b.fits(175616), k.fits) << k.block << "/" << k.overlap << " x" << k.factor << " ch " << k.channels;
    }
}

TEST(SpectralBufferSet, CompactAndFullLayouts)
{
    const SpectralBufferSet::Ptr compact = SpectralBufferSet::create(true);
    EXPECT_EQ(compact->frames, 256);
    EXPECT_EQ(compact->areaBytes(), 60672u);
    EXPECT_EQ(compact->channel0, compact->data);
    EXPECT_EQ(compact->channel1 - compact->data, 832);
    EXPECT_EQ(compact->band[0] - compact->data, 2496);
    const SpectralBufferSet::Ptr full = SpectralBufferSet::create(false);
    EXPECT_EQ(full->frames, 4096);
    EXPECT_EQ(full->areaBytes(), 490752u);
    EXPECT_EQ(full->band[21] - full->data, 3 * (2 * 4096 + 320) + 21 * (4096 + 320));
}

// A buffer set's record: the data area, its buffer references (the first the area itself), a
// counter, the frame count, four positions, the flag and two more positions, one after the other.
// The quad set keeps a word the worker start does not write between its counter and its frame
// count. Each record sits at the start of a 64-byte aligned block of its own, and its data area
// is a 64-byte aligned allocation of its own.
TEST(QuadBufferSet, RecordFieldsStartValuesAndBlocks)
{
    struct Field {
        const char* name;
        std::size_t offset;
        std::size_t expected;
    };
    constexpr std::size_t p = sizeof(float*);
    const Field quad[] = {
        {"data", offsetof(QuadBufferSet, data), 0},
        {"buffer0", offsetof(QuadBufferSet, buffer0), p},
        {"buffer1", offsetof(QuadBufferSet, buffer1), 2 * p},
        {"buffer2", offsetof(QuadBufferSet, buffer2), 3 * p},
        {"buffer3", offsetof(QuadBufferSet, buffer3), 4 * p},
        {"counter", offsetof(QuadBufferSet, counter), 5 * p},
        {"unwritten", offsetof(QuadBufferSet, unwritten), 5 * p + 4},
        {"frames", offsetof(QuadBufferSet, frames), 5 * p + 8},
        {"positions", offsetof(QuadBufferSet, positions), 5 * p + 12},
        {"flag", offsetof(QuadBufferSet, flag), 5 * p + 28},
        {"tailPositions", offsetof(QuadBufferSet, tailPositions), 5 * p + 32},
        {"spectral counter", offsetof(SpectralBufferSet, counter), 26 * p},
        {"spectral frames", offsetof(SpectralBufferSet, frames), 26 * p + 4},
        {"spectral positions", offsetof(SpectralBufferSet, positions), 26 * p + 8},
        {"spectral flag", offsetof(SpectralBufferSet, flag), 26 * p + 24},
        {"spectral tailPositions", offsetof(SpectralBufferSet, tailPositions), 26 * p + 28},
    };
    for (const Field& f : quad)
        EXPECT_EQ(f.offset, f.expected) << f.name;

    struct Case {
        int32_t n;
        std::size_t areaBytes;
    };
    for (const Case c : {Case{6272, 105472}, Case{25088, 406528}, Case{16384, 267264}}) {
        const QuadBufferSet::Ptr set = QuadBufferSet::create(c.n);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(set.get()) % 64, 0u) << c.n;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(set->data) % 64, 0u) << c.n;
        const char* block = reinterpret_cast<const char*>(set.get());
        const char* area = reinterpret_cast<const char*>(set->data);
        EXPECT_TRUE(area >= block + QuadBufferSet::kStorageBytes || area + set->areaBytes() <= block)
            << "the area lies outside the set's own block";
        EXPECT_EQ(set->areaBytes(), c.areaBytes) << c.n;
        EXPECT_EQ(set->buffer0, set->data) << c.n;
        EXPECT_EQ(set->buffer3 - set->data, 3 * (c.n + 320)) << c.n;
        EXPECT_EQ(set->frames, c.n);
        EXPECT_EQ(set->counter, 0);
        for (int32_t v : set->positions)
            EXPECT_EQ(v, -1);
        EXPECT_FALSE(set->flag);
        EXPECT_EQ(set->tailPositions[0], -1);
        EXPECT_EQ(set->tailPositions[1], -1);
    }
    EXPECT_EQ(QuadBufferSet::kStorageBytes, 102464u);
    EXPECT_EQ(SpectralBufferSet::kStorageBytes, 102592u);
}

TEST(ChainWorker, BuildsItsBuffersPoolAndGeometryRecords)
{
    ChainWorker worker;
    EXPECT_EQ(worker.pool->set(0)[0], -1.0f);
    const std::size_t areas[5] = {490752, 105472, 406528, 267264, 406528};
    for (int i = 0; i < 5; ++i) {
        const std::size_t area = i == 0 ? worker.spectralSet->areaBytes() : worker.quadSets[i - 1]->areaBytes();
        EXPECT_EQ(area, areas[i]) << i;
        const void* set = i == 0 ? static_cast<const void*>(worker.spectralSet.get())
                                 : static_cast<const void*>(worker.quadSets[i - 1].get());
        EXPECT_EQ(worker.geometry[i].bufferSet, set) << i;
        EXPECT_EQ(worker.geometry[i].pool, worker.pool.get());
        EXPECT_EQ(worker.geometry[i].frameSize, -1) << "no geometry before the first block";
        EXPECT_EQ(worker.geometry[i].rate, -1.0f);
    }
    // The transform pair: a cleared scratch area of 1,052,800 bytes and a work buffer.
    EXPECT_EQ(ChainWorker::kFftScratchBytes, 1052800u);
    const unsigned char* scratch = worker.fftScratch.get();
    ASSERT_NE(scratch, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(scratch) % 64, 0u);
    EXPECT_EQ(scratch[0], 0);
    EXPECT_EQ(scratch[ChainWorker::kFftScratchBytes - 1], 0);
    EXPECT_NE(worker.fftWork.get(), nullptr);
}

// Records 1 to 4 carry window sets made with the worker: framework B's and framework A's
// capacities, each set's four tables the four buffers of its record's quad set, and a rewrite of
// the record builds the tables in that area.
TEST(ChainWorker, MakesTheWindowSetsOfRecordsOneToFourInTheirQuadSets)
{
    struct Case {
        const char* what;
        bool frameworkA;
        int32_t capacity[4];
    };
    for (const Case c : {Case{"framework B", false, {6272, 25088, 16384, 25088}},
                         Case{"framework A", true, {256, 1024, 1024, 1024}}}) {
        SCOPED_TRACE(c.what);
        ChainWorker worker(c.frameworkA);
        EXPECT_EQ(worker.geometry[0].windowObject, nullptr) << "record 0's window object is the body's";
        for (int i = 1; i < FrameGeometry::kPerSlot; ++i) {
            SCOPED_TRACE(i);
            const SpectralGeometryWindows* windows = worker.recordWindows[i - 1].get();
            const QuadBufferSet& set = *worker.quadSets[i - 1];
            ASSERT_NE(windows, nullptr);
            EXPECT_EQ(worker.geometry[i].windowObject, windows);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(windows) % 64, 0u);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&windows->windows()) % 64, 0u)
                << "the window block itself starts on a 64-byte boundary";
            EXPECT_EQ(set.frames, c.capacity[i - 1]);
            EXPECT_EQ(windows->windows().capacity(), c.capacity[i - 1]);
            EXPECT_EQ(windows->windows().analysisWindow(), set.buffer0);
            EXPECT_EQ(windows->windows().synthesisWindow(), set.buffer1);
            EXPECT_EQ(windows->windows().inverseAnalysisWindow(), set.buffer2);
            EXPECT_EQ(windows->windows().tailGain(), set.buffer3);
            EXPECT_EQ(windows->windows().builtFrameLength(), -1);
            EXPECT_FALSE(windows->ready());
        }
        FrameGeometry& g = worker.geometry[2];
        g.frameSize = 256;
        g.overlap = 128;
        g.overlap2 = 128;
        g.order = 8;
        g.rate = 48000.0f;
        g.applyGeometry();
        ASSERT_TRUE(worker.recordWindows[1]->ready());
        const QuadBufferSet& set = *worker.quadSets[1];
        EXPECT_GT(set.buffer0[64], 0.0f) << "the analysis window lies in the set's first buffer";
        EXPECT_EQ(set.buffer3[0], 1.0f) << "the tail gain in its last";
        worker.releaseSlotParts();
        for (const auto& windows : worker.recordWindows)
            EXPECT_EQ(windows, nullptr);
        for (const FrameGeometry& r : worker.geometry)
            EXPECT_EQ(r.windowObject, nullptr);
    }
}

} // namespace

// The pending configuration holds the chain slots first, then the 14 values; only the 14 have an
// active copy. A framework starts with one chain slot.
TEST(BlockConfiguration, ThePendingSetHoldsTheChainSlotsBeforeTheFourteenValues)
{
    static_assert(offsetof(FrameworkBlockConfig, chainSlots) == 0);
    static_assert(offsetof(FrameworkBlockConfig, values) == sizeof(int32_t));
    static_assert(sizeof(BlockConfiguration) == 14 * sizeof(int32_t));
    const FrameworkBlockConfig pending;
    EXPECT_EQ(pending.chainSlots, 1);
    EXPECT_EQ(pending.values.order, 12);
    EXPECT_EQ(pending.values.samplesPerFrame, 2);
}
