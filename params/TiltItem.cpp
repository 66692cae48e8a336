#include "params/TiltItem.h"

#include "params/LabelFormat.h"
#include "params/TiltFilterLink.h"
#include "params/WidgetKind.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kTextLimit = 8192;
// The longest microsecond text, in bytes.
constexpr std::size_t kMicrosecondTextMax = 15;

// Whether the copied conversion (its 's' already made an 'f') prints a real: past the flags,
// width, precision and length modifiers its letter is 'f'. Any other letter ("%d", "%x") would
// take the value as something it is not, so such a label shows no text.
bool printsReal(const std::string& conversion)
{
    if (conversion.empty())
        return false;
    const std::size_t letter = conversion.find_first_not_of(" -+#0'123456789.hlLqjzt", 1);
    return letter != std::string::npos && conversion[letter] == 'f';
}

} // namespace

TiltItem::TiltItem(ItemHost* owner, ItemData* textSlots, int32_t id, float limit, float barScale, float initialValue,
                   int32_t formatCode, const SettingsKey& keys, const LabelPair& groupLabels,
                   const LabelPair& extraLabels, const ItemLabels& labels, TiltFilterLink* tiltFilter)
    : NumericItem(owner, textSlots, id, TYPE_TILT, -limit, limit, barScale, initialValue, formatCode, 1.0f, keys,
                  groupLabels, extraLabels, labels, 1.0f, false, false),
      tiltFilter_(tiltFilter)
{
}

float TiltItem::curveValue(float position)
{
    const float t = position + position;
    const float a = t >= 1.0f ? t - 1.0f : 1.0f - t;
    const double b = 1.0 - static_cast<double>(a) * 0.4123711340206186;
    const double b2 = b * b;
    const double b4 = b2 * b2;
    const double b8 = b4 * b4;
    const double b5 = b * b4;
    float m = static_cast<float>(b8 * b5) * 5.0f;
    if (m < 0.005f)
        m = 0.005f;
    return t < 1.0f ? -m : m;
}

float TiltItem::curvePosition(float value)
{
    // The power is taken in double and narrowed once, before the spread; the spread is single.
    // A position taken in single precision throughout misses two of the curve's stated
    // positions at seven digits: -0.005 would land at 0.0002094 instead of 0.0002095, and +10
    // at 0.4335962 instead of 0.4335961.
    const double t = std::fabs(static_cast<double>(value) * 0.2);
    const double p = std::pow(t, 1.0 / 13.0);
    const auto b = static_cast<float>(1.0 - p);
    const float r = value < 0.0f ? 1.0f - 2.425f * b : 1.0f + 2.425f * b;
    return 0.5f * r;
}

std::string TiltItem::microsecondText(float value)
{
    if (!(std::fabs(value) <= kOffThreshold))
        return "DISABLED";
    char text[48];
    std::snprintf(text, sizeof text, "%+.0f", static_cast<double>(value * 1000000.0f));
    std::string s = text;
    if (s.size() >= 5)
        s.insert(s.size() - 3, 1, ',');
    if (s.size() >= 9)
        s.insert(s.size() - 7, 1, ',');
    s += " \xC2\xB5s";
    if (s.size() > kMicrosecondTextMax)
        s.resize(kMicrosecondTextMax);
    return s;
}

float TiltItem::combinedSlope(float a, float b)
{
    const float fa = std::fabs(a) < kOffThreshold ? 1.0f / a : 0.0f;
    const float fb = std::fabs(b) < kOffThreshold ? 1.0f / b : 0.0f;
    float slope = fa > fb ? 1.0f / std::max(1e-5f, fa - fb) : -1.0f / std::max(1e-5f, fb - fa);
    if (slope > 5.0f)
        slope = 5.0f;
    return slope;
}

bool TiltItem::setFromNormalized(float position)
{
    return activateChoice(curveValue(position));
}

const char* TiltItem::valueText(int slot)
{
    static const char kEmpty[] = "";
    const float v = current();
    if (!(std::fabs(v) <= kOffThreshold))
        return kEmpty;
    char* buf = textSlot(slot);
    buf[0] = '\0';
    // The text is the number alone: the copy of the format stops after its first "s" or "f", so
    // a unit after the conversion ("%.2f s") is not printed. That the text would carry such a
    // unit is said of a label no page gives (both tilt labels end in "%s"), and it cannot hold
    // with the copy that stops at the conversion; the copy is kept, as the bare number is what
    // the tilt text is.
    const std::string conv = LabelFormat::firstConversion(displayLabel(0), "sf", true);
    if (!printsReal(conv))
        return buf;
    const float d = displayMultiplier_ * displayFactor_ * v + displayOffset_;
    LabelFormat::print(buf, kTextLimit + 1, conv.c_str(), {LabelArg::real(d)});
    return buf;
}

bool TiltItem::setValue(const float& value)
{
    return NumericItem::setValue(value == 0.0f ? 5.0f : value);
}

char* TiltItem::labelWithValue(int slot, int n, const float& value)
{
    if (n < 0 || n >= displayLabelCount())
        return nullptr;
    char* buf = textSlot(slot);
    buf[0] = '\0';
    const std::string valueString = microsecondText(value);
    if (tiltFilter_ == nullptr) {
        LabelFormat::print(buf, kTextLimit + 1, displayLabel(n), {LabelArg::text(valueString.c_str())});
        return buf;
    }
    const float a = tiltFilter_->firstTilt();
    const float b = tiltFilter_->secondFollowsFirst() ? a : tiltFilter_->secondTilt();
    const float slope = combinedSlope(a, b);
    tiltFilter_->setSlope(slope);
    const std::string slopeString = microsecondText(slope);
    LabelFormat::print(buf, kTextLimit + 1, displayLabel(n),
                       {LabelArg::text(slopeString.c_str()), LabelArg::text(valueString.c_str())});
    return buf;
}

bool TiltItem::kindMatches() const
{
    return widgetKind() == TYPE_TILT;
}
