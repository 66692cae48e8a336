#include "params/FloatItem.h"

#include "params/LabelFormat.h"
#include "params/ValueMath.h"
#include "params/WidgetKind.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t kTextLimit = 8192;

} // namespace

float FloatItem::log2Of(float x)
{
    return std::log(x) * 1.442695f;
}

float FloatItem::snapToDecibels(float x, float r)
{
    const float d = std::log(x * (1.0f / r)) * 8.685889f;
    const float n = ValueMath::roundHalfAway(d);
    return r * std::pow(10.0f, n * 0.05f);
}

FloatItem::FloatItem(ItemHost* owner, ItemData* textSlots, int32_t id, float rangeMin, float rangeMax, float barScale,
                     float initialValue, int32_t formatCode, float curve, float referenceLevel, float displayMultiplier,
                     const SettingsKey& keys, const LabelPair& groupLabels, const LabelPair& extraLabels,
                     const ItemLabels& labels)
    : NumericItem(owner, textSlots, id, TYPE_FLOATDB, rangeMin, rangeMax, barScale, initialValue, formatCode, curve, keys,
                  groupLabels, extraLabels, labels, displayMultiplier, false, false),
      referenceLevel_(referenceLevel)
{
    const float r = referenceLevel == 0.0f ? 1.0f : referenceLevel;
    float m = rangeMin;
    if (m == 0.0f) {
        m = 9.628296e-6f * r; // about -100.33 dB: snaps to -100 dB
        minIsOff_ = true;
    }
    const float snappedMin = snapToDecibels(m, r);
    const float snappedMax = snapToDecibels(rangeMax, r);
    logMode_ = snappedMin >= 9.6186677e-6f * r && snappedMax <= 128.128f * r;
    // The snapped ends are stored only for a logarithmic range: outside it the range keeps the
    // values it was given (a minimum of 0 stays 0, still meaning off), as the item's own
    // construction steps have it; the shorter accounts that round both ends and replace the 0
    // in every case leave this test out.
    if (!logMode_)
        return;
    if (!(snappedMin == rangeMin_)) {
        rangeMin_ = snappedMin;
        effMin_ = lowPinText_ != nullptr ? std::max(snappedMin, lowPinValue_) : snappedMin;
        markDirty(-1, true);
    }
    log2RangeMin_ = log2Of(rangeMin_);
    log2EffMin_ = log2Of(effMin_);
    if (!(snappedMax == rangeMax_)) {
        rangeMax_ = snappedMax;
        effMax_ = highPinText_ != nullptr ? std::min(snappedMax, highPinValue_) : snappedMax;
        markDirty(-1, true);
    }
    log2RangeMax_ = log2Of(rangeMax_);
    log2EffMax_ = log2Of(effMax_);
}

float FloatItem::stepCount()
{
    if (!logMode_)
        return NumericItem::stepCount();
    const float quotient = effMax_ / std::max(0.000001f, effMin_);
    double s = std::log(static_cast<double>(quotient)) * 20.0 * 0.43429448190325176;
    s = s * tenPowDecimals_ * (halfStep_ ? 2.0 : 1.0);
    const double rounded = std::trunc(s < 0.0 ? s - 0.5 : s + 0.5);
    return static_cast<float>(rounded);
}

void FloatItem::stepSizes(int32_t& stepSize, int32_t& dragSnap, int32_t& coarseStep)
{
    const int32_t n = ValueMath::truncInt32(stepCount());
    if (decimals_ >= 2 && !decadeSteps_) {
        stepSize = 10;
        dragSnap = n > 5000 ? 50 : 10;
        coarseStep = 100;
    } else if (decimals_ == 1 && !decadeSteps_) {
        stepSize = 5;
        dragSnap = n > 500 ? 5 : 1;
        coarseStep = 10;
    } else {
        stepSize = 1;
        dragSnap = 1;
        coarseStep = 5;
    }
}

void FloatItem::setMinimum(float x)
{
    NumericItem::setMinimum(x);
    log2RangeMin_ = log2Of(rangeMin_);
    log2EffMin_ = log2Of(effMin_);
}

void FloatItem::setMaximum(float x)
{
    NumericItem::setMaximum(x);
    log2RangeMax_ = log2Of(rangeMax_);
    log2EffMax_ = log2Of(effMax_);
}

FloatItem* FloatItem::setLowEnd(float v, const char* t)
{
    NumericItem::setLowEnd(v, t);
    log2EffMin_ = log2Of(effMin_);
    return this;
}

FloatItem* FloatItem::setHighEnd(float v, const char* t)
{
    NumericItem::setHighEnd(v, t);
    log2EffMax_ = log2Of(effMax_);
    return this;
}

float FloatItem::toNormalized(float value)
{
    if (!logMode_)
        return NumericItem::toNormalized(value);
    if (value == 0.0f)
        return 0.0f;
    float b = (log2Of(value) - log2EffMin_) / (log2EffMax_ - log2EffMin_);
    if (b > 1.0f)
        b = 1.0f;
    if (b < 0.0f)
        b = 0.0f;
    return b;
}

float FloatItem::fromNormalized(float p)
{
    if (!logMode_)
        return NumericItem::fromNormalized(p);
    if (lowPinText_ != nullptr && p == 0.0f)
        return lowPinValue_;
    if (highPinText_ != nullptr && p == 1.0f)
        return highPinValue_;
    if (minIsOff_ && p < 0.5f / stepCount())
        return 0.0f;
    if (p == 0.0f)
        return effMin_;
    if (p == 1.0f)
        return effMax_;
    return std::pow(2.0f, log2EffMin_ + p * (log2EffMax_ - log2EffMin_));
}

bool FloatItem::parseTyped(const char* text, float& value) const
{
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    const double typed = std::strtod(text, &end);
    // Mend of a fault: a text without a number was read as 0 dB, which puts the setting at its
    // reference level, a value nobody typed (a mistyped "l0" on an output level went on air at
    // full level). It is refused. Other numeric fields read such a text as 0 in their own units
    // and let their range decide; on a level field 0 dB is the reference level itself, so the
    // slip would not be caught by the range at all.
    if (end == text || !std::isfinite(typed))
        return false;
    const auto v = static_cast<float>(typed);
    const float level = std::pow(10.0f, v * 0.05f);
    // A reference of 0 or below shows the decibels of value + 1; read with that reference as a
    // factor every typed level would be 0. Such a text is read back the way it is shown, so that
    // typing what the field shows keeps the value.
    if (!(referenceLevel_ > 0.0f)) {
        value = (level - displayOffset_) / displayFactor_ - 1.0f;
        return true;
    }
    value = (level * referenceLevel_ - displayOffset_) / displayFactor_;
    return true;
}

bool FloatItem::setFromText(const char* text, int32_t flag)
{
    (void)flag;
    float candidate = 0.0f;
    if (!parseTyped(text, candidate))
        return false;
    if (!(candidate >= rangeMin_ && candidate <= rangeMax_))
        return false;
    return activateChoice(candidate);
}

std::string FloatItem::displayNumber(float value) const
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g dB", static_cast<double>(decibelsOf(value)));
    return buf;
}

std::string FloatItem::textRefusal(const char* text)
{
    float candidate = 0.0f;
    if (text == nullptr || *text == '\0')
        return "Type a number.";
    if (!parseTyped(text, candidate))
        return quoted(text) + " is not a number.";
    if (!(candidate >= rangeMin_ && candidate <= rangeMax_) || !isValueAllowed(candidate))
        return rangeRefusalOf(candidate);
    return {};
}

float FloatItem::shownDecibels() const
{
    const float v = valueByKind(KIND_CURRENT);
    const float r = referenceLevel_ > 0.0f ? v / referenceLevel_ : v + 1.0f;
    float db = -99.0f;
    if (r > 0.0f) {
        db = std::log(r * displayFactor_ + displayOffset_) * 8.685889f;
        if (db < -99.0f)
            db = -99.0f;
    }
    if (halfStep_)
        db = std::trunc(db > 0.0f ? 2.0f * db + 0.5f : 2.0f * db - 0.5f) / 2.0f;
    return db;
}

const char* FloatItem::valueText(int slot)
{
    char* buf = textSlot(slot);
    buf[0] = '\0';
    const std::string conv = LabelFormat::firstConversion(displayLabel(0), "f", false);
    LabelFormat::print(buf, kTextLimit + 1, conv.c_str(), {LabelArg::real(shownDecibels())});
    return buf;
}

std::string FloatItem::editText()
{
    // Typed text is read as decibels: an edit begun from the linear number of the other float
    // items would, applied untouched, set the level that number stands for in decibels (a gain
    // of 0.25 would come back as +0.25 dB).
    const int digits = std::clamp(decimals(), 0, 20);
    char text[96];
    std::snprintf(text, sizeof text, "%.*f", digits, static_cast<double>(shownDecibels()));
    return text;
}

float FloatItem::decibelsOf(float value) const
{
    const float r = referenceLevel_ > 0.0f ? value / referenceLevel_ : value + 1.0f;
    float db = -100.0f;
    if (r > 0.0f) {
        const float l = r * displayFactor_ + displayOffset_;
        const double lnl = std::log(std::max(1e-9, static_cast<double>(l)));
        db = std::max(-100.0f, static_cast<float>(lnl * 8.68588951744621));
    }
    if (halfStep_)
        db = std::trunc(db > 0.0f ? 2.0f * db + 0.5f : 2.0f * db - 0.5f) / 2.0f;
    return db;
}

char* FloatItem::labelWithValue(int slot, int n, const float& value)
{
    if (n < 0 || n >= displayLabelCount())
        return nullptr;
    char* buf = textSlot(slot);
    buf[0] = '\0';
    if (char* pinned = pinnedLabel(slot, n, value))
        return pinned;
    const float db = decibelsOf(value);
    const float linear = displayMultiplier_ * value * displayFactor_ + displayOffset_;
    LabelFormat::print(buf, kTextLimit + 1, displayLabel(n), {LabelArg::real(db), LabelArg::real(linear)});
    cleanUp(buf, false);
    return buf;
}

bool FloatItem::kindMatches() const
{
    return widgetKind() == TYPE_FLOATDB;
}
