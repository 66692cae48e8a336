#include "params/DcWaveItem.h"

#include "params/ItemLabels.h"
#include "params/WidgetKind.h"
#include "platform/AlignedAlloc.h"

#include <algorithm>
#include <cstring>

void DcWaveItem::PlaneFree::operator()(uint8_t* p) const
{
    free_aligned(p);
}

DcWaveItem::Plane DcWaveItem::makePlane(int32_t n)
{
    auto* bytes = static_cast<uint8_t*>(malloc_aligned(static_cast<size_t>(n)));
    if (bytes != nullptr)
        std::memset(bytes, 0, static_cast<size_t>(n));
    return Plane(bytes);
}

DcWaveItem::DcWaveItem(ItemHost* model, ItemData* itemData, int32_t id, bool fourChannels, bool detailed)
    : SettingsItem(model, itemData, id, TYPE_DCWAVE, ItemLabels("")), secondPair_(fourChannels), detailed_(detailed)
{
    for (int s = 0; s < kSlotCount; ++s)
        sources_[s].slotIndex = s;
}

DcWaveItem::~DcWaveItem() = default;

void DcWaveItem::setSeries(const float* levels, const float* samples, const float* flags, const float* markerA,
                           const float* markerB, const int32_t* length)
{
    peakSource_ = levels;
    waveSources_[0] = samples;
    waveSources_[1] = flags;
    waveSources_[2] = markerA;
    waveSources_[3] = markerB;
    sourceLength_ = length;
}

uint8_t* DcWaveItem::bufferA(int slot) const
{
    return planeA_[clampSlot(slot)].get();
}

uint8_t* DcWaveItem::bufferB(int slot) const
{
    return planeB_[clampSlot(slot)].get();
}

uint8_t* DcWaveItem::bufferC(int slot) const
{
    return secondPair_ ? planeC_[clampSlot(slot)].get() : nullptr;
}

int32_t DcWaveItem::capacity(int slot) const
{
    return capacity_[clampSlot(slot)];
}

void DcWaveItem::resizeBuffers(int slot, int32_t n)
{
    const int s = clampSlot(slot);
    if (n < 0)
        n = 0;
    const bool present = planeA_[s] && planeB_[s] && (!secondPair_ || planeC_[s]);
    if (present && n <= capacity_[s]) {
        std::memset(planeA_[s].get(), 0, static_cast<size_t>(n));
        std::memset(planeB_[s].get(), 0, static_cast<size_t>(n));
        if (secondPair_)
            std::memset(planeC_[s].get(), 0, static_cast<size_t>(n));
        return;
    }
    planeA_[s].reset();
    planeB_[s].reset();
    planeC_[s].reset();
    capacity_[s] = 0;
    const int32_t bytes = std::max(n, 1);
    Plane a = makePlane(bytes);
    Plane b = makePlane(bytes);
    Plane c = secondPair_ ? makePlane(bytes) : Plane();
    // All planes or none: a renderer never finds one plane shorter than the others.
    if (!a || !b || (secondPair_ && !c))
        return;
    planeA_[s] = std::move(a);
    planeB_[s] = std::move(b);
    planeC_[s] = std::move(c);
    capacity_[s] = n;
}

int32_t DcWaveItem::seriesLength() const
{
    if (sourceLength_ == nullptr || waveSources_[0] == nullptr || waveSources_[1] == nullptr)
        return 0;
    if (secondPair_ && (waveSources_[2] == nullptr || waveSources_[3] == nullptr))
        return 0;
    return std::max(*sourceLength_, 0);
}

int32_t DcWaveItem::render(float* samples, float* flags, float* markerA, float* markerB, int32_t count) const
{
    const int32_t length = seriesLength();
    if (count < 1 || length < 1 || samples == nullptr || flags == nullptr)
        return 0;
    const int32_t half = count / 2;
    int32_t centre = length / 2;
    if (peakSource_ != nullptr && half < length - half) {
        float best = -100000.0f;
        for (int32_t i = half; i < length - half; ++i) {
            if (peakSource_[i] > best) {
                best = peakSource_[i];
                centre = i;
            }
        }
    }
    // A window longer than the series, or one that would start before it, is kept inside it.
    const int32_t copied = std::min(count, length);
    const int32_t start = std::clamp(centre - half, 0, length - copied);
    std::memcpy(samples, waveSources_[0] + start, static_cast<size_t>(copied) * sizeof(float));
    std::memcpy(flags, waveSources_[1] + start, static_cast<size_t>(copied) * sizeof(float));
    if (secondPair_ && markerA != nullptr && markerB != nullptr) {
        std::memcpy(markerA, waveSources_[2] + start, static_cast<size_t>(copied) * sizeof(float));
        std::memcpy(markerB, waveSources_[3] + start, static_cast<size_t>(copied) * sizeof(float));
    }
    return copied;
}

void DcWaveItem::tick(float displayDelay)
{
    PlotSource& source = sources_[0];
    source.timeOffset = displayDelay;
    const int32_t window = std::min(seriesLength(), kMaxWindow);
    if (window < 1 && source.sampleCount < 1)
        return;
    source.sampleCount = window;
    source.secondChannel = true;
    source.updateDue = true;
    markDirty(0, true);
}
