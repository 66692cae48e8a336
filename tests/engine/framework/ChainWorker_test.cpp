#include "engine/framework/ChainWorker.h"

#include "dsp/chain/FftLowpass.h"
#include "dsp/spectral/DftBlock.h"
#include "dsp/spectral/DftSetupCache.h"
#include "dsp/spectral/StftTableSet.h"
#include "platform/AlignedAlloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

// The worker makes the slot's DFT block and its four further DFT blocks, each in 64-byte aligned
// storage of its own, binds them to its own transform pair and set-up cache, each with a low-pass
// block of its own; its slot parts go blocks first, while the transform pair they work in stays.
TEST(ChainWorker, MakesAndBindsTheSlotsFiveDftBlocksAndFreesThemFirst)
{
    for (const bool frameworkA : {false, true}) {
        SCOPED_TRACE(frameworkA ? "framework A" : "framework B");
        DftSetupCache setups;
        ChainWorker worker(frameworkA, nullptr, &setups);
        const DftBlock* blocks[5] = {worker.dftBlock.get(), worker.mpxBlocks[0].get(), worker.mpxBlocks[1].get(),
                                     worker.mpxBlocks[2].get(), worker.mpxBlocks[3].get()};
        std::set<const void*> distinct;
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            ASSERT_NE(blocks[k], nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[k]) % 64, 0u);
            EXPECT_EQ(blocks[k]->scratchArea, worker.fftScratch.get());
            EXPECT_EQ(blocks[k]->transformWork, reinterpret_cast<float*>(worker.fftWork.get()));
            ASSERT_NE(blocks[k]->lowpass(), nullptr);
            EXPECT_TRUE(distinct.insert(blocks[k]).second);
            EXPECT_TRUE(distinct.insert(blocks[k]->lowpass()).second);
        }

        worker.releaseSlotParts();
        EXPECT_EQ(worker.dftBlock, nullptr);
        for (const ChainWorker::BlockPtr& block : worker.mpxBlocks)
            EXPECT_EQ(block, nullptr);
        EXPECT_EQ(worker.pool, nullptr);
        EXPECT_NE(worker.fftScratch.get(), nullptr) << "the transform pair goes after the blocks";
        EXPECT_NE(worker.fftWork.get(), nullptr);
    }
}

// The worker keeps the slot's table set beside its pool, the small one for framework A's slots.
// Its release frees the pool, then the set's table block, then the set, and leaves the pool, the
// records' links to it and the set null; a second release frees nothing.
TEST(ChainWorker, KeepsTheSlotsTableSetAndReleasesItAfterThePool)
{
    for (const bool frameworkA : {false, true}) {
        SCOPED_TRACE(frameworkA ? "framework A" : "framework B");
        ChainWorker worker(frameworkA);
        ASSERT_NE(worker.tables, nullptr);
        EXPECT_EQ(worker.tables->capacity(), frameworkA ? StftTableSet::kSmallCapacity : StftTableSet::kLargeCapacity);
        ASSERT_NE(worker.pool, nullptr);
        const std::vector<const void*> expected = {worker.pool.get(),
                                                   worker.tables->table(StftTableSet::Table::SoftWindowInvPairs),
                                                   worker.tables.get()};
        std::vector<const void*> released;
        observe_aligned_releases(
            [](void* block, void* context) { static_cast<std::vector<const void*>*>(context)->push_back(block); },
            &released);
        worker.releasePoolAndTables();
        worker.releasePoolAndTables();
        observe_aligned_releases(nullptr, nullptr);
        EXPECT_EQ(released, expected) << "the pool, the table block, the table set";
        EXPECT_EQ(worker.pool, nullptr);
        EXPECT_EQ(worker.tables, nullptr);
        for (const FrameGeometry& g : worker.geometry)
            EXPECT_EQ(g.pool, nullptr);
    }
}

} // namespace

// The block buffer, the spare and the first tap hold two channels of 4,224 floats; the second tap
// holds two planes of 25,088, and every float of it is there to be written and read.
TEST(ChainWorker, TheSecondTapBufferHoldsTwoPlanes)
{
    const std::size_t expected[4] = {8448, 8448, 8448, 50176};
    ChainWorker worker;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ChainWorker::workFloats(i), expected[i]);
        float* buffer = worker.scratch[i].get();
        ASSERT_NE(buffer, nullptr);
        for (std::size_t k = 0; k < expected[i]; ++k)
            buffer[k] = static_cast<float>(k);
        EXPECT_EQ(buffer[expected[i] - 1], static_cast<float>(expected[i] - 1));
    }
}
