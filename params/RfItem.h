#pragma once

#include "params/SettingsItem.h"

#include <cstdint>
#include <vector>

// The display item behind the TYPE_RF display: two RF spectra of the FM signal around the carrier,
// linear amplitudes per bin (1.0 the 0 dB reference), bins -halfBins .. +halfBins at index
// centreIndex + bin. The first series carries the new data and is consumed (set to 0) by every
// render. This edition has no RF analysis: both series are null and the three constants 0. A
// producer sets the series through setSeries (GUI thread).
class RfItem : public SettingsItem {
public:
    RfItem(ItemHost* model, ItemData* itemData, int32_t id, const ItemLabels& labels);

    // The first series (null while there is none); the renderer clears it after drawing.
    float* seriesA() { return seriesA_.empty() ? nullptr : seriesA_.data(); }
    // The second series (null while there is none).
    const float* seriesB() const { return seriesB_.empty() ? nullptr : seriesB_.data(); }
    // The canvas width spans 136 x spanFactor bins.
    int32_t spanFactor() const { return spanFactor_; }
    int32_t halfBins() const { return halfBins_; }
    int32_t centreIndex() const { return centreIndex_; }
    // The click hook of the display's right press (nothing to do in this edition).
    void clickHook() {}

    // Sets both series and their layout; refused (false, nothing kept) unless both hold the bins
    // centreIndex - halfBins .. centreIndex + halfBins.
    bool setSeries(int32_t spanFactor, int32_t halfBins, int32_t centreIndex, std::vector<float> a,
                   std::vector<float> b);

private:
    std::vector<float> seriesA_;
    std::vector<float> seriesB_;
    int32_t spanFactor_ = 0;
    int32_t halfBins_ = 0;
    int32_t centreIndex_ = 0;
};
