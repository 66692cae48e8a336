#include "engine/instance/InstanceProcessor.h"

#include "engine/framework/ChainContext.h"
#include "engine/framework/FrameworkB.h"
#include "engine/instance/CpuPresetDefaults.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ProcessingState.h"
#include "platform/RealFft.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

void InstanceProcessor::StateDelete::operator()(ProcessingState* state) const
{
    ProcessingState::destroy(state);
}

InstanceProcessor::InstanceProcessor(EnginePort* engine, ChainBody* body, CollectOutputs* outputs)
{
    placementCurrent.fill(CpuPlacement{});
    placementCommitted_.store(placementCurrent);
    init_denormal_noise(noiseTableA);
    init_denormal_noise(noiseTableB);
    processingState_.reset(ProcessingState::create());
    if (!processingState_)
        throw std::bad_alloc();
    ioHub_ = std::make_unique<IoHub>();
    ioHub_->setEngine(engine);
    workBuffer_ = allocateFloats(kWorkBufferFloats, true);
    createFftContext();
    setupProcessingA();
    chainContextB_ = ChainContext::forFrameworkB(this);
    Framework::Links links;
    links.context = chainContextB_.get();
    links.body = body;
    links.outputs = outputs;
    links.delivery = ioHub_.get();
    frameworkB_ = std::make_unique<FrameworkB>(links);
    commitSettings();
}

InstanceProcessor::~InstanceProcessor()
{
    // No thread may use an object when its destructor runs: framework B stops first.
    if (frameworkB_)
        frameworkB_->stop();
}

void InstanceProcessor::createFftContext()
{
    fftScratch_ = allocateFloats(kFftScratchFloats, true);
    const std::size_t workBytes = std::max<std::size_t>(RealFft::largestWorkBytes(), 64);
    for (AlignedBytes& work : fftWork_)
        work = allocateBytes(workBytes, true);
    std::fill(std::begin(fftWorkCounter), std::end(fftWorkCounter), 0);
}

void InstanceProcessor::setSampleStep(SampleStep* step)
{
    sampleStep_ = step != nullptr ? step : &directStep_;
}

void InstanceProcessor::runSamples(float* samples, float rate, bool setUp, int32_t frames, const float* secondInput)
{
    if (frames <= 0)
        return;
    SampleStep& step = *sampleStep_;
    const int32_t k = blockChannels;
    bool request = setUp;
    if (k == 2) {
        for (int32_t i = 0; i < frames; ++i) {
            step.runBlock(*this, &samples[2 * i], rate, request, 0, secondInput ? secondInput[2 * i] : 0.0f);
            request = false;
            step.runBlock(*this, &samples[2 * i + 1], rate, false, 1, secondInput ? secondInput[2 * i + 1] : 0.0f);
        }
    } else if (k == 1) {
        for (int32_t i = 0; i < frames; ++i) {
            step.runBlock(*this, &samples[i], rate, request, 0, secondInput ? secondInput[i] : 0.0f);
            request = false;
        }
    } else {
        // Any other width: the channel count is read again for every sample.
        for (int64_t s = 0; s < int64_t{frames} * std::max(blockChannels, 1); ++s) {
            const int32_t channels = std::max(blockChannels, 1);
            step.runBlock(*this, &samples[s], rate, request, static_cast<int32_t>(s % channels),
                          secondInput ? secondInput[s] : 0.0f);
            request = false;
        }
    }
}

void InstanceProcessor::updateCaptureLength()
{
    if (captureCounter.load(std::memory_order_acquire) == kCaptureNotStarted)
        return;
    float rate = sampleRate.load(std::memory_order_relaxed);
    if (rate < 0.0f)
        rate = 48000.0f;
    captureCounter.store(0, std::memory_order_release);
    // The rate as an unsigned whole number, four seconds of it, 48,000 .. 1,920,000 frames.
    const double whole = rate >= 0.0f && std::isfinite(rate) ? std::trunc(static_cast<double>(rate)) : 0.0;
    const double length = std::clamp(4.0 * whole, 48000.0, 1920000.0);
    captureLength.store(static_cast<int32_t>(length), std::memory_order_release);
}

void InstanceProcessor::advanceCaptureCounter()
{
    const int32_t length = captureLength.load(std::memory_order_relaxed);
    const int32_t counter = captureCounter.load(std::memory_order_relaxed);
    captureCounter.store(std::min(counter + 1, length), std::memory_order_relaxed);
}

void InstanceProcessor::commitSettings()
{
    DisplaySnapshot next = snapshot_.load();
    next.refreshSpeed = displayRefreshSpeed;
    next.frameRate = displayFramesPerSecond;
    next.captureFlagA = displayFlagA;
    next.captureFlagB = displayFlagB;
    next.displayStep = static_cast<int32_t>(displayStepValue + 0.5f);

    PlacementTable committed;
    committed.copyFrom(placementCurrent);
    placementCommitted_.store(committed);

    committedLowLatencyThreads.store(lowLatencyThreads, std::memory_order_relaxed);
    committedParallelThreads.store(parallelThreads, std::memory_order_relaxed);
    committedSubthreadPerChannel.store(subthreadPerChannel, std::memory_order_relaxed);

    // A negative staged value is committed as 0.0; NaN passes as NaN (max keeps its first
    // argument when the comparison fails).
    auto nonNegative = [](float v) { return v < 0.0f ? 0.0f : v; };
    IoHub& hub = *ioHub_;
    hub.firstFlag.store(false, std::memory_order_relaxed);
    hub.asioBlockSize.store(stagedAsioBlockSize, std::memory_order_relaxed);
    hub.hubValue1.store(nonNegative(stagedHubValue1), std::memory_order_relaxed);
    hub.diversityDelay.store(nonNegative(stagedDiversityDelay), std::memory_order_relaxed);
    hub.hubValue3.store(nonNegative(stagedHubValue3), std::memory_order_relaxed);
    hub.kindEnabled[3].store(stagedInput2 && !lowLatencyDisabled, std::memory_order_relaxed);
    hub.kindEnabled[4].store(stagedHdOutput, std::memory_order_relaxed);
    hub.kindEnabled[1].store(stagedLowLatencyOutput && !lowLatencyDisabled, std::memory_order_relaxed);
    hub.kindEnabled[0].store(stagedFmOutput, std::memory_order_relaxed);

    next.changed = true;
    next.counter = 0.0f;
    snapshot_.store(next);
}

void InstanceProcessor::setupProcessingA()
{
    IoHub& hub = *ioHub_;
    if (hub.hubValue1.load(std::memory_order_relaxed) < 0.05f)
        hub.hubValue1.store(1.0f, std::memory_order_relaxed);
    if (hub.hubValue3.load(std::memory_order_relaxed) < 0.03f)
        hub.hubValue3.store(0.08f, std::memory_order_relaxed);
}

bool InstanceProcessor::placement(int record, CpuPlacement& out) const
{
    if (record < 0 || record >= PlacementTable::kRecords)
        return false;
    PlacementTable table;
    if (!placementCommitted_.tryLoad(table))
        return false;
    out = table.records[record];
    return true;
}

void InstanceProcessor::chooseDefaultCpuPresets(const CpuPreset (&presets)[kCpuPresetCount])
{
    cpuPresetLatency = default_cpu_preset_latency(presets);
    cpuPresetThroughput = default_cpu_preset_throughput(presets);
}

void DirectFrameStep::runBlock(InstanceProcessor& processor, float* sample, float /*rate*/, bool setUp,
                               int32_t channel, float secondSample)
{
    FrameworkB& framework = processor.frameworkB();
    if (setUp)
        framework.setThreadsInUse(std::clamp(processor.committedParallelThreads.load(std::memory_order_relaxed), 0, 7));
    const int32_t channels = std::clamp(processor.blockChannels, 1, 2);
    if (channel < 0 || channel >= channels)
        return;
    values_[channel] = *sample;
    side_[channel] = secondSample;
    *sample = returned_[channel];
    if (channel != channels - 1)
        return;
    processor.advanceCaptureCounter();
    if (framework.submitFrames(values_, side_))
        return;
    for (int c = 0; c < channels; ++c)
        returned_[c] = values_[c];
}
