#pragma once

#include "params/SettingsItem.h"

#include <cstdint>
#include <vector>

// The display item behind the TYPE_MBBANDS display: per band a magnitude series of countD / 2 + 1
// values over 0 .. sampleRate / 2, optionally a second series of factors, and a flag byte. This
// edition's multiband analysis delivers nothing: no bands, both flags false, rate and reference
// level 0, so the display shows its grid alone. A producer sets the bands through setBands (GUI
// thread); flag bytes are kept for every band it gives.
class MultibandCurveItem : public SettingsItem {
public:
    struct Band {
        // countD / 2 + 1 linear magnitudes.
        std::vector<float> seriesA;
        // As many factors for the second pass (read only with twoPasses).
        std::vector<float> seriesB;
        uint8_t flag = 0;
    };
    struct Analysis {
        int32_t countD = 0;
        float sampleRate = 0.0f;
        float levelB = 0.0f;
        bool twoPasses = false;
        bool dimUnflaggedBands = false;
    };

    MultibandCurveItem(ItemHost* model, ItemData* itemData, int32_t id, const ItemLabels& labels);

    bool twoPasses() const { return analysis_.twoPasses; }
    bool dimUnflaggedBands() const { return analysis_.dimUnflaggedBands; }
    // Number of bands to draw.
    int32_t countC() const { return static_cast<int32_t>(bands_.size()); }
    // Number of analysis values; a band's series holds countD / 2 + 1 of them.
    int32_t countD() const { return analysis_.countD; }
    float sampleRate() const { return analysis_.sampleRate; }
    // Reference level: values equal to it lie on the 0 dB line.
    float levelB() const { return analysis_.levelB; }
    // The band's series (null for a band the item does not hold or a series shorter than
    // countD / 2 + 1).
    const float* seriesA(int32_t band) const;
    const float* seriesB(int32_t band) const;
    // The band's flag byte (0 for a band the item does not hold).
    uint8_t bandValue(int32_t band) const;

    void setBands(std::vector<Band> bands, const Analysis& analysis);

private:
    const float* checkedSeries(int32_t band, bool second) const;

    std::vector<Band> bands_;
    Analysis analysis_;
};
