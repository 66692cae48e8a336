#include "params/MultibandCurveItem.h"

#include "params/WidgetKind.h"

#include <algorithm>
#include <utility>

MultibandCurveItem::MultibandCurveItem(ItemHost* model, ItemData* itemData, int32_t id, const ItemLabels& labels)
    : SettingsItem(model, itemData, id, TYPE_MBBANDS, labels)
{
}

const float* MultibandCurveItem::checkedSeries(int32_t band, bool second) const
{
    if (band < 0 || static_cast<size_t>(band) >= bands_.size())
        return nullptr;
    const std::vector<float>& s = second ? bands_[static_cast<size_t>(band)].seriesB : bands_[static_cast<size_t>(band)].seriesA;
    const size_t needed = static_cast<size_t>(std::max(analysis_.countD, 0) / 2 + 1);
    return s.size() >= needed ? s.data() : nullptr;
}

const float* MultibandCurveItem::seriesA(int32_t band) const
{
    return checkedSeries(band, false);
}

const float* MultibandCurveItem::seriesB(int32_t band) const
{
    return checkedSeries(band, true);
}

uint8_t MultibandCurveItem::bandValue(int32_t band) const
{
    return band >= 0 && static_cast<size_t>(band) < bands_.size() ? bands_[static_cast<size_t>(band)].flag : 0;
}

void MultibandCurveItem::setBands(std::vector<Band> bands, const Analysis& analysis)
{
    bands_ = std::move(bands);
    analysis_ = analysis;
}
