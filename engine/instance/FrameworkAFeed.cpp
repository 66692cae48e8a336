#include "engine/instance/FrameworkAFeed.h"

#include "dsp/chain/BlockConfigA.h"
#include "dsp/spectral/StftGeometry.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/FrameworkA.h"
#include "engine/instance/ChainSnapshot.h"
#include "engine/instance/FrameSlots.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/TargetSlots.h"

#include <algorithm>
#include <iterator>

namespace {

void layDownGeometry(InstanceProcessor& processor, FrameworkA& framework, const BlockPlan& plan, float inputRate,
                     float rate)
{
    const FrameworkA::Geometry g =
        FrameworkA::geometryFor(processor.frameworkABlockExponent, processor.frameworkAOverlapMode, rate);
    if (StftGeometry* record = processor.geometryA()) {
        record->frameLength = g.blockSize;
        record->overlapLength = g.overlap;
        record->tailLength = g.overlap;
        record->overlapFactor = g.overlapFactor;
        record->fftOrder = g.order;
        record->sampleRate = g.rate;
        record->apply();
    }
    // The pending configuration, its chain slots among it: setThreadsInUse writes that field and
    // the slots are built here, at the latest, since the feed runs on the engine's attach thread,
    // before the audio runs.
    framework.setRequestedConfig(FrameworkA::configurationFor(g, inputRate));
    const int threads = std::clamp(processor.activeChainSlotsA.load(std::memory_order_relaxed), 0,
                                   FrameworkA::kShape.slots);
    framework.prepareSlots(std::max(threads, 1));
    framework.setThreadsInUse(threads);
    // The rest in the set-up's own order: the collect hooks with the collect mode, the collect
    // placement, outputActive, the fixed block options, the delivery gain, then the chain
    // settings; all of them before the series' first frame is queued.
    //
    // The low-latency path runs no output tilt stage and refreshes no display state: its collect
    // hooks are cleared. Its collect mode (2) goes with them, in the delivery's restart.
    framework.tiltEnabled.store(false, std::memory_order_relaxed);
    framework.tiltFilter.store(nullptr, std::memory_order_release);
    framework.displayCapture.store(nullptr, std::memory_order_release);
    framework.processingState.store(nullptr, std::memory_order_release);
    framework.restartDelivery();
    // outputTargetValues: the collect thread runs where the audio recombination thread's
    // placement says, as framework B's does (a table being committed keeps the last one).
    CpuPlacement recombination;
    if (processor.placement(TargetSlots::kRecombinationEntry, recombination))
        framework.setOutputTargetValues(recombination);
    // The neighbouring entry, the audio input thread's, goes with it.
    CpuPlacement input;
    if (processor.placement(TargetSlots::kAudioInputEntry, input))
        framework.entryPlacement = input;
    // outputActive: the low-latency output takes the not yet final overlap tail as well while the
    // instance's output flag (the buffer underrun masking, the settings record's
    // soundCardBufferRedundancy) is on and the output runs on the ASIO driver (connection type
    // 1); otherwise its hop alone. Decided once per series, with the geometry.
    const ProcessorSettings& settings = processor.blockSettings();
    const IoHub& hub = processor.ioHub();
    constexpr int kLowLatencyOutput = 1;
    framework.setOutputActive(settings.soundCardBufferRedundancy
                                  && hub.connectionEnabled[kLowLatencyOutput].load(std::memory_order_relaxed)
                                  && hub.ioState[kLowLatencyOutput].load(std::memory_order_relaxed) == 1);
    // The low-latency path never takes the heavy processing block nor a block option.
    framework.heavyProcessingBlock = FrameworkA::kHeavyProcessingBlock;
    std::fill(std::begin(framework.blockOptionFlags), std::end(framework.blockOptionFlags), uint8_t{0});
    // The output takes the post-amplifier (none while bypassed), as framework B's normal output
    // does; the chain's own final gain stays at unity.
    framework.setDeliveryGain(settings.bypass ? 1.0f : settings.postAmpGain);
    // Whether the high-latency stage's delay counts in the level displays' delay reaches the
    // collect step here, as framework B's block set-up gives its own.
    framework.setAuxStageDelayCounted(processor.setupB().highLatencyStage.delayCounted);
    // Framework A's block configuration, then the chain settings that carry it, into framework
    // A's chain context before the series' first frame.
    if (ChainContext* context = processor.chainContextA()) {
        BlockConfigA config;
        processor.snapshotBlockConfigA(config, plan);
        context->publishSettings(snapshotChainSettingsA(processor, config));
    }
}

} // namespace

bool FrameworkAFeed::feed(InstanceProcessor& processor, const BlockPlan& plan, float inputRate, float rate, bool first)
{
    FrameworkA* framework = processor.frameworkA();
    if (framework == nullptr)
        return false;
    if (first)
        layDownGeometry(processor, *framework, plan, inputRate, rate);
    int32_t& toggle = processor.submitPhaseA;
    if (toggle == 0)
        processor.noiseSampleA = processor.denormalNoiseA.next();
    FrameSlots* exchange = processor.frameExchange();
    float* values = exchange != nullptr ? exchange->valuesA : ownValues_;
    int32_t* sideValues = exchange != nullptr ? exchange->sideValuesA : ownSideValues_;
    values[toggle] = processor.noiseSampleA;
    sideValues[toggle] = 0;
    // Framework A's chain context, handed to it on every call. The framework is built linked to
    // it (createFrameworkA: its threads use it from their first moment), so the link is normally
    // in place and the call costs a compare; a framework found linked elsewhere is linked back
    // before the frame goes in, through the set-up that also gives the context its part of the
    // slots prepared meanwhile.
    if (ChainContext* context = processor.chainContextA(); context != nullptr && framework->chainContext() != context)
        framework->attachChainContext(context);
    bool stopping = false;
    // The output frame comes back in place of the values, as framework B's does; the side values
    // reach the second input ring as the samples they carry.
    if (toggle == 1) {
        const float side[2] = {FrameSlots::sampleOf(sideValues[0]), FrameSlots::sampleOf(sideValues[1])};
        stopping = framework->feedFrame(values, side, values);
    }
    toggle = 1 - toggle;
    return stopping;
}
