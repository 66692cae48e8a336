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

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// The twelve outputs of a dual meter's read, gathered in the order of its ReadPair.
DualMeterItem::SlotValues readSlot(DualMeterItem& m, int slot)
{
    using P = DualMeterItem::ReadPair;
    DualMeterItem::SlotValues v {};
    m.read(slot, &v[P::kLevel][0], &v[P::kLevel][1], &v[P::kPeak][0], &v[P::kPeak][1], &v[P::kOverlay][0],
           &v[P::kOverlay][1], &v[P::kStrip][0], &v[P::kStrip][1], &v[P::kMarker][0], &v[P::kMarker][1],
           &v[P::kSixth][0], &v[P::kSixth][1]);
    return v;
}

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
    } cases[] = {{30, 0.43429446f / 30.0f}, {-30, 0.43429446f / 30.0f}, {18, 0.43429446f / 18.0f},
                 {7, 0.43429446f / 7.0f},   {60, 0.43429446f / 60.0f},  {0, 1.0f}};
    for (const auto& c : cases) {
        MeteringItem m(&host, data.get(), 10622, c.range, -30, 6, 1, 0);
        EXPECT_EQ(m.scale().unitFactor, c.factor) << c.range;
        EXPECT_EQ(m.scale().labelKind, 1);
        EXPECT_EQ(m.scale().valueB, -1);
    }
    EXPECT_EQ(LevelScale::resamplerFirst().unitFactor, 0.108573616f);
    EXPECT_EQ(LevelScale::resamplerSecond().unitFactor, 0.0043429444f);
    EXPECT_EQ(LevelScale::resamplerSecond().labelStep, 25);
}

// The two-channel meter divides its own log10(e), 0.4342944, by the range's magnitude; its bar
// positions follow that factor.
TEST_F(MeterItemsTest, DualMeterScaleFactorIsItsOwnLog10eOverTheRangeMagnitude)
{
    const struct {
        int32_t range;
        float factor;
    } cases[] = {{30, 0.4342944f / 30.0f}, {-30, 0.4342944f / 30.0f}, {18, 0.4342944f / 18.0f}, {0, 1.0f}};
    for (const auto& c : cases) {
        DualMeterItem m(&host, data.get(), 10300, 1, c.range, -30, 6, 1, a.get(), b.get(), 0, 1, 4, "IN ", 4);
        EXPECT_EQ(m.scale().unitFactor, c.factor) << c.range;
    }
    // A level of 0.1 on the 30 dB range reads at 1 + 20 x factor x ln 0.1, a third of the bar.
    auto m = makeDual();
    push(*a, -1.0f, 0.1f);
    push(*b, -1.0f, 0.1f);
    m->refreshSlot(0, 0.0f);
    const float want = 1.0f + 20.0f * (0.4342944f / 30.0f) * std::log(0.1f);
    EXPECT_EQ(readSlot(*m, 0)[DualMeterItem::kLevel][0], want);
}

// The two fixed ranges of the resampler read-out are constants of the program: complete before
// any code runs, the GUI included, and never built on a first request.
TEST(LevelScaleTest, TheFixedResamplerRangesAreInPlaceBeforeAnyCodeRuns)
{
    constexpr const LevelScale& first = LevelScale::resamplerFirst();
    constexpr const LevelScale& second = LevelScale::resamplerSecond();
    static_assert(first.labelKind == 2 && first.flag == 0 && first.span == 4 && first.start == -2 &&
                  first.labelStep == 1 && first.valueA == 1 && first.valueB == -1 &&
                  first.unitFactor == 0.108573616f);
    static_assert(second.labelKind == 2 && second.flag == 0 && second.span == 100 && second.start == 0 &&
                  second.labelStep == 25 && second.valueA == 5 && second.valueB == -1 &&
                  second.unitFactor == 0.0043429444f);
    EXPECT_EQ(&first, &LevelScale::resamplerFirst()) << "one record for the whole program";
    EXPECT_EQ(&second, &LevelScale::resamplerSecond());
}

TEST_F(MeterItemsTest, MeteringItemLabelLayoutAndInfo)
{
    MeteringItem m(&host, data.get(), 10622, 30, -30, 6, 1, 0);
    EXPECT_EQ(m.widgetKind(), TYPE_DISPLAYDBS);
    // "Metering" for label 0; every other number has no text.
    struct Row {
        int n;
        const char* text;
    };
    for (const Row& r : {Row{-1, nullptr}, Row{0, "Metering"}, Row{1, nullptr}})
        EXPECT_STREQ(m.labelText(0, r.n), r.text) << r.n;
    EXPECT_EQ(m.displayWidth(), 0);
    EXPECT_EQ(m.layoutValue(), 7);
    EXPECT_TRUE(m.isMeter());

    std::vector<uint16_t> buf(16);
    StateWords out(buf.data(), buf.size());
    m.exportValue(out);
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

// In the minimum mode a negative entry is no value: it never wins a track's minimum, a negative
// first entry gives way to the next value, and a track without any value reads -1.0. The peak mode
// is unchanged (a negative entry loses to every value anyway).
TEST_F(MeterItemsTest, MinimumOfEachTrackLeavesNegativeEntriesOut)
{
    const struct {
        const char* what;
        std::vector<float> entries; // one track's values, oldest first; the other tracks hold 0.5
        bool peakMode;
        float result;
    } cases[] = {
        {"an absent entry between values", {0.4f, -1.0f, 0.6f}, false, 0.4f},
        {"an absent first entry", {-1.0f, 0.5f, 0.3f}, false, 0.3f},
        {"absent entries around one value", {-1.0f, 0.7f, -1.0f}, false, 0.7f},
        {"no value at all", {-1.0f, -1.0f, -1.0f}, false, -1.0f},
        {"no value at all, other negatives", {-2.0f, -1.0f, -3.0f}, false, -1.0f},
        {"peak mode", {-1.0f, 0.2f, -1.0f}, true, 0.2f},
    };
    for (const auto& c : cases) {
        for (int track = 0; track < 4; ++track) {
            MeterHistory h;
            for (float v : c.entries) {
                float s[4] = {0.5f, 0.5f, 0.5f, 0.5f};
                s[track] = v;
                push(h, 0.1f, s[0], s[1], s[2], s[3]);
            }
            push(h, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f); // the newest entry, not yet aggregated without a delay
            float out[4], peak;
            h.lookup(0, 0.0f, out[0], out[1], out[2], out[3], peak, c.peakMode);
            for (int t = 0; t < 4; ++t)
                EXPECT_EQ(out[t], t == track ? c.result : 0.5f) << c.what << ", track " << track << ", out " << t;
        }
    }
}

TEST_F(MeterItemsTest, PeakWindowTakesEachValueInTurnSoANumberThatIsNotOneReplacesTheRunningPeak)
{
    // Entries (5, 5), (a, b), (0, 0): every value is a candidate of its own in the peak mode (the
    // first before the second), an entry's smaller value is in the minimum mode.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        float a, b;
        bool peakMode;
        float peak;
    } cases[] = {
        {"first value not a number, peak mode", nan, 1.0f, true, 1.0f},
        {"second value not a number, peak mode", 1.0f, nan, true, 0.0f},
        {"first value not a number, minimum mode", nan, 1.0f, false, 0.0f},
    };
    for (const auto& c : cases) {
        MeterHistory h;
        push(h, 0.1f, 5.0f, 5.0f);
        push(h, 0.1f, c.a, c.b);
        push(h, 0.1f, 0.0f, 0.0f);
        float oa, ob, oc, od, peak;
        h.lookup(0, 0.0f, oa, ob, oc, od, peak, c.peakMode);
        EXPECT_EQ(peak, c.peak) << c.what;
    }
}

TEST_F(MeterItemsTest, DualMeterFixedLabelAndInfo)
{
    auto m = makeDual();
    EXPECT_EQ(m->widgetKind(), TYPE_DISPLAYTWO);
    EXPECT_STREQ(m->labelText(0, 0), "Metering");
    EXPECT_EQ(m->labelText(0, 1), nullptr);
    EXPECT_STREQ(m->name(), "IN ");
    EXPECT_EQ(m->secondSelection(), -1) << "no second selection";
    EXPECT_TRUE(m->wantsTicks());
    std::vector<uint16_t> buf(16);
    StateWords out(buf.data(), buf.size());
    m->exportValue(out);
    EXPECT_EQ(out.index(), 11);
    EXPECT_EQ(buf[0], 0);
    auto special = std::make_unique<DualMeterItem>(&host, data.get(), 10301, 1, 30, -30, 6, 1, a.get(), b.get(), 0, 1,
                                                   27, "OUT", 4);
    StateWords out2(buf.data(), buf.size());
    special->exportValue(out2);
    EXPECT_EQ(buf[0], 8192);
}

// Label 0 alone is the caption: every other number, below 0 as well as above, has no text.
TEST_F(MeterItemsTest, DualMeterLabelIsMeteringForLabelZeroAlone)
{
    auto m = makeDual();
    const struct {
        int n;
        const char* label;
    } cases[] = {{-2, nullptr}, {-1, nullptr}, {0, "Metering"}, {1, nullptr}, {3, nullptr}};
    for (const auto& c : cases) {
        const char* got = m->labelText(5, c.n);
        if (c.label == nullptr) {
            EXPECT_EQ(got, nullptr) << c.n;
        } else {
            EXPECT_STREQ(got, c.label) << c.n;
            EXPECT_EQ(got, data->slot(5)) << "written into the asking slot's buffer, label " << c.n;
        }
    }
}

TEST_F(MeterItemsTest, ButtonsPageMeterTakesTheDecibelScaleAndTheArgumentsItIsGiven)
{
    // Scale mode 1 is the helper's own; every other argument reaches the meter as given.
    auto m = DualMeterItem::makeForButtonsPage(&host, data.get(), 10302, 18, -12, 3, 2, a.get(), b.get(), 1, 2, 27,
                                               "OUT", 7);
    EXPECT_EQ(m->id(), 10302);
    EXPECT_EQ(m->scale().labelKind, 1);
    EXPECT_EQ(m->scale().span, 18);
    EXPECT_EQ(m->scale().start, -12);
    EXPECT_EQ(m->scale().labelStep, 3);
    EXPECT_EQ(m->scale().valueA, 2);
    EXPECT_EQ(m->styleFlag(), 1);
    EXPECT_EQ(m->peakMode(), 2);
    EXPECT_TRUE(m->isSpecialMode());
    EXPECT_STREQ(m->name(), "OUT");
    EXPECT_EQ(m->last(), 7);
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

// The two-stage hold: timer A counts down at every call; timer B only once A has run out; the
// hold value shows while either was running.
TEST_F(MeterItemsTest, TheTwoStageHoldCountsTimerAAlwaysAndTimerBOnlyAfterIt)
{
    auto m = makeDual();
    m->setLimits(1, 16);
    push(*b, -1.0f, 1.0f);
    push(*a, -1.0f, 1.0f);
    m->refreshSlot(0, 0.0f);
    ASSERT_FLOAT_EQ(m->holdTimerA(), 30.0f);
    ASSERT_FLOAT_EQ(m->holdTimerB(), 30.0f);
    const struct {
        float rate;
        int32_t value;
        float timerA;
        float timerB;
    } steps[] = {
        {0.03125f, 16, -2.0f, 30.0f}, // A was running: B waits
        {0.0f, 16, -2.0f, 30.0f},     // rate 0 counts nothing; B still runs
        {0.03125f, 16, -34.0f, -2.0f}, // A run out, counted on; B counts now
        {1.0f, 4, -35.0f, -3.0f},     // both run out: the mode
    };
    for (const auto& s : steps) {
        EXPECT_EQ(m->heldValue(s.rate), s.value) << s.timerA;
        EXPECT_FLOAT_EQ(m->holdTimerA(), s.timerA);
        EXPECT_FLOAT_EQ(m->holdTimerB(), s.timerB);
    }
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
    m->exportState(ctx, ctx, hidden);
    EXPECT_EQ(hidden.index(), 0);
    EXPECT_EQ(m->valueMarks().get(4), 1);

    m->setVisible(true);
    StateWords out(buf.data(), buf.size());
    m->exportState(ctx, ctx, out);
    // On the 30 dB scale the levels go out as positions: series 1 A/B, series 2 A/B, then the
    // louder of the third pair (counted down from the top) and the fourth pair (as it is): here
    // series 4 (0.2 + 0.0 against 0.0305 + 0.1033), the extra values, then the flags.
    const float k = 0.4342944f / 30.0f;
    const auto position = [k](float x) { return 1.0f + 20.0f * k * std::log(x); };
    const auto word = [](float v) {
        return v < 0.0f ? uint16_t {0xFFFF} : static_cast<uint16_t>(std::min(v, 1.0f) * 16384.0f + 0.5f);
    };
    const std::vector<uint16_t> expected{word(position(0.5f)), 16384, word(position(0.25f)), 0xFFFF, word(0.2f),
                                         0, word(position(0.75f)), 0xFFFF, 1, 0, 0};
    EXPECT_EQ(std::vector<uint16_t>(buf.begin(), buf.begin() + out.index()), expected);
    StateWords again(buf.data(), buf.size());
    m->exportState(ctx, ctx, again);
    EXPECT_EQ(again.index(), 0);
}

// Whether the meter is shown is asked of the view's slot; whether it changed, of the exported one.
TEST_F(MeterItemsTest, StateExportAsksTheViewForVisibilityAndTheExportedSlotForChange)
{
    int32_t viewMasks[31];
    for (int i = 0; i < 31; ++i)
        viewMasks[i] = i % 2 == 0 ? 4 : 8; // the meter shows in the even slots only
    struct Case {
        const char* what;
        int viewSlot;
        int exportSlot;
        int32_t words;
        uint8_t markAfter;
    };
    const Case cases[] = {
        {"hidden in the view: nothing, the exported slot's mark stays", 5, 4, 0, 1},
        {"shown in the view, changed in the exported slot", 6, 4, 11, 0},
        {"shown in the view, unchanged in the exported slot", 6, 9, 0, 1},
    };
    for (const Case& c : cases) {
        auto m = makeDual();
        m->applySlotFlags(0, 0, 4, viewMasks, viewMasks);
        for (int s = 0; s < 31; ++s)
            m->valueMarks().set(s, 0);
        m->valueMarks().set(4, 1);
        ViewContext view;
        view.slot = c.viewSlot;
        ViewContext exported;
        exported.slot = c.exportSlot;
        std::vector<uint16_t> buf(32);
        StateWords out(buf.data(), buf.size());
        m->exportState(view, exported, out);
        EXPECT_EQ(out.index(), c.words) << c.what;
        EXPECT_EQ(m->valueMarks().get(4), c.markAfter) << c.what;
    }
}

TEST_F(MeterItemsTest, ValuesThatAreNotNumbersAreShownAsZeroAndReported)
{
    auto m = makeDual();
    push(*a, 1.0f, std::numeric_limits<float>::quiet_NaN(), 5e11f);
    m->refreshSlot(0, 0.0f);
    const auto v = readSlot(*m, 0);
    EXPECT_EQ(v[DualMeterItem::kLevel][0], 0.0f);
    EXPECT_EQ(v[DualMeterItem::kPeak][0], 0.0f);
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

TEST_F(MeterItemsTest, DualReadMapsLevelsOntoTheDecibelScale)
{
    // A range of 18 dB: 1.0 at the top, 0.5 about 0.6655, silence 1 - 220 / 18, held at 0 for
    // the levels and peaks and left below 0 for the markers.
    const float k = 0.4342944f / 18.0f;
    const auto position = [k](float x) { return 1.0f + 20.0f * k * std::log(std::max(x, 1e-11f)); };
    auto m = std::make_unique<DualMeterItem>(&host, data.get(), 10300, 1, 18, -6, 6, 1, a.get(), b.get(), 0, 1, 4,
                                             "IN ", 4);
    push(*a, -1.0f, 1.0f, 0.5f, 0.1f, 0.2f);
    push(*b, -1.0f, 0.0f, 0.0f, 0.3f, 0.4f);
    a->setLevelHint(0.0f, 0);
    b->setLevelHint(1.0f, 0);
    m->refreshSlot(0, 0.0f);
    const DualMeterItem::SlotValues v = readSlot(*m, 0);
    EXPECT_FLOAT_EQ(v[DualMeterItem::kLevel][0], 1.0f);
    EXPECT_NEAR(v[DualMeterItem::kPeak][0], 0.6655f, 1e-4f);
    EXPECT_EQ(v[DualMeterItem::kLevel][1], 0.0f) << "silence: the bottom of the scale";
    EXPECT_EQ(v[DualMeterItem::kPeak][1], 0.0f);
    EXPECT_NEAR(v[DualMeterItem::kMarker][0], position(0.0f), 1e-3f) << "the marker keeps its position below the scale";
    EXPECT_FLOAT_EQ(v[DualMeterItem::kMarker][1], 1.0f);
    // The third values count down from the top of the scale; the fourth pass as they are.
    EXPECT_NEAR(v[DualMeterItem::kOverlay][0], -20.0f * k * std::log(0.9f), 1e-6f);
    EXPECT_NEAR(v[DualMeterItem::kOverlay][1], -20.0f * k * std::log(0.7f), 1e-6f);
    EXPECT_FLOAT_EQ(v[DualMeterItem::kStrip][0], 0.2f);
    EXPECT_FLOAT_EQ(v[DualMeterItem::kStrip][1], 0.4f);
}

TEST_F(MeterItemsTest, DualReadRaisesTheFirstValueOfEveryPairToTheRangeFloor)
{
    // Values just above -4e11 pass; the first of a pair is raised to -3.9e11, the second goes out
    // as it came; negative values are no levels and pass the decibel scale unchanged.
    const float low = -3.95e11f;
    auto m = makeDual();
    push(*a, -1.0f, low, low, low, low);
    push(*b, -1.0f, low, low, low, low);
    a->setLevelHint(low, 0);
    b->setLevelHint(low, 0);
    m->refreshSlot(0, 0.0f);
    const DualMeterItem::SlotValues v = readSlot(*m, 0);
    // The five pairs that the rule tests: level, peak, overlay, strip and marker.
    for (std::size_t p = 0; p < 5; ++p)
        for (std::size_t c = 0; c < 2; ++c)
            EXPECT_EQ(v[p][c], c == 0 ? -3.9e11f : low) << "pair " << p << " channel " << c;
}

TEST_F(MeterItemsTest, ABadPairShowsZeroMappedOntoTheDecibelScale)
{
    // The 0 that replaces a bad pair is mapped like any amplitude of 0: the levels stop at the
    // bottom of the scale, the markers lie below it (1 - 220 / 18 at an 18 dB range).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto m = std::make_unique<DualMeterItem>(&host, data.get(), 10300, 1, 18, -6, 6, 1, a.get(), b.get(), 0, 1, 4,
                                             "IN ", 4);
    push(*a, -1.0f, 0.5f, nan, 0.1f, 0.2f);
    push(*b, -1.0f, 0.5f, 0.5f, 0.3f, 0.4f);
    a->setLevelHint(0.5f, 0);
    b->setLevelHint(nan, 0);
    m->refreshSlot(0, 0.0f);
    const DualMeterItem::SlotValues v = readSlot(*m, 0);
    const float silence = 1.0f - 220.0f / 18.0f;
    EXPECT_NEAR(v[DualMeterItem::kMarker][0], silence, 1e-3f);
    EXPECT_NEAR(v[DualMeterItem::kMarker][1], silence, 1e-3f);
    EXPECT_EQ(v[DualMeterItem::kPeak][0], 0.0f);
    EXPECT_EQ(v[DualMeterItem::kPeak][1], 0.0f);
}

TEST_F(MeterItemsTest, ABadPairIsReportedAsOnePairOnEveryRead)
{
    class Counting : public FakeItemHost {
    public:
        std::vector<std::string> messages;
        void postLastMessage(const std::string& text, int32_t) override { messages.push_back(text); }
    } counting;
    auto m = std::make_unique<DualMeterItem>(&counting, data.get(), 10301, 2, 100, 0, 25, 5, a.get(), b.get(), 0, 1,
                                             4, "IN ", 4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    push(*a, -1.0f, 0.5f, 0.25f);
    push(*b, -1.0f, nan, 0.25f);
    a->setLevelHint(0.5f, 0);
    b->setLevelHint(nan, 0);
    m->refreshSlot(0, 0.0f);
    for (int frame = 0; frame < 4; ++frame) {
        const DualMeterItem::SlotValues v = readSlot(*m, 0);
        EXPECT_EQ(v[DualMeterItem::kLevel][0], 0.0f) << "both channels of the pair show 0";
        EXPECT_EQ(v[DualMeterItem::kLevel][1], 0.0f);
        EXPECT_EQ(v[DualMeterItem::kPeak][0], 0.25f);
    }
    ASSERT_EQ(counting.messages.size(), 8u) << "the a pair and the m pair, one report each on every frame";
    EXPECT_NE(counting.messages[0].find("2a10301 "), std::string::npos);
    EXPECT_NE(counting.messages[1].find("2m10301 "), std::string::npos);
    push(*b, -1.0f, 0.5f, 0.25f);
    b->setLevelHint(0.5f, 0);
    m->refreshSlot(0, 0.0f);
    readSlot(*m, 0);
    EXPECT_EQ(counting.messages.size(), 8u) << "good pairs report nothing";
    push(*b, -1.0f, nan, 0.25f);
    m->refreshSlot(0, 0.0f);
    readSlot(*m, 0);
    EXPECT_EQ(counting.messages.size(), 9u) << "bad again after it recovered";
}

static_assert(std::is_same_v<decltype(std::declval<DualMeterItem&>().setLimits(1, 16)), DualMeterItem*>);
// The read fills twelve outputs, two per pair, and gives nothing back.
static_assert(std::is_same_v<decltype(&DualMeterItem::read),
                             void (DualMeterItem::*)(int, float*, float*, float*, float*, float*, float*, float*,
                                                     float*, float*, float*, float*, float*)>);

TEST_F(MeterItemsTest, DualMeterSetLimitsReturnsTheItem)
{
    auto dual = makeDual();
    EXPECT_EQ(dual->setLimits(1, 16), dual.get());
    EXPECT_EQ(dual->setLimits(1, 16), dual.get()) << "no change";
}
