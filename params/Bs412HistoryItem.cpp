#include "params/Bs412HistoryItem.h"

#include "params/WidgetKind.h"

#include <utility>

Bs412HistoryItem::Bs412HistoryItem(ItemHost* model, ItemData* itemData, int32_t id, const ItemLabels& labels,
                                   const Plot& plot)
    : SettingsItem(model, itemData, id, TYPE_BS412, labels), plot_(plot)
{
}

const float* Bs412HistoryItem::series(Series s) const
{
    if (historyLength_ <= 0 || s < 0 || s >= kSeriesCount)
        return nullptr;
    return series_[static_cast<size_t>(s)].data();
}

bool Bs412HistoryItem::setHistory(std::array<std::vector<float>, kSeriesCount> series, int32_t writePos)
{
    const size_t length = series[0].size();
    if (length == 0 || writePos < 0 || static_cast<size_t>(writePos) >= length)
        return false;
    for (const std::vector<float>& s : series)
        if (s.size() != length)
            return false;
    series_ = std::move(series);
    historyLength_ = static_cast<int32_t>(length);
    writePos_ = writePos;
    return true;
}
