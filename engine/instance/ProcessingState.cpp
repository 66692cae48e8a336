#include "engine/instance/ProcessingState.h"

#include "platform/AlignedAlloc.h"

#include <algorithm>
#include <iterator>
#include <new>

ProcessingState* ProcessingState::create()
{
    void* storage = malloc_aligned(sizeof(ProcessingState), kAlign64);
    if (storage == nullptr)
        return nullptr;
    auto* state = new (storage) ProcessingState();
    reset(state->histories);
    state->setStartValues();
    return state;
}

void ProcessingState::destroy(ProcessingState* state)
{
    if (state == nullptr)
        return;
    state->~ProcessingState();
    free_aligned(state);
}

void ProcessingState::reset(MeterHistory (&histories)[kHistories])
{
    for (MeterHistory& h : histories)
        h.reset();
}

void ProcessingState::setStartValues()
{
    Inputs& in = inputs;
    in.sampleRate = -1.0f;
    in.decimation = 1;
    std::fill(std::begin(in.blockModeFlags), std::end(in.blockModeFlags), false);
    in.powerLevel = 0.0f;
    in.powerFill = -1.0f;
    in.spareCounts[0] = in.spareCounts[1] = 0;
    in.ioHubRef = nullptr;
    in.timingStats = nullptr;
    in.historyUpdated = false;
    in.spareCount = 0;
    std::fill(std::begin(in.ringRefs), std::end(in.ringRefs), nullptr);

    Monitor& m = monitor;
    m.lowInputWarning.store(false, std::memory_order_relaxed);
    m.cpuOverload = false;
    std::fill(std::begin(m.spareFlags), std::end(m.spareFlags), false);
    m.cpuOverloadTime = 0.0f;
    m.highCpuWarning.store(false, std::memory_order_relaxed);
    m.longSilence = false;
    m.silenceTime = 0.0f;
    m.normalOutputBufferWarning.store(false, std::memory_order_relaxed);
    m.spareFlag = false;
    m.pendingFrames = 0;
    m.controlKeyCount = 0;
    std::fill(std::begin(m.spareLevels), std::end(m.spareLevels), 0.0f);
    m.inputPeak = 0.0f;
    m.slowInputLevels[0] = m.slowInputLevels[1] = 2.0f;
    m.spareLevelPair[0] = m.spareLevelPair[1] = 0.0f;
    std::fill(std::begin(m.levelPeaksA), std::end(m.levelPeaksA), 0.0f);
    std::fill(std::begin(m.levelPeaksB), std::end(m.levelPeaksB), 0.0f);
    std::fill(std::begin(m.spareWords), std::end(m.spareWords), 0);
    m.gainPeaks[0] = m.gainPeaks[1] = 1.0f;
    m.normalOutputBufferTime = 0.0f;
    std::fill(std::begin(m.spareValues), std::end(m.spareValues), 0.0f);
    m.spareGains[0] = m.spareGains[1] = 1.0f;
    m.spareTail[0] = m.spareTail[1] = 0.0f;
}

void ProcessingState::append(int h, float a, float b, float c, float d, float secondsPerEntry)
{
    if (h < 0 || h >= kHistories)
        return;
    histories[h].append(a, b, c, d, secondsPerEntry);
}
