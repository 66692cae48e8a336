#include "dsp/chain/TiltFilter.h"
#include "engine/framework/ChainBody.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/DelayBank.h"
#include "tests/support/BuiltDelayBank.h"
#include "engine/framework/PassThroughBody.h"
#include "engine/instance/ProcessingState.h"
#include "tests/engine/framework/BlockToBlockCount.h"
#include "tests/engine/framework/FrameworkFixture.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

namespace {

class CountingBody : public PassThroughBody {
public:
    void writeOutputs(ChainBlock& block) override
    {
        PassThroughBody::writeOutputs(block);
        count.mark(block.slot);
    }
    BlockToBlockCount count;
};

// Framework B's own output stage, every part of it switched on, with a count around it.
class CountingOutputs : public CollectOutputs {
public:
    bool collectsFmRings(const Framework& framework) const override { return stage->collectsFmRings(framework); }
    void deliverSlot(Framework& framework, const CollectedSubBlock& subBlock) override
    {
        stage->deliverSlot(framework, subBlock);
    }
    void afterSlot(Framework& framework, const CollectedSubBlock& subBlock) override
    {
        stage->afterSlot(framework, subBlock);
        count.mark(0);
    }
    CollectOutputs* stage = nullptr;
    BlockToBlockCount count;
};

TEST(SteadyState, ChainCollectAndSubmittingThreadsNeverTouchTheHeap)
{
    // Stereo blocks on every thread count, and mono blocks, whose frames go into the output rings
    // by the one-channel path.
    const struct {
        int threads;
        int channels;
    } cases[] = {{0, 2}, {1, 2}, {3, 2}, {7, 2}, {0, 1}, {3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.channels << " channels");
        const int threads = c.threads;
        CountingBody body;
        CountingOutputs outputs;
        RecordingDelivery delivery;
        MpxPowerMeter meter;
        FrameworkRig rig(&body, &delivery, &outputs);
        FrameworkB& fw = *rig.framework;
        outputs.stage = &fw.outputStage();
        BuiltDelayBank bank;
        const std::unique_ptr<ProcessingState, void (*)(ProcessingState*)> state(ProcessingState::create(),
                                                                                &ProcessingState::destroy);
        ASSERT_NE(state, nullptr);
        TiltFilter tilt;
        tilt.setRc(0.05f);
        fw.delayBank = &bank;
        fw.processingState = state.get();
        fw.tiltFilter = &tilt;
        fw.tiltEnabled = true;
        fw.outputActive = true;
        fw.meterGates.mpxMeterOn = true;
        meter.meterRate = 48000.0f;
        fw.powerMeter = &meter;
        for (int k : {OutputHubState::kFmOutput, OutputHubState::kNormalOutput, OutputHubState::kStreamingOutput})
            fw.outputHub.enabled[k] = true;
        fw.chainOptionFlag = true;
        ASSERT_TRUE(rig.framework->setRequestedConfig(smallBlocks(1024, c.channels)));
        ASSERT_TRUE(rig.framework->prepareSlots(threads));
        rig.framework->setThreadsInUse(threads);
        // Warm-up: every worker built, every thread through its first block.
        ASSERT_TRUE(rig.feedRamp(1, 512 * 40));
        body.count.measuring = true;
        outputs.count.measuring = true;
        HeapCallCounter submitting;
        for (int64_t n = 0; n < 512 * 100; ++n) {
            float frame[2] = {static_cast<float>(n), 0.0f};
            const float side[2] = {};
            if (rig.framework->submitFrames(frame, side))
                break;
        }
        const HeapCalls submitCalls = submitting.calls();
        body.count.measuring = false;
        outputs.count.measuring = false;
        rig.framework->stop();
        EXPECT_EQ(submitCalls.total(), 0) << submitCalls;
        EXPECT_EQ(body.count.calls.load(), 0) << "chain threads";
        EXPECT_EQ(outputs.count.calls.load(), 0) << "collect thread";
        EXPECT_GE(body.count.spans.load(), 90);
        EXPECT_GE(outputs.count.spans.load(), 90);
    }
}

} // namespace
