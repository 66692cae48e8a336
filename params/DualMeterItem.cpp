#include "params/DualMeterItem.h"

#include "params/MeterHistory.h"
#include "params/MeterValueCheck.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The dual meters' list of reported values.
MeterValueCheck& dualCheck()
{
    static MeterValueCheck check("2");
    return check;
}

// The tags of the pairs in the order they are tested (a, g, bl, bg, m) and where they are kept.
constexpr const char* kTags[5] = {"a", "g", "bl", "bg", "m"};
constexpr int kTested[5] = {1, 2, 3, 4, 0};
constexpr float kClipLevel = 0.9999542f;
// log10(e) as the two-channel meter's scale divides it by the range's magnitude: 0.4342944,
// two float steps below the one-channel read-outs' LevelScale::kLog10e, so its bar positions
// below the top lie that much (a relative 1.4e-7) nearer the top than theirs.
constexpr float kDualLog10e = 0.4342944f;

} // namespace

DualMeterItem::DualMeterItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t scaleMode, int32_t range,
                             int32_t firstScale, int32_t secondScale, int32_t thirdScale, MeterHistory* historyA,
                             MeterHistory* historyB, uint8_t styleFlag, uint8_t peakMode, int32_t mode,
                             const char* name, int32_t last)
    : SettingsItem(model, itemData, id, TYPE_DISPLAYTWO, ItemLabels("|")),
      scale_(LevelScale::make(scaleMode, range, firstScale, secondScale, thirdScale, kDualLog10e)),
      historyA_(historyA), historyB_(historyB), styleFlag_(styleFlag), peakMode_(peakMode), mode_(mode), last_(last)
{
    if (name != nullptr) {
        const std::size_t n = strnlen(name, sizeof name_ - 1);
        std::memcpy(name_, name, n);
    }
    for (auto& table : tables_)
        for (auto& pair : table)
            pair = {-1.0f, -1.0f};
}

std::unique_ptr<DualMeterItem> DualMeterItem::makeForButtonsPage(ItemHost* model, ItemData* itemData, int32_t id,
                                                                 int32_t range, int32_t firstScale,
                                                                 int32_t secondScale, int32_t thirdScale,
                                                                 MeterHistory* historyA, MeterHistory* historyB,
                                                                 uint8_t styleFlag, uint8_t peakMode, int32_t mode,
                                                                 const char* name, int32_t last)
{
    return std::make_unique<DualMeterItem>(model, itemData, id, 1, range, firstScale, secondScale, thirdScale,
                                           historyA, historyB, styleFlag, peakMode, mode, name, last);
}

DualMeterItem::SlotValues DualMeterItem::slotValues(int first, std::size_t slot) const
{
    SlotValues v;
    for (int t = 0; t < kPairs; ++t)
        v[static_cast<std::size_t>(t)] = tables_[static_cast<std::size_t>(first + t)][slot];
    return v;
}

void DualMeterItem::storeSlotValues(int first, std::size_t slot, const SlotValues& values)
{
    for (int t = 0; t < kPairs; ++t)
        tables_[static_cast<std::size_t>(first + t)][slot] = values[static_cast<std::size_t>(t)];
}

DualMeterItem* DualMeterItem::setLimits(int32_t firstLimit, int32_t holdValue)
{
    if (firstLimit == firstLimit_ && holdValue == holdValue_)
        return this;
    firstLimit_ = firstLimit;
    holdValue_ = holdValue;
    markDirty(-1, true);
    return this;
}

void DualMeterItem::setOverrideActive(bool on)
{
    if (overrideActive_.exchange(on, std::memory_order_acq_rel) == on)
        return;
    markDirty(-1, true);
}

void DualMeterItem::read(int slot, float* aFirst, float* aSecond, float* gFirst, float* gSecond, float* blFirst,
                         float* blSecond, float* bgFirst, float* bgSecond, float* mFirst, float* mSecond,
                         float* heldFirst, float* heldSecond)
{
    if (slot < 0 || slot >= kSlotCount)
        slot = 0;
    SlotValues v = slotValues(0, static_cast<std::size_t>(slot));
    // The meters' plausibility check as its own rule gives it for the two-channel read-outs: the
    // five tested pairs in order (the held pair is passed on as it is), a good pair's first value
    // raised to the floor, a bad pair reported and set to 0 as a whole, at every read.
    for (int t = 0; t < 5; ++t) {
        std::array<float, 2>& pair = v[static_cast<std::size_t>(kTested[t])];
        if (MeterValueCheck::plausible(pair[0]) && MeterValueCheck::plausible(pair[1])) {
            // Of a good pair only the first value is held to the floor; the second goes out as
            // it came.
            pair[0] = std::max(pair[0], -3.9e11f);
            continue;
        }
        // One report for the pair, on every read that meets it; both channels go on as 0, which
        // the scale below maps like any amplitude of 0: the levels stop at the bottom, the
        // markers lie below it.
        dualCheck().report(kTags[t], id_, model_);
        pair = {0.0f, 0.0f};
    }
    if (scale_.labelKind == 1) {
        const float k = scale_.unitFactor;
        auto position = [k](float x, bool floor) {
            if (x < 0.0f)
                return x; // no value, or a state code
            const float p = 1.0f + 20.0f * k * std::log(std::max(x, 1e-11f));
            return floor && p < 0.0f ? 0.0f : p;
        };
        // Counted down from the top of the scale.
        auto fromTop = [k](float x) {
            if (x < 0.0f)
                return x;
            return -20.0f * k * std::log(std::max(1.0f - x, 1e-11f));
        };
        for (int c = 0; c < 2; ++c) {
            const std::size_t ch = static_cast<std::size_t>(c);
            v[1][ch] = position(v[1][ch], true);
            v[2][ch] = position(v[2][ch], true);
            if (c == 0 || historyFlag_ == 0)
                v[3][ch] = fromTop(v[3][ch]);
            v[0][ch] = position(v[0][ch], false);
        }
    }
    // The item keeps the marker's table first; the outputs come in the readers' order.
    *aFirst = v[1][0];
    *aSecond = v[1][1];
    *gFirst = v[2][0];
    *gSecond = v[2][1];
    *blFirst = v[3][0];
    *blSecond = v[3][1];
    *bgFirst = v[4][0];
    *bgSecond = v[4][1];
    *mFirst = v[0][0];
    *mSecond = v[0][1];
    *heldFirst = v[5][0];
    *heldSecond = v[5][1];
}

int32_t DualMeterItem::clipValue(float timer) const
{
    if (timer > 0.0f)
        return holdValue_;
    return overrideActive_.load(std::memory_order_acquire) ? overrideValue_ : mode_;
}

int32_t DualMeterItem::heldValueA(float rate)
{
    const float t = holdTimerA_;
    if (rate > 0.0f)
        holdTimerA_ -= 1.0f / rate;
    return clipValue(t);
}

int32_t DualMeterItem::heldValueB(float rate)
{
    const float t = holdTimerB_;
    if (rate > 0.0f)
        holdTimerB_ -= 1.0f / rate;
    return clipValue(t);
}

int32_t DualMeterItem::heldValue(float rate)
{
    // Timer A counts down at every call, as heldValueA counts it, run out or not; timer B only
    // while A has run out. (A reading of both timers counting down at every call is not taken:
    // B would then run out under a running A.)
    const float a = holdTimerA_;
    if (rate > 0.0f)
        holdTimerA_ -= 1.0f / rate;
    if (a > 0.0f)
        return holdValue_;
    const float b = holdTimerB_;
    if (rate > 0.0f)
        holdTimerB_ -= 1.0f / rate;
    return clipValue(b);
}

void DualMeterItem::refreshSlot(int slot, float secondsBack)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    const std::size_t n = static_cast<std::size_t>(slot);
    const SlotValues previous = slotValues(0, n);
    SlotValues now = previous;
    MeterHistory* histories[2] = {historyA_, historyB_};
    for (int c = 0; c < 2; ++c) {
        if (histories[c] == nullptr)
            continue;
        histories[c]->lookup(slot, secondsBack, now[1][c], now[2][c], now[3][c], now[4][c], now[5][c],
                             peakMode_ != 0);
        now[0][c] = histories[c]->levelHint();
    }
    storeSlotValues(0, n, now);
    if (historyA_ != nullptr)
        historyFlag_ = historyA_->levelHintFlag();

    if (firstLimit_ == 1) {
        if (now[3][0] != -2.0f) {
            holdTimerA_ = std::max(holdTimerA_, now[1][0] >= kClipLevel ? 30.0f : 0.0f);
            holdTimerB_ = std::max(holdTimerB_, now[1][1] >= kClipLevel ? 30.0f : 0.0f);
        }
    } else if (firstLimit_ == 2) {
        const float overA = (std::max(now[1][0], now[2][0]) - clipFactor_) * 32768.0f;
        const float overB = (std::max(now[1][1], now[2][1]) - clipFactor_) * 32768.0f;
        holdTimerA_ = std::max(holdTimerA_, std::min(30.0f, overA));
        holdTimerB_ = std::max(holdTimerB_, std::min(30.0f, overB));
    }

    // The change test compares the values the previous refresh stored with the reference, so a
    // change reaches the display one refresh after the one that first read it.
    bool changed = slotForce_.get(slot) != 0;
    const float f = slot < 2 ? 1.0f : 0.1f;
    const SlotValues ref = slotValues(kPairs, n);
    for (int t = 0; t < kPairs && !changed; ++t) {
        for (int c = 0; c < 2 && !changed; ++c) {
            const float p = previous[t][c];
            const float r = ref[t][c];
            if (r == p)
                continue;
            changed = r > p + 0.0025f * f || r < p - 0.0025f * f || r < 0.75f * p * f ||
                      1.0f - r < 0.75f * (1.0f - p) * f;
        }
    }
    const bool holding = wasHoldingA_ || wasHoldingB_ || holdTimerA_ > 0.0f || holdTimerB_ > 0.0f;
    if (changed || holding) {
        wasHoldingA_ = holdTimerA_ > 0.0f;
        wasHoldingB_ = holdTimerB_ > 0.0f;
        storeSlotValues(kPairs, n, now);
        slotForce_.set(slot, 0);
        markDirty(slot, true);
    }
}

void DualMeterItem::exportState(ViewContext& view, ViewContext& exportContext, StateWords& out)
{
    // Whether the meter is shown is the view's matter; what changed is the exported slot's.
    const bool shownHere =
        effectiveEnabled() && effectiveVisible() && (view.slot < 0 || slotEnabled_.get(view.slot) != 0);
    if (!shownHere)
        return; // the mark stays for when the item is shown again
    const int slot = exportContext.slot;
    const bool marked = valueMarks_.take(slot) != 0;
    if (!marked && !exportContext.forced())
        return;
    SlotValues v {};
    read(slot, &v[kLevel][0], &v[kLevel][1], &v[kPeak][0], &v[kPeak][1], &v[kOverlay][0], &v[kOverlay][1],
         &v[kStrip][0], &v[kStrip][1], &v[kMarker][0], &v[kMarker][1], &v[kSixth][0], &v[kSixth][1]);
    const auto& overlay = v[kOverlay];
    const auto& strip = v[kStrip];
    const bool fourth = strip[0] + strip[1] > overlay[0] + overlay[1];
    const float levels[8] = {v[kLevel][0], v[kLevel][1], v[kPeak][0], v[kPeak][1],
                             fourth ? strip[0] : overlay[0], fourth ? strip[1] : overlay[1], v[kMarker][0],
                             v[kMarker][1]};
    for (float level : levels) {
        if (level < 0.0f) {
            out.putWord(0xFFFF);
        } else {
            const float clamped = level > 1.0f ? 1.0f : level;
            out.putWord(static_cast<uint32_t>(clamped * 16384.0f + 0.5f));
        }
    }
    out.putByte(fourth ? 1 : 0);
    const int32_t clipA = clipValue(holdTimerA_);
    holdTimerA_ -= 1.0f;
    const int32_t clipB = clipValue(holdTimerB_);
    holdTimerB_ -= 1.0f;
    out.putByte(clipA == 16 ? 1 : 0);
    out.putByte(clipB == 16 ? 1 : 0);
}

void DualMeterItem::exportValue(StateWords& out)
{
    scale_.exportMeterInfo(out, mode_);
}

char* DualMeterItem::labelText(int slot, int n)
{
    // The caption has one label, number 0; no other number has a text, below 0 as well. The
    // read-out items' own accounts give "Metering" for label 0 and nothing for any other label;
    // the display's account gives it to every number not above 0 (see MeteringItem::labelText).
    if (n != 0)
        return nullptr;
    return writeSlot(slot, "Metering");
}
