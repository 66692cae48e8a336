#include "engine/instance/IoHub.h"

#include "app/util/RunTimeCheckLogger.h"
#include "engine/instance/EnginePort.h"
#include "engine/instance/IoTargetRecord.h"

#include <algorithm>
#include <cmath>

IoHub::IoHub()
{
    for (int k = 0; k < kKinds; ++k) {
        fadeGain[k].store(1.0f, std::memory_order_relaxed);
        fadeStep[k].store(0.0f, std::memory_order_relaxed);
        ioState[k].store(0, std::memory_order_relaxed);
        kindEnabled[k].store(false, std::memory_order_relaxed);
    }
}

namespace {

// Ramps frames [from, to) of the two channels from gain g by step d; returns the gain reached.
float ramp(float* left, float* right, int32_t from, int32_t to, float g, float d)
{
    for (int32_t i = from; i < to; ++i) {
        g = std::min(1.0f, g + d);
        left[i] *= g;
        if (right != nullptr)
            right[i] *= g;
    }
    return g;
}

void clearNonFinite(float* samples, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(samples[i]))
            samples[i] = 0.0f;
    }
}

} // namespace

void IoHub::deliverBlock(int32_t kind, int32_t channels, float* block, int32_t commitFrames, int32_t blockFrames,
                         int32_t writeOffset, int32_t /*reserved*/, int32_t rateShift)
{
    const bool valid = kind >= 0 && kind < kKinds && channels >= 1 && channels <= 2 && block != nullptr
        && commitFrames >= 0 && blockFrames >= commitFrames && blockFrames <= kPlaneFrames && rateShift >= 0
        && rateShift <= 2;
    assert_log(valid, "deliverBlock: block outside the delivery buffer");
    if (!valid)
        return;
    if (reconfigurePending.load(std::memory_order_acquire))
        return;

    float* left = block;
    float* right = channels >= 2 ? block + kPlaneFrames : nullptr;
    const float start = fadeGain[kind].load(std::memory_order_acquire);
    if (start < 1.0f) {
        const float step = fadeStep[kind].load(std::memory_order_relaxed);
        const float reached = ramp(left, right, 0, commitFrames, start, step);
        // The engine may restart the output meanwhile: its new start of the fade wins.
        float expected = start;
        fadeGain[kind].compare_exchange_strong(expected, reached, std::memory_order_acq_rel);
        ramp(left, right, commitFrames, blockFrames, reached, step);
    }
    if (fadeGain[kind].load(std::memory_order_acquire) > 0.1f)
        slowFadePending.store(false, std::memory_order_release);
    const float gains[2] = {deliveryGain[kind], deliveryGain[kind]};

    // A not-a-number or an infinity must never reach a device.
    for (int c = 0; c < channels; ++c)
        clearNonFinite(block + c * kPlaneFrames, blockFrames);

    if (engine_ == nullptr)
        return;
    if (!engine_->lockEngine(kEngineWaitMs)) {
        // The engine's records must not change without its mutex: the block is lost.
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (rateShift > 0) {
        const int32_t kept = blockFrames >> rateShift;
        for (int c = 0; c < channels; ++c) {
            float* plane = block + c * kPlaneFrames;
            for (int32_t k = 0; k < kept; ++k)
                plane[k] = plane[k << rateShift];
        }
    }
    engine_->deliverToTargets(engine_->instanceNumber(), kEngineSlotOfKind[kind], channels, block,
                              commitFrames >> rateShift, blockFrames >> rateShift, gains, writeOffset >> rateShift, 0);
    engine_->unlockEngine();
}

bool IoHub::bufferFill(IoTargetRecord& record, float& fill, int32_t& status) const
{
    int32_t count = 1;
    int32_t sum = 0;
    bool idle = false;
    bool result = false;
    const int32_t slot = record.engineSlot();
    if (!record.hasStatusText() && slot >= 0 && slot < kKinds) {
        const int kind = kKindOfEngineSlot[slot];
        if (record.hasDevice() && record.streamIndex() >= 0)
            result = record.queryFill(count, sum, idle);
        switch (ioState[kind].load(std::memory_order_relaxed)) {
        case 0: status = -1; break;
        case 1: status = -2; break;
        case 2: status = -7; break;
        case 4: status = -3; break;
        default: break;
        }
    }
    if (result) {
        const float c = count > 0 ? static_cast<float>(count) : 0.00001f;
        fill = static_cast<float>(sum) / c * 0.5f;
    } else if (idle) {
        status = 0;
    } else if (status != -5) {
        status = -3;
    }
    return result;
}

void IoHub::startFadeIn(int32_t kind, float sampleRate)
{
    if (kind < 0 || kind >= kKinds)
        return;
    const float rate = sampleRate > 0.0f ? sampleRate : 1.0f;
    const float length = slowFadePending.load(std::memory_order_acquire) ? 0.1f : 1.0f;
    fadeStep[kind].store(length / rate, std::memory_order_relaxed);
    fadeGain[kind].store(0.0f, std::memory_order_release);
}
