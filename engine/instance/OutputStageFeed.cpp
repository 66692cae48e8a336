#include "engine/instance/OutputStageFeed.h"

#include "dsp/chain/TiltFilter.h"
#include "engine/framework/DelayBank.h"
#include "engine/framework/FrameworkB.h"
#include "engine/instance/BlockPlan.h"
#include "engine/instance/InstanceProcessingSetupB.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ProcessingState.h"

#include <algorithm>

float OutputStageFeed::meterRate(float highPathRate, float scaledRate, bool alternative, int divisor)
{
    return (alternative ? scaledRate : highPathRate) / static_cast<float>(std::max(divisor, 1));
}

void OutputStageFeed::publish(InstanceProcessor& processor, const BlockPlan& plan)
{
    FrameworkB& framework = processor.frameworkB();
    DelayBank& bank = processor.delayBank();
    // The block set-up gave the bank's blocks their rates (the display capture's stage rates) before
    // the geometry step; the stage takes the bank as it is.
    framework.delayBank.store(&bank, std::memory_order_release);
    // Without its state the instance has no capture table: the output stage then publishes no
    // display state. The table itself is written by the per-block exchange, which reads it.
    if (ProcessingState* state = processor.processingState())
        framework.processingState.store(state, std::memory_order_release);

    // The FM output on the ASIO driver at a raised processing rate takes its blocks thinned to
    // its own rate (the stage's FM delivery shifts by the difference of the rate exponents).
    IoHub& hub = processor.ioHub();
    hub.fmDecimation.store(plan.fmOutputRaised, std::memory_order_relaxed);
    // The tilt displays show the FM output at the level its card plays it: the hub's display scale
    // is the FM output's delivery gain (0.707 after a connection reset), refreshed every block, so
    // the stage's one read of the scale is its read of that gain. The block set-up's own summary
    // names the scale only as "a gain setting of the processor (1.0 by default)"; the collect
    // step's description of the tilt captures, which is the one that defines them, gives that
    // gain as the FM output's channel gain, and is followed over the summary.
    hub.tiltDisplayScale.store(hub.deliveryGain[IoHub::kFmOutput].load(std::memory_order_relaxed),
                               std::memory_order_relaxed);

    framework.tiltFilter.store(processor.tiltFilter(2), std::memory_order_release);
    framework.tiltEnabled.store(processor.outputTiltOn, std::memory_order_relaxed);
    framework.displayCapture.store(&processor.displayCapture(), std::memory_order_release);

    // The meter's switches are not handed over: the output stage reads the processor's own and
    // setup B's selection pair (its pre-emphasis switch and the mode table's emphasis choice) when
    // it feeds the meter, and keeps the processor's latch itself, which moves only while the meter
    // is off, so the meter's rate cannot change under a running minute.
    const bool alternative = processor.mpxMeterAltRateLatch.load(std::memory_order_relaxed);
    if (MpxPowerMeter* meter = processor.powerMeter())
        meter->meterRate.store(meterRate(plan.raisedRate, plan.scaledRate, alternative, processor.powerMeterRateDivisor),
                                std::memory_order_relaxed);
}
