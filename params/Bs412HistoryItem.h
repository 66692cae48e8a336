#pragma once

#include "params/SettingsItem.h"

#include <array>
#include <cstdint>
#include <vector>

// The display item behind the TYPE_BS412 display, the graph of the BS.412 limiter: per entry of a
// ring of historyLength entries, ten series (nine for the level plot, one for the bar plot), the
// newest at writePos. The plot settings (which plot, how many entries across the width, the dB
// range of the level plot) are the item's. This edition's limiter keeps no history: hasHistory
// answers false and every series is null. A producer sets a history through setHistory (GUI
// thread).
class Bs412HistoryItem : public SettingsItem {
public:
    enum Series : int {
        kThresholdAdjust,
        kDeEsserTop,
        kDeEsserBottom,
        kDeBasserTop,
        kDeBasserBottom,
        kCompressorDropTop,
        kCompressorDropBottom,
        kSlowVolume,
        kOutputLevel,
        kBarValues,
        kSeriesCount
    };
    struct Plot {
        bool levelPlotEnabled = true;
        bool barPlotEnabled = false;
        // The plots show count x 4 entries across the width.
        int32_t count = 15;
        // The dB range the level plot spreads over the height.
        float scale = 10.0f;
    };

    Bs412HistoryItem(ItemHost* model, ItemData* itemData, int32_t id, const ItemLabels& labels, const Plot& plot);

    float scale() const { return plot_.scale; }
    bool levelPlotEnabled() const { return plot_.levelPlotEnabled; }
    int32_t count() const { return plot_.count; }
    bool barPlotEnabled() const { return plot_.barPlotEnabled; }
    bool hasHistory() const { return historyLength_ > 0; }
    int32_t writePos() const { return writePos_; }
    int32_t historyLength() const { return historyLength_; }

    const float* series(Series s) const;
    const float* thresholdAdjust() const { return series(kThresholdAdjust); }
    const float* deEsserTop() const { return series(kDeEsserTop); }
    const float* deEsserBottom() const { return series(kDeEsserBottom); }
    const float* deBasserTop() const { return series(kDeBasserTop); }
    const float* deBasserBottom() const { return series(kDeBasserBottom); }
    const float* compressorDropTop() const { return series(kCompressorDropTop); }
    const float* compressorDropBottom() const { return series(kCompressorDropBottom); }
    const float* slowVolume() const { return series(kSlowVolume); }
    const float* outputLevel() const { return series(kOutputLevel); }
    const float* barValues() const { return series(kBarValues); }

    void setPlot(const Plot& plot) { plot_ = plot; }
    // Sets the ring: every series of the same length (at least 1), writePos inside it; refused
    // (false, nothing kept) otherwise.
    bool setHistory(std::array<std::vector<float>, kSeriesCount> series, int32_t writePos);

private:
    Plot plot_;
    std::array<std::vector<float>, kSeriesCount> series_;
    int32_t historyLength_ = 0;
    int32_t writePos_ = 0;
};
