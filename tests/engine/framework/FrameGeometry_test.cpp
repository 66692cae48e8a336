#include "engine/framework/BlockConfiguration.h"
#include "engine/framework/ChainWorker.h"
#include "engine/framework/FrameGeometry.h"
#include "engine/framework/GeometryBufferSet.h"

#include <gtest/gtest.h>

#include <cstddef>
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
    EXPECT_EQ(g.buffers, nullptr);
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

// The record's fields lie in their order: the geometry numbers and the over-half flag, the
// window object that follows them, the pool right after it and then the hop; the worker's
// buffer set comes after the hop, last of all.
TEST(FrameGeometry, FieldsLieInTheRecordOrder)
{
    const std::size_t offsets[] = {offsetof(FrameGeometry, frameSize),     offsetof(FrameGeometry, overlap),
                                   offsetof(FrameGeometry, overlap2),      offsetof(FrameGeometry, overlapFactor),
                                   offsetof(FrameGeometry, order),         offsetof(FrameGeometry, rate),
                                   offsetof(FrameGeometry, overlapAboveHalf), offsetof(FrameGeometry, windowObject),
                                   offsetof(FrameGeometry, pool),          offsetof(FrameGeometry, hop),
                                   offsetof(FrameGeometry, buffers)};
    for (std::size_t i = 1; i < std::size(offsets); ++i)
        EXPECT_LT(offsets[i - 1], offsets[i]) << "field " << i;
    EXPECT_EQ(offsetof(FrameGeometry, pool), offsetof(FrameGeometry, windowObject) + sizeof(void*));
    EXPECT_EQ(offsetof(FrameGeometry, hop), offsetof(FrameGeometry, pool) + sizeof(void*));
    EXPECT_LE(sizeof(FrameGeometry), offsetof(FrameGeometry, buffers) + sizeof(void*)) << "the buffer set comes last";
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

TEST(GeometryBufferSet, SpectralAndQuadLayouts)
{
    const GeometryBufferSet compact = GeometryBufferSet::spectral(true);
    EXPECT_EQ(compact.frames(), 256);
    EXPECT_EQ(compact.areaBytes(), 60672u);
    EXPECT_EQ(compact.channel(1) - compact.data(), 832);
    EXPECT_EQ(compact.band(0) - compact.data(), 2496);
    const GeometryBufferSet full = GeometryBufferSet::spectral(false);
    EXPECT_EQ(full.frames(), 4096);
    EXPECT_EQ(full.areaBytes(), 490752u);
    EXPECT_EQ(full.positions[3], -1);
    const GeometryBufferSet quad = GeometryBufferSet::quad(6272);
    EXPECT_EQ(quad.areaBytes(), 105472u);
    EXPECT_EQ(quad.channel(3) - quad.data(), 3 * (6272 + 320));
}

} // namespace

// Where each field of a buffer set lies, from the start of the set.
struct GeometryBufferSetLayout {
    struct Field {
        const char* name;
        std::size_t offset;
        std::size_t size;
    };
    static std::vector<Field> recordFields(const GeometryBufferSet& set)
    {
        const auto at = [&set](const void* field) {
            return static_cast<std::size_t>(static_cast<const char*>(field) - reinterpret_cast<const char*>(&set));
        };
        return {{"data", at(&set.data_), sizeof set.data_},
                {"buffers", at(&set.buffers_), sizeof set.buffers_},
                {"counter", at(&set.counter), sizeof set.counter},
                {"frames", at(&set.frames_), sizeof set.frames_},
                {"positions", at(&set.positions), sizeof set.positions},
                {"flag", at(&set.flag), sizeof set.flag},
                {"tailPositions", at(&set.tailPositions), sizeof set.tailPositions}};
    }
};

namespace {

// A buffer set starts with its record: the data area, the buffer references (the first of them
// the area itself), the counter, the frame count, four positions, the flag and two more
// positions, one after the other; the set's own bookkeeping follows the record.
TEST(GeometryBufferSet, FieldsLieInTheRecordOrder)
{
    const GeometryBufferSet quad = GeometryBufferSet::quad(6272);
    const std::vector<GeometryBufferSetLayout::Field> fields = GeometryBufferSetLayout::recordFields(quad);
    EXPECT_EQ(fields[0].offset, 0u) << fields[0].name;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const GeometryBufferSetLayout::Field& before = fields[i - 1];
        // Only the flag leaves room behind it: the positions after it are 32-bit aligned.
        const std::size_t next = before.offset + before.size;
        const std::size_t aligned = (next + alignof(int32_t) - 1) / alignof(int32_t) * alignof(int32_t);
        EXPECT_EQ(fields[i].offset, aligned) << fields[i].name << " follows " << before.name;
    }
    EXPECT_EQ(quad.channel(0), quad.data());
    EXPECT_EQ(quad.counter, 0);
    EXPECT_EQ(quad.positions[0], -1);
    EXPECT_FALSE(quad.flag);
    EXPECT_EQ(quad.tailPositions[1], -1);
}

TEST(ChainWorker, BuildsItsBuffersPoolAndGeometryRecords)
{
    ChainWorker worker;
    EXPECT_EQ(worker.pool->set(0)[0], -1.0f);
    const std::size_t areas[5] = {490752, 105472, 406528, 267264, 406528};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(worker.geometry[i].buffers->areaBytes(), areas[i]) << i;
        EXPECT_EQ(worker.geometry[i].pool, worker.pool.get());
        EXPECT_EQ(worker.geometry[i].frameSize, -1) << "no geometry before the first block";
        EXPECT_EQ(worker.geometry[i].rate, -1.0f);
    }
}

} // namespace
