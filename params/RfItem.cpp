#include "params/RfItem.h"

#include "params/WidgetKind.h"

#include <utility>

RfItem::RfItem(ItemHost* model, ItemData* itemData, int32_t id, const ItemLabels& labels)
    : SettingsItem(model, itemData, id, TYPE_RF, labels)
{
}

bool RfItem::setSeries(int32_t spanFactor, int32_t halfBins, int32_t centreIndex, std::vector<float> a,
                       std::vector<float> b)
{
    const int64_t last = static_cast<int64_t>(centreIndex) + halfBins;
    if (halfBins < 0 || centreIndex - halfBins < 0 || spanFactor < 0 || static_cast<int64_t>(a.size()) <= last
        || static_cast<int64_t>(b.size()) <= last)
        return false;
    spanFactor_ = spanFactor;
    halfBins_ = halfBins;
    centreIndex_ = centreIndex;
    seriesA_ = std::move(a);
    seriesB_ = std::move(b);
    return true;
}
