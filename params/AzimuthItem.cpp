#include "params/AzimuthItem.h"

#include "params/WidgetKind.h"

#include <utility>

AzimuthItem::AzimuthItem(ItemHost* model, ItemData* itemData, int32_t id, const ItemLabels& labels)
    : SettingsItem(model, itemData, id, TYPE_AZIMUTH, labels)
{
}

bool AzimuthItem::markAt(int32_t row, float& value) const
{
    if (row < 0 || row >= rowCount() || !rows_[static_cast<size_t>(row)].hasMark)
        return false;
    value = rows_[static_cast<size_t>(row)].mark;
    return true;
}

float AzimuthItem::level(int32_t row) const
{
    if (row < 0 || row >= rowCount())
        return 0.0f;
    return rows_[static_cast<size_t>(row)].level;
}

void AzimuthItem::setHistory(std::vector<Row> rows, float scale)
{
    rows_ = std::move(rows);
    scale_ = scale;
}
