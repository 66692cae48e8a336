#pragma once

#include "params/BandpassLimits.h"
#include "params/SettingsItem.h"

// The band-pass read-out's item (TYPE_BANDPASSMINI): the chain's audio band-pass limits and the
// broadcast mode's upper limit, held as the five figures the read-out reads, in its order. Holds
// no setting. GUI thread only. No page of this edition makes one: whoever makes it feeds it
// through setLimits.
class BandpassItem : public SettingsItem, public BandpassLimits {
public:
    // The five figures, in the order the read-out reads them.
    struct Limits {
        int32_t lowHz = 0;           // lower limit, Hz
        int32_t highHz = 0;          // configured upper limit, Hz
        int32_t modeLimitHz = 0;     // the broadcast mode's upper limit, Hz
        int32_t modeLimitActive = 0; // non-zero when the mode's limit replaces highHz
        int32_t mode = 0;            // 0 none, 1 AM, any other value FM
    };

    // All five figures 0.
    BandpassItem(ItemHost* model, ItemData* itemData, int32_t id, const ItemLabels& labels);

    int32_t lowHz() const override { return limits_.lowHz; }
    int32_t highHz() const override { return limits_.highHz; }
    int32_t modeLimitHz() const override { return limits_.modeLimitHz; }
    int32_t modeLimitActive() const override { return limits_.modeLimitActive; }
    int32_t mode() const override { return limits_.mode; }

    // New figures: nothing when all five equal the stored ones; otherwise stores them and marks
    // every display slot (forced), so the read-out shows them on its next update.
    void setLimits(const Limits& limits);

private:
    Limits limits_;
};
