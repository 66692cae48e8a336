#include "engine/framework/ChainWorker.h"

#include "dsp/chain/FftLowpass.h"
#include "dsp/spectral/DftBlock.h"
#include "dsp/spectral/DftSetupCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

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

} // namespace
