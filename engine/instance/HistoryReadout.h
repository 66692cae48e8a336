#pragma once

#include "params/MeterHistory.h"
#include "params/MeterReadout.h"

// A read-out's value source over one history of the processing state: each view gets, of every
// series, the largest value since its previous look (the history's own read position of the view's
// display slot) when the read-out takes maxima (its source flag set), else the smallest, up to the
// entries that are as old as the display delay, so that the meter shows what is heard; the current
// reading is the newest entry of the first series, and the held value the extreme of the first
// two series over about the last second. Read by the GUI thread while the processing
// thread appends (each entry read whole).
class HistoryReadout : public MeterReadoutSource {
public:
    explicit HistoryReadout(MeterHistory& history) : history_(history) {}

    void fetch(int view, uint8_t flag, float& a, float& g, float& bl, float& bg, float& held) override
    {
        fetchAt(view, 0.0f, flag, a, g, bl, bg, held);
    }
    // delay: seconds back from the newest entry.
    void fetchAt(int view, float delay, uint8_t flag, float& a, float& g, float& bl, float& bg, float& held) override
    {
        history_.lookup(view, delay, a, g, bl, bg, held, flag != 0);
    }
    float currentReading(uint8_t flag) override
    {
        (void)flag;
        return history_.newest().a;
    }

private:
    MeterHistory& history_;
};
