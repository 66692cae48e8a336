#pragma once

#include "params/ItemData.h"
#include "params/SettingsItem.h"

#include <array>
#include <cstdint>
#include <vector>

// The display item behind the TYPE_SPECTRUM display: a stream of spectrum frames, each an array
// of values from the lowest to the highest frequency, of which the renderer keeps the last 64
// per pixel row. This edition has no spectrum source: the frame counter stays negative, so the
// display keeps its background, and columnData supplies nothing. A producer adds frames through
// pushFrame (GUI thread).
class SpectrumItem : public SettingsItem {
public:
    // Frames a reader keeps (and the most one render fetches).
    static constexpr int32_t kHistoryLength = 64;

    SpectrumItem(ItemHost* model, ItemData* itemData, int32_t id, const ItemLabels& labels);

    // The level that sets the display's colour gain (0.0 here: the default gain).
    float referenceLevel(int32_t a, int32_t b, int32_t width) const;
    int32_t historyLength() const { return kHistoryLength; }
    // The number of frames new to the reader of a display slot (0 .. 64), given the reader's
    // sequence value: 64 when it differs from the slot's last one; the slot's count is cleared.
    int32_t newFrames(int32_t slot, int32_t sequence);
    // The frame counter; negative while there is no source.
    int32_t frameCount() const { return frameCounter_; }
    // The frame age frames back from the newest (1 = newest): values receives count + 1 values
    // and the count is returned. Without such a frame values stays untouched and 0 is returned.
    int32_t columnData(int32_t a, int32_t frame, int32_t b, int32_t age, const float*& values) const;

    // Adds a frame (at least one value) as the newest; every display slot counts it as new.
    void pushFrame(std::vector<float> values);

private:
    std::array<std::vector<float>, kHistoryLength> frames_;
    int32_t newest_ = -1;
    int32_t stored_ = 0;
    int32_t frameCounter_ = -1;
    int32_t pendingFrames_[ItemData::kSlotCount] = {};
    int32_t lastSequence_[ItemData::kSlotCount] = {};
};
