#pragma once

#include "params/SettingsItem.h"

#include <cstdint>
#include <vector>

// The display item behind the TYPE_AZIMUTH display (the azimuth correction): a history of rows,
// each with an optional measurement mark and the correction performed, on an axis of -scale ..
// +scale units. The renderer asks these plain operations at every render. This edition's
// processing measures no azimuth, so the item holds no rows: the scale is 0, no row has a mark
// and every level is 0. A producer fills the history through setHistory (GUI thread).
class AzimuthItem : public SettingsItem {
public:
    // The level of a row without a correction: the line keeps its previous position.
    static constexpr float kNoCorrection = -10000.0f;

    struct Row {
        bool hasMark = false;
        // The measurement, -1 (left edge) .. +1 (right edge).
        float mark = 0.0f;
        // The correction in the same units; kNoCorrection or less for none.
        float level = 0.0f;
    };

    AzimuthItem(ItemHost* model, ItemData* itemData, int32_t id, const ItemLabels& labels);

    // Half-range of the display in its units (0.0 while there is no history).
    float scale() const { return scale_; }
    // Whether the row has a measurement; when it has, value receives it (else value is untouched).
    bool markAt(int32_t row, float& value) const;
    // The row's correction; 0.0 for rows the history does not hold.
    float level(int32_t row) const;
    // Number of history rows (0 in this edition).
    int32_t rowCount() const { return static_cast<int32_t>(rows_.size()); }

    // Replaces the history (row 0 at the top) and the scale.
    void setHistory(std::vector<Row> rows, float scale);

private:
    std::vector<Row> rows_;
    float scale_ = 0.0f;
};
