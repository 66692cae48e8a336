#include <gtest/gtest.h>

#include <vector>

#include "engine/framework/AlignedBuffer.h"
#include "engine/framework/BlockConfiguration.h"
#include "engine/framework/ChainBodyB.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/ChainStageControl.h"
#include "engine/framework/ChainWorker.h"
#include "engine/framework/FrameGeometry.h"

namespace {

// The settings a block runs with are those published when it was launched, not those the
// snapshot side published while it waited for its chain thread.
TEST(ChainBodyB, ABlockKeepsTheSettingsItWasLaunchedWith)
{
    auto context = ChainContext::forFrameworkA(nullptr);
    ChainBodyB body;
    body.prepareSlot(1);

    ChainBlockSettings first;
    first.chainMode = 3;
    first.preAmplifier = 2.0f;
    first.lowpass.cutoffHz = 15000.0f;
    context->publishSettings(first);
    body.launched(1, *context);
    ChainBlockSettings later;
    later.chainMode = 5;
    later.bypass = true;
    context->publishSettings(later);

    BlockConfiguration config;
    config.inputBlockFrames = 0;
    FrameGeometry geometry[FrameGeometry::kPerSlot];
    AlignedFloats input = allocateFloats(ChainWorker::kTwoPlaneFloats, true);
    ChainBlock block;
    block.context = context.get();
    block.slot = 1;
    block.config = &config;
    block.geometry = geometry;
    block.input1 = input.get();
    block.input2 = input.get();
    body.takeInput(block);

    const ChainBlockSettings& running = body.slotSettings(1);
    EXPECT_EQ(running.chainMode, 3);
    EXPECT_FALSE(running.bypass);
    EXPECT_EQ(running.preAmplifier, 2.0f);
    EXPECT_EQ(running.lowpass.cutoffHz, 15000.0f);

    // The next launch takes the newer record.
    body.launched(1, *context);
    body.takeInput(block);
    EXPECT_EQ(body.slotSettings(1).chainMode, 5);
}

// The stage limit holds in the blocks for which Hear and Difference are enabled, by the block's
// own settings: another thread's block setting the shared switch changes nothing.
TEST(ChainBodyB, TheStageLimitHoldsOnlyInBlocksWithHearAndDifferenceEnabled)
{
    ChainStageControl control;
    control.stageLimit = 40;
    ChainBlockSettings listening;
    listening.diffListening = true;
    const ChainBlockSettings plain;
    struct Case {
        int32_t element;
        bool listeningRuns;
    };
    for (const Case c : {Case{34, true}, Case{40, true}, Case{56, false}, Case{61, false}, Case{63, false}}) {
        for (bool shared : {false, true}) {
            control.setLimitActive(shared);
            EXPECT_EQ(ChainBodyB::stageRuns(&control, c.element, listening), c.listeningRuns) << c.element;
            EXPECT_TRUE(ChainBodyB::stageRuns(&control, c.element, plain)) << c.element;
        }
    }
    EXPECT_TRUE(ChainBodyB::stageRuns(nullptr, 63, listening)) << "no selection: everything runs";
}

} // namespace
