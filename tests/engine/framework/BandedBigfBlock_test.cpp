// Geometry 0's window object: the banded tables (the slot's table set, which the slot's worker
// makes and keeps) beside the window set, built and kept as the record's geometry asks, and hung
// with the other records' window objects when the slot is set up.
#include "engine/framework/BandedBigfBlock.h"

#include "dsp/chain/SampleSetPool.h"
#include "engine/framework/ChainBodyA.h"
#include "engine/framework/ChainBodyB.h"
#include "engine/framework/ChainWorker.h"
#include "engine/framework/FrameGeometry.h"
#include "engine/framework/FrameworkA.h"
#include "platform/AlignedAlloc.h"
#include "tests/engine/framework/FrameworkFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

using Table = StftTableSet::Table;

// The slot's worker makes its table set, the small one for framework A's slots: three parts and
// twenty-two bands of its length, no geometry yet. The banded block of the same compact flag has
// that length and no tables of its own until it is given the set.
TEST(BandedBigfBlock, HoldsThreePartsAndTwentyTwoBandsOfItsLengthWithNoGeometryYet)
{
    struct Case {
        bool compact;
        int32_t length;
    };
    for (const Case c : {Case{true, 256}, Case{false, 4096}}) {
        SCOPED_TRACE(c.length);
        ChainWorker worker(c.compact);
        BandedBigfBlock block(1, 1, c.compact ? 1 : 0);
        EXPECT_EQ(block.bufferLength(), c.length);
        EXPECT_EQ(block.tables(), nullptr) << "the block makes no tables of its own";
        block.useTables(worker.tables.get());
        const StftTableSet* tables = block.tables();
        ASSERT_NE(tables, nullptr) << "made with the worker";
        EXPECT_EQ(tables, worker.tables.get());
        ASSERT_TRUE(tables->hasTables());
        EXPECT_EQ(tables->capacity(), c.length);
        const float* base = tables->table(Table::SoftWindowInvPairs);
        const std::ptrdiff_t part = 2 * c.length + 320;
        const std::ptrdiff_t band = c.length + 320;
        for (int32_t k = 0; k < StftTableSet::kTableCount; ++k) {
            const std::ptrdiff_t at = k < 3 ? k * part : 3 * part + (k - 3) * band;
            EXPECT_EQ(tables->table(static_cast<Table>(k)) - base, at) << "table " << k;
        }
        for (int32_t cached : {tables->cachedFrameLength(), tables->cachedOverlap(), tables->cachedSecondOverlap(),
                               tables->cachedFrameOrder(), tables->fadeLength(), tables->fadeStart()})
            EXPECT_EQ(cached, -1);
        EXPECT_FALSE(tables->ready());
    }
}

// The record's second overlap is the tables' tail length, in the banded block and in the plain
// window set alike; a rebuild leaves no set of the pool claimed, and an unchanged record
// rebuilds nothing until the force flag asks for it.
TEST(BandedBigfBlock, FollowsTheRecordsLengthsAndOrderAndItsForceFlag)
{
    SampleSetPoolPtr pool(SampleSetPool::create());
    ASSERT_NE(pool, nullptr);
    ChainWorker::TablesPtr slotTables(new_aligned<StftTableSet>(true));
    ASSERT_NE(slotTables, nullptr);
    BandedBigfBlock banded(1, 1, 1);
    banded.useTables(slotTables.get());
    SpectralGeometryWindows plain;
    FrameGeometry records[2];
    records[0].windowObject = &banded;
    records[1].windowObject = &plain;
    for (FrameGeometry& g : records) {
        g.frameSize = 256;
        g.overlap = 128;
        g.overlap2 = 64;
        g.order = 8;
        g.rate = 48000.0f;
        g.pool = pool.get();
        g.applyGeometry();
    }
    EXPECT_EQ(plain.format().tailLength, 64);
    EXPECT_EQ(banded.format().tailLength, 64);
    EXPECT_TRUE(plain.ready());
    EXPECT_TRUE(banded.ready());
    StftTableSet& tables = *banded.tables();
    ASSERT_TRUE(tables.ready());
    EXPECT_EQ(tables.cachedFrameLength(), 256);
    EXPECT_EQ(tables.cachedOverlap(), 128);
    EXPECT_EQ(tables.cachedSecondOverlap(), 64);
    EXPECT_EQ(tables.cachedFrameOrder(), 8);
    for (int i = 0; i < SampleSetPool::max_ss; ++i)
        ASSERT_FALSE(pool->inUse(i)) << i;

    float& first = const_cast<float&>(tables.window()[0]);
    const float built = first;
    first = 42.0f;
    records[0].applyGeometry();
    EXPECT_EQ(first, 42.0f) << "an unchanged record rebuilds nothing";
    tables.requestRebuild();
    records[0].applyGeometry();
    EXPECT_EQ(first, built);
}

// The slot set-up hangs the body's banded block on the slot's record 0 (records 1 to 4 keep the
// window sets of their worker, which the body reads through them), and the worker's five transform
// blocks are bound to the slot's transform pair, before any block: nothing of it waits for the
// slot's first block on its chain thread.
TEST(BandedBigfBlock, IsGeometryZerosWindowObjectFromTheSlotsSetUp)
{
    ChainBodyB body;
    FrameworkRig rig(&body);
    const FrameGeometry* records = rig.framework->slotGeometry(0);
    ASSERT_NE(records, nullptr);
    EXPECT_NE(dynamic_cast<const BandedBigfBlock*>(records[0].windowObject), nullptr);
    for (int g = 0; g < FrameGeometry::kPerSlot; ++g)
        EXPECT_EQ(records[g].windowObject, body.slotWindows(0, g)) << g;
    const FftContext pair = rig.framework->slotTransform(0);
    ASSERT_NE(pair.scratchArea, nullptr);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(rig.framework->slotConversion(0, k)->scratchArea, pair.scratchArea) << k;
    // The banded block works on the slot's own table set, framework B's the large one.
    const auto* banded = dynamic_cast<const BandedBigfBlock*>(records[0].windowObject);
    ASSERT_NE(banded, nullptr);
    ASSERT_NE(rig.framework->slotTableSet(0), nullptr);
    EXPECT_EQ(banded->tables(), rig.framework->slotTableSet(0));
    EXPECT_EQ(banded->tables()->capacity(), StftTableSet::kLargeCapacity);
    EXPECT_EQ(banded->bufferLength(), BandedBigfBlock::kLength);
}

// Every slot of a framework holds its table set, the large one in framework B, whatever its chain
// body: a body that hangs no banded block on the slot leaves the set with the slot all the same.
TEST(BandedBigfBlock, EverySlotHoldsItsTableSetWhateverItsBody)
{
    FrameworkRig rig;
    ASSERT_TRUE(rig.framework->prepareSlots(2));
    for (int slot = 0; slot < 2; ++slot) {
        const StftTableSet* tables = rig.framework->slotTableSet(slot);
        ASSERT_NE(tables, nullptr) << slot;
        EXPECT_EQ(tables->capacity(), StftTableSet::kLargeCapacity) << slot;
        EXPECT_TRUE(tables->hasTables()) << slot;
    }
    EXPECT_NE(rig.framework->slotTableSet(0), rig.framework->slotTableSet(1));
    rig.framework->stop();
}

// Framework A's slots have the small table sets, each its own, and their banded blocks work on
// them.
TEST(BandedBigfBlock, FrameworkAsSlotsHaveTheSmallTableSets)
{
    ChainBodyA body;
    auto context = ChainContext::forFrameworkA(nullptr);
    Framework::Links links;
    links.context = context.get();
    links.body = &body;
    FrameworkA framework(links);
    ASSERT_TRUE(framework.prepareSlots(2));
    for (int slot = 0; slot < 2; ++slot) {
        const StftTableSet* tables = framework.slotTableSet(slot);
        ASSERT_NE(tables, nullptr) << slot;
        EXPECT_EQ(tables->capacity(), StftTableSet::kSmallCapacity);
        const auto* banded = dynamic_cast<const BandedBigfBlock*>(body.slotWindows(slot, 0));
        ASSERT_NE(banded, nullptr);
        EXPECT_EQ(banded->bufferLength(), BandedBigfBlock::kCompactLength) << "built with the compact flag";
        EXPECT_EQ(banded->tables(), tables) << slot;
    }
    EXPECT_NE(framework.slotTableSet(0), framework.slotTableSet(1));
    framework.stop();
}

} // namespace
