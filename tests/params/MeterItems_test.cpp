// MeteringItem, DualMeterItem, MeterHistory and LevelScale.

#include "params/DualMeterItem.h"
#include "params/ItemBinding.h"
#include "params/LevelScale.h"
#include "params/MeterHistory.h"
#include "params/MeteringItem.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"
#include "tests/params/FakeWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class MeterItemsTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    std::unique_ptr<MeterHistory> a = std::make_unique<MeterHistory>();
    std::unique_ptr<MeterHistory> b = std::make_unique<MeterHistory>();

    std::unique_ptr<DualMeterItem> makeDual()
    {
        return std::make_unique<DualMeterItem>(&host, data.get(), 10300, 1, 30, -30, 6, 1, a.get(), b.get(), 0, 1, 4,
                                               "IN ", 4);
    }
    // Appends one entry to a history, `period` seconds per entry.
    static void push(MeterHistory& h, float period, float s1, float s2 = 0.0f, float s3 = 0.0f, float s4 = 0.0f)
    {
        h.append(s1, s2, s3, s4, period);
    }
};

} // namespace

TEST_F(MeterItemsTest, ScaleFactorDependsOnlyOnTheRangeMagnitude)
{
    const struct {
        int32_t range;
        float factor;
    } cases[] = {{30, 0.43429446f / 30}, {-30, 0.43429446f / 30}, {18, 0.43429446f / 18}, {0, 1.0f}};
    for (const auto& c : cases) {
        MeteringItem m(&host, data.get(), 10622, c.range, -30, 6, 1, 0);
        EXPECT_FLOAT_EQ(m.scale().unitFactor, c.factor) << c.range;
        EXPECT_EQ(m.scale().labelKind, 1);
        EXPECT_EQ(m.scale().valueB, -1);
    }
    EXPECT_FLOAT_EQ(LevelScale::resamplerFirst().unitFactor, 0.10857362f);
    EXPECT_FLOAT_EQ(LevelScale::resamplerSecond().unitFactor, 0.0043429444f);
    EXPECT_EQ(LevelScale::resamplerSecond().labelStep, 25);
}

TEST_F(MeterItemsTest, MeteringItemLabelLayoutAndInfo)
{
    MeteringItem m(&host, data.get(), 10622, 30, -30, 6, 1, 0);
    EXPECT_EQ(m.widgetKind(), TYPE_DISPLAYDBS);
    EXPECT_STREQ(m.labelText(0, 0), "Metering");
    EXPECT_EQ(m.labelText(0, 1), nullptr);
    EXPECT_EQ(m.layoutNumber(0), 0);
    EXPECT_EQ(m.layoutNumber(2), 7);
    EXPECT_TRUE(m.isMeter());
    EXPECT_FLOAT_EQ(m.position(1.0f), 1.0f);
    EXPECT_NEAR(m.position(std::pow(10.0f, -15.0f / 20.0f)), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(m.position(0.001f), 0.0f);

    std::vector<uint16_t> buf(16);
    StateWords out(buf.data(), buf.size());
    m.exportInfo(out);
    EXPECT_EQ(std::vector<uint16_t>(buf.begin(), buf.begin() + out.index()),
              (std::vector<uint16_t>{1, 0, 30, 0, 0xFFE2, 0xFFFF, 6, 0, 1, 0}));
}

TEST_F(MeterItemsTest, HistoryLookupAgesAndWindows)
{
    MeterHistory h;
    for (int i = 0; i < 20; ++i)
        push(h, 0.1f, static_cast<float>(i) / 100.0f, -1.0f);
    float oa, ob, oc, od, peak;
    // delay 0.5 s at 10 entries per second: end is 6 entries before the write position.
    h.lookup(3, 0.5f, oa, ob, oc, od, peak, true);
    EXPECT_EQ(h.readPosition(3), 14);
    EXPECT_FLOAT_EQ(oa, 0.13f); // the maximum of entries 0 .. 13
    EXPECT_FLOAT_EQ(peak, 0.14f); // entries 4 .. 14

    // A first lookup of a slot: entries 0 and 1 with the write position 3 and no delay.
    MeterHistory first;
    push(first, 0.1f, 0.5f);
    push(first, 0.1f, 0.7f);
    push(first, 0.1f, 0.2f);
    first.lookup(0, 0.0f, oa, ob, oc, od, peak, false);
    EXPECT_FLOAT_EQ(oa, 0.5f); // minimum mode
    EXPECT_EQ(first.readPosition(0), 2);

    // No history: the newest entry, peak -1, read position unchanged.
    MeterHistory none;
    push(none, -1.0f, 0.5f);
    push(none, -1.0f, 0.7f);
    push(none, -1.0f, 0.2f);
    none.lookup(1, 0.3f, oa, ob, oc, od, peak, true);
    EXPECT_FLOAT_EQ(oa, 0.2f);
    EXPECT_FLOAT_EQ(peak, -1.0f);
    EXPECT_EQ(none.readPosition(1), 0);

    // Period not set yet: 1500 back is the newest entry again.
    MeterHistory unset;
    push(unset, 0.0f, 0.1f);
    push(unset, 0.0f, 0.9f);
    unset.lookup(0, 1.0f, oa, ob, oc, od, peak, true);
    EXPECT_EQ(unset.readPosition(0), 1);
}

TEST_F(MeterItemsTest, MinimumPeakIgnoresAnAbsentSecondValue)
{
    MeterHistory h;
    push(h, 1.0f, 0.4f, -1.0f);
    push(h, 1.0f, 0.6f, 0.3f);
    float oa, ob, oc, od, peak;
    h.lookup(0, 0.0f, oa, ob, oc, od, peak, false);
    EXPECT_FLOAT_EQ(peak, 0.3f);
    MeterHistory only;
    push(only, 1.0f, 0.4f, -1.0f);
    push(only, 1.0f, 0.6f, -1.0f);
    only.lookup(0, 0.0f, oa, ob, oc, od, peak, false);
    EXPECT_FLOAT_EQ(peak, 0.4f);
}

TEST_F(MeterItemsTest, DualMeterFixedLabelAndInfo)
{
    auto m = makeDual();
    EXPECT_EQ(m->widgetKind(), TYPE_DISPLAYTWO);
    EXPECT_STREQ(m->labelText(0, 0), "Metering");
    EXPECT_EQ(m->labelText(0, 1), nullptr);
    EXPECT_STREQ(m->name(), "IN ");
    EXPECT_TRUE(m->wantsTicks());
    std::vector<uint16_t> buf(16);
    StateWords out(buf.data(), buf.size());
    m->exportInfo(out);
    EXPECT_EQ(out.index(), 11);
    EXPECT_EQ(buf[0], 0);
    auto special = std::make_unique<DualMeterItem>(&host, data.get(), 10301, 1, 30, -30, 6, 1, a.get(), b.get(), 0, 1,
                                                   27, "OUT", 4);
    StateWords out2(buf.data(), buf.size());
    special->exportInfo(out2);
    EXPECT_EQ(buf[0], 8192);
}

TEST_F(MeterItemsTest, ClipHoldStartsAtTheClipLevel)
{
    const struct {
        float level;
        float table3;
        float timer;
    } cases[] = {{0.9999542f, 0.0f, 30.0f}, {0.99995f, 0.0f, 0.0f}, {1.0f, -2.0f, 0.0f}};
    for (const auto& c : cases) {
        auto m = makeDual();
        m->setLimits(1, 16);
        push(*a, 1.0f, c.level, 0.0f, c.table3);
        m->refreshSlot(0, 0.0f);
        EXPECT_FLOAT_EQ(m->holdTimerA(), c.timer) << c.level;
        a = std::make_unique<MeterHistory>();
    }
}

TEST_F(MeterItemsTest, OverLimitHoldFollowsTheClipFactor)
{
    const struct {
        float peak;
        float timer;
    } cases[] = {{1.0006f, (1.0006f - 1.0005f) * 32768.0f}, {1.002f, 30.0f}, {1.0f, 0.0f}};
    for (const auto& c : cases) {
        a = std::make_unique<MeterHistory>();
        auto m = makeDual();
        m->setLimits(2, 16);
        push(*a, 1.0f, 0.5f, c.peak);
        m->refreshSlot(0, 0.0f);
        EXPECT_NEAR(m->holdTimerA(), c.timer, 1e-3f) << c.peak;
    }
    auto coarse = makeDual();
    coarse->selectFactor(false);
    EXPECT_FLOAT_EQ(coarse->clipFactor(), 1.025f);
}

TEST_F(MeterItemsTest, ChangeToleranceDependsOnTheSlot)
{
    // previous value p (stored by the refresh before) against reference r (at the last update).
    const struct {
        int slot;
        float reference;
        float value;
        bool changed;
    } cases[] = {
        {0, 0.500f, 0.502f, false}, {5, 0.500f, 0.502f, true}, {0, 0.001f, 0.002f, true},
        {0, 0.002f, 0.001f, false}, {0, 0.999f, 0.998f, true}, {3, 0.5f, 0.5f, false},
    };
    for (const auto& c : cases) {
        a = std::make_unique<MeterHistory>();
        b = std::make_unique<MeterHistory>();
        auto m = makeDual();
        // Without a period each refresh reads the newest entry.
        push(*b, -1.0f, 0.0f);
        push(*a, -1.0f, c.reference);
        m->refreshSlot(c.slot, 0.0f); // forced first refresh: reference = r
        push(*a, -1.0f, c.value);
        m->refreshSlot(c.slot, 0.0f); // reads v; compares the previous r against r
        m->valueMarks().fill(0);
        m->refreshSlot(c.slot, 0.0f); // compares p = v against r
        EXPECT_EQ(m->valueMarks().get(c.slot), c.changed ? 1 : 0)
            << c.slot << " " << c.reference << " " << c.value;
    }
}

TEST_F(MeterItemsTest, OneMoreUpdateAfterTheHoldRanOut)
{
    auto m = makeDual();
    m->setLimits(1, 16);
    push(*b, -1.0f, 0.0f);
    push(*a, -1.0f, 1.0f);
    m->refreshSlot(0, 0.0f);
    EXPECT_FLOAT_EQ(m->holdTimerA(), 30.0f);
    EXPECT_EQ(m->heldValueA(0.0f), 16); // rate 0 never counts down
    EXPECT_EQ(m->heldValueA(0.03125f), 16); // counts down by 32
    EXPECT_LE(m->holdTimerA(), 0.0f);
    EXPECT_EQ(m->heldValueA(1.0f), 4); // the mode
    m->setOverrideValue(28);
    m->setOverrideActive(true);
    EXPECT_EQ(m->heldValueA(1.0f), 28);

    m->setLimits(0, 16); // no new holds start; the newest entry stays the same
    m->valueMarks().fill(0);
    m->refreshSlot(0, 0.0f); // no value moved, but the hold ran out since: one more update
    EXPECT_EQ(m->valueMarks().get(0), 1);
    m->valueMarks().fill(0);
    m->refreshSlot(0, 0.0f);
    EXPECT_EQ(m->valueMarks().get(0), 0);
}

TEST_F(MeterItemsTest, StateExportOnlyWhereShown)
{
    auto m = makeDual();
    push(*a, 1.0f, 0.5f, 0.25f, 0.1f, 0.2f);
    push(*b, 1.0f, 1.7f, -0.5f, 0.3f, 0.0f);
    a->setLevelHint(0.75f, 0);
    b->setLevelHint(-1.0f, 0);
    m->refreshSlot(4, 0.0f);
    std::vector<uint16_t> buf(32);
    ViewContext ctx;
    ctx.slot = 4;

    m->setVisible(false); // hidden: nothing, the mark stays
    StateWords hidden(buf.data(), buf.size());
    m->exportState(ctx, hidden);
    EXPECT_EQ(hidden.index(), 0);
    EXPECT_EQ(m->valueMarks().get(4), 1);

    m->setVisible(true);
    StateWords out(buf.data(), buf.size());
    m->exportState(ctx, out);
    // series 1 A/B, series 2 A/B, louder third pair (series 4: 0.2 + 0.0 < 0.1 + 0.3? no: series 3),
    // extra values, then the flags.
    const std::vector<uint16_t> expected{8192, 16384, 4096, 0xFFFF, 1638, 4915, 12288, 0xFFFF, 0, 0, 0};
    EXPECT_EQ(std::vector<uint16_t>(buf.begin(), buf.begin() + out.index()), expected);
    StateWords again(buf.data(), buf.size());
    m->exportState(ctx, again);
    EXPECT_EQ(again.index(), 0);
}

TEST_F(MeterItemsTest, ValuesThatAreNotNumbersAreShownAsZeroAndReported)
{
    auto m = makeDual();
    push(*a, 1.0f, std::numeric_limits<float>::quiet_NaN(), 5e11f);
    m->refreshSlot(0, 0.0f);
    const auto v = m->read(0);
    EXPECT_EQ(v[1][0], 0.0f);
    EXPECT_EQ(v[2][0], 0.0f);
}

TEST_F(MeterItemsTest, SetLimitsMarksOnlyOnChange)
{
    auto m = makeDual();
    m->setLimits(1, 16);
    m->valueMarks().fill(0);
    m->setLimits(1, 16);
    EXPECT_EQ(m->valueMarks().get(30), 0);
    m->setLimits(2, 16);
    EXPECT_EQ(m->valueMarks().get(30), 1);
}
