#include "params/SpectrumItem.h"

#include "params/WidgetKind.h"

#include <algorithm>
#include <utility>

SpectrumItem::SpectrumItem(ItemHost* model, ItemData* itemData, int32_t id, const ItemLabels& labels)
    : SettingsItem(model, itemData, id, TYPE_SPECTRUM, labels)
{
}

float SpectrumItem::referenceLevel(int32_t a, int32_t b, int32_t width) const
{
    (void)a;
    (void)b;
    (void)width;
    return 0.0f;
}

int32_t SpectrumItem::newFrames(int32_t slot, int32_t sequence)
{
    if (slot < 0 || slot >= ItemData::kSlotCount)
        return 0;
    int32_t n = 0;
    if (sequence != lastSequence_[slot])
        n = kHistoryLength;
    else if (pendingFrames_[slot] > 0)
        n = kHistoryLength - pendingFrames_[slot];
    else
        n = -pendingFrames_[slot];
    lastSequence_[slot] = sequence;
    pendingFrames_[slot] = 0;
    return std::clamp(n, 0, kHistoryLength);
}

int32_t SpectrumItem::columnData(int32_t a, int32_t frame, int32_t b, int32_t age, const float*& values) const
{
    (void)a;
    (void)b;
    (void)frame;
    if (age < 1 || age > stored_ || newest_ < 0)
        return 0;
    const int32_t index = (newest_ - (age - 1) + kHistoryLength) % kHistoryLength;
    const std::vector<float>& f = frames_[static_cast<size_t>(index)];
    if (f.empty())
        return 0;
    values = f.data();
    return static_cast<int32_t>(f.size()) - 1;
}

void SpectrumItem::pushFrame(std::vector<float> values)
{
    if (values.empty())
        return;
    newest_ = (newest_ + 1) % kHistoryLength;
    frames_[static_cast<size_t>(newest_)] = std::move(values);
    stored_ = std::min(stored_ + 1, kHistoryLength);
    frameCounter_ = frameCounter_ < 0 ? 0 : frameCounter_ + 1;
    // A pending count of -k stands for k new frames.
    for (int32_t& pending : pendingFrames_)
        pending = std::max(std::min(pending, 0) - 1, -kHistoryLength);
}
