#include "params/PeqCurveItem.h"

#include "params/ItemHost.h"
#include "params/ResponseCurveSource.h"
#include "params/WidgetKind.h"

#include <algorithm>

namespace {

PeqCurveItem::Scale checkedScale(PeqCurveItem::Scale s)
{
    // The table holds no more; a count of 0 or a range of 0 or less leaves nothing to draw.
    s.pointCount = std::min(s.pointCount, FloatTable::kSize);
    return s;
}

} // namespace

PeqCurveItem::PeqCurveItem(ItemHost* owner, ItemData* textSlots, int32_t id, const SettingsKey& keys,
                           const LabelPair& groupLabels, const LabelPair& extraLabels, const ItemLabels& labels,
                           const Scale& scale, ResponseCurveSource* equaliser)
    : FloatArrayItem(owner, textSlots, id, TYPE_PEQ, keys, groupLabels, extraLabels, labels),
      equaliser_(equaliser), scale_(checkedScale(scale))
{
}

float PeqCurveItem::pointValue(int32_t index) const
{
    if (index < 0 || index >= scale_.pointCount)
        return 0.0f;
    return current()->values[index];
}

float PeqCurveItem::sampleRate() const
{
    return model() != nullptr ? model()->sampleRate() : ItemHost::kDefaultSampleRate;
}

int32_t PeqCurveItem::updateCurve()
{
    const int32_t size = model() != nullptr ? model()->analysisSize() : ItemHost::kDefaultAnalysisSize;
    const int32_t half = size / 2;
    // The source writes one value past half the size.
    if (equaliser_ == nullptr || half < 1 || half + 1 > kResponseCapacity) {
        responseCount_ = 0;
        scale_.markerCount = 0;
        return 0;
    }
    if (equaliser_->update(sampleRate(), size, std::span<float>(response_, static_cast<size_t>(half + 1)),
                           scale_.unipolar, kResponseSlot)) {
        for (int slot = 0; slot < 30; ++slot)
            valueMarks().set(slot, 1);
        queueUpdate();
    }
    responseCount_ = half;
    scale_.markerCount = half;
    return half;
}
