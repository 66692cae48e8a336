#include "engine/instance/HistoryReadout.h"

#include <gtest/gtest.h>

namespace {

// The level and composite power read-outs look back by the display delay ("Synchronize display
// with"): a meter shows, of the entries since its last look, only those already as old as the
// delay, so that it does not run ahead of what is heard.
TEST(HistoryReadout, TheDisplayDelayHoldsBackWhatTheReadoutShows)
{
    MeterHistory history;
    // One second of entries, 10 ms apart, each the number of its place.
    for (int i = 0; i < 100; ++i)
        history.append(static_cast<float>(i), 0.0f, 0.0f, 0.0f, 0.01f);
    HistoryReadout source(history);
    struct Case {
        int view;
        float delay;
        float shown;
    };
    // Each case reads through a view of its own, from the oldest entry up to the one before the
    // entry as old as the delay.
    const Case cases[] = {{1, 0.0f, 98.0f}, {2, 0.5f, 48.0f}, {3, 0.9f, 8.0f}};
    for (const Case& c : cases) {
        float a = -1.0f, g = -1.0f, bl = -1.0f, bg = -1.0f;
        float held = 0.0f;
        source.fetchAt(c.view, c.delay, 1, a, g, bl, bg, held);
        EXPECT_FLOAT_EQ(a, c.shown) << "display delay " << c.delay << " s";
    }
}

// The source hands on the held extreme of about the last second, so that the read-out can show
// a peak that has already left the values since its previous look.
TEST(HistoryReadout, TheHeldExtremeOfTheLastSecondIsHandedOn)
{
    MeterHistory history;
    for (int i = 0; i < 50; ++i)
        history.append(0.9f, 0.0f, 0.0f, 0.0f, 0.01f);
    for (int i = 0; i < 60; ++i)
        history.append(0.1f, 0.0f, 0.0f, 0.0f, 0.01f);
    HistoryReadout source(history);
    float a = -1.0f, g = -1.0f, bl = -1.0f, bg = -1.0f, held = -1.0f;
    source.fetch(1, 1, a, g, bl, bg, held);
    EXPECT_FLOAT_EQ(held, 0.9f);
    for (int i = 0; i < 10; ++i)
        history.append(0.1f, 0.0f, 0.0f, 0.0f, 0.01f);
    source.fetch(1, 1, a, g, bl, bg, held);
    EXPECT_FLOAT_EQ(a, 0.1f);
    EXPECT_FLOAT_EQ(held, 0.9f); // the peak is still within the last second
    for (int i = 0; i < 100; ++i)
        history.append(0.1f, 0.0f, 0.0f, 0.0f, 0.01f);
    source.fetch(1, 1, a, g, bl, bg, held);
    EXPECT_FLOAT_EQ(a, 0.1f);
    EXPECT_FLOAT_EQ(held, 0.1f);
}

} // namespace
