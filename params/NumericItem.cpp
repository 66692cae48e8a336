#include "params/NumericItem.h"

#include "params/ItemCommands.h"
#include "params/LabelFormat.h"
#include "params/StateWords.h"
#include "params/ValueMath.h"
#include "params/WidgetKind.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Longest text that a value text may have in a display slot's buffer.
constexpr std::size_t kTextLimit = 8192;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

NumericItem::NumericItem(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t widgetKind, float rangeMin,
                         float rangeMax, float barScale, float initialValue, int32_t formatCode, float curve,
                         const SettingsKey& keys, const LabelPair& groupLabels, const LabelPair& extraLabels,
                         const ItemLabels& labels, float displayMultiplier, bool reversed, bool ratioForm)
    : ItemValueScale(this), ItemTextInterface(this),
      ValueItem<float>(owner, textSlots, id, widgetKind, labels, keys, groupLabels, extraLabels),
      rangeMin_(rangeMin), rangeMax_(rangeMax), effMin_(rangeMin),
      effMax_(rangeMax), barScale_(barScale), curveExponent_(std::fabs(curve)), curveNegative_(curve < 0.0f),
      displayMultiplier_(displayMultiplier),
      reversed_(reversed), ratioForm_(ratioForm), lowPinValue_(FLT_MIN), highPinValue_(FLT_MAX),
      lowPinThreshold_(FLT_MIN), highPinThreshold_(FLT_MAX)
{
    // The code is a decimals count of at least -100, optionally plus one group base.
    if (formatCode >= kCoarseCode - 100) {
        coarseRounding_ = true;
        decimals_ = formatCode - kCoarseCode;
    } else if (formatCode >= kSteppedCode - 100) {
        steppedRounding_ = true;
        decimals_ = formatCode - kSteppedCode;
    } else if (formatCode >= kHalfStepCode - 100) {
        halfStep_ = true;
        decimals_ = formatCode - kHalfStepCode;
    } else {
        decimals_ = formatCode;
    }
    tenPowDecimals_ = std::pow(10.0f, static_cast<float>(decimals_));
    storeAll(initialValue);
}

NumericItem* NumericItem::setFloatParam(float factor)
{
    if (!(factor == displayFactor_)) {
        displayFactor_ = factor;
        markDirty(-1, true);
    }
    return this;
}

NumericItem* NumericItem::setDecadeSteps(bool on)
{
    decadeSteps_ = on;
    forgetStepCount(); // the step sizes follow on the next poll
    return this;
}

NumericItem* NumericItem::setDisplayOffset(float offset)
{
    if (!(offset == displayOffset_)) {
        displayOffset_ = offset;
        markDirty(-1, true);
    }
    return this;
}

NumericItem* NumericItem::setLinkedForm(ValueItem<float>* itemA, float factorA, ValueItem<float>* itemB,
                                        float factorB, ValueItem<float>* multiplier, bool divideByMultiplier)
{
    linkedText_ = true;
    linkedItemA_ = itemA;
    linkedFactorA_ = factorA;
    linkedItemB_ = itemB;
    linkedFactorB_ = factorB;
    multiplierItem_ = multiplier;
    divideByMultiplier_ = divideByMultiplier;
    markDirty(-1, true);
    return this;
}

void NumericItem::updateTextExtent()
{
    // The label's format part (what follows its first '|', not filled in), less the value's own
    // text, plus the widest value text.
    const char* part = labelValuePart(0);
    const long long a = part != nullptr ? static_cast<long long>(strnlen(part, kTextLimit)) : 0;
    const long long b = hidesSecondText() ? 0 : static_cast<long long>(strnlen(valueText(0), kTextLimit));
    const long long entry = static_cast<long long>(decimals_) + 39;
    long long extent = a - b + entry;
    if (lowPinText_ != nullptr)
        extent = std::max(extent, static_cast<long long>(strnlen(lowPinText_, kTextLimit)));
    if (highPinText_ != nullptr)
        extent = std::max(extent, static_cast<long long>(strnlen(highPinText_, kTextLimit)));
    if (extent == maxTextLength_ && entry == entryLimit_)
        return;
    const bool first = maxTextLength_ == -1;
    maxTextLength_ = static_cast<int32_t>(extent);
    entryLimit_ = static_cast<int32_t>(entry);
    if (!first)
        markDirty(-1, true);
}

const char* NumericItem::numberText() const
{
    // One buffer per thread, reused by every call: the GUI thread and the console's thread
    // both read item texts, and neither may see the other overwrite its text.
    thread_local char text[kNumberTextBytes];
    const float d = current() * displayMultiplier_ * displayFactor_ + displayOffset_;
    // Decimals outside 0..20 have no print form of their own: held at the nearest one.
    const int digits = std::clamp(decimals_, 0, 20);
    // A longer text (magnitudes of 1e31 and more with no decimals) is cut to the buffer.
    std::snprintf(text, sizeof text, "%.*f", digits, static_cast<double>(d));
    return text;
}

float NumericItem::normalizedValue(int kind)
{
    return toNormalized(valueByKind(kind));
}

bool NumericItem::isCurrent(int kind)
{
    return valueByKind(kind) == current();
}

float NumericItem::stepCount()
{
    const float span = ratioForm_ ? effMax_ - 2.0f + 1.0f / effMin_ : effMax_ - effMin_;
    const float n = span * tenPowDecimals_ * displayMultiplier_ * (halfStep_ ? 2.0f : 1.0f) + 0.5f;
    return static_cast<float>(ValueMath::truncInt32(n));
}

bool NumericItem::setFromNormalized(float position)
{
    return activateChoice(fromNormalized(position));
}

void NumericItem::stepSizes(int32_t& stepSize, int32_t& dragSnap, int32_t& coarseStep)
{
    const int32_t n = ValueMath::truncInt32(stepCount());
    // The decade-steps flag acts whatever the count: below 64 steps too it gives the decade
    // coarse step, not the plain 1 of a short range. Where a caller's account of the flag has it
    // act from 64 steps only, the step rule's own definition holds; the one item that sets the
    // flag (the HD output buffer size) has far more than 64 steps, so it never meets the case.
    if (n < 64 || decadeSteps_) {
        stepSize = 1;
        dragSnap = 1;
        coarseStep = 1;
        if (decadeSteps_) {
            // The power of ten taken from the count's decimal magnitude: the count's leading
            // digits (n over a hundredth of its leading power of ten) always lie in 100 .. 999, so
            // the coarse step is 100 for every count of 1 or more, and 1 (the least) for none.
            // Worked in single precision the same power lands on 10 for some counts just below
            // a power of ten; that rounding slip is not kept: the step does not jump with it.
            coarseStep = n >= 1 ? 100 : 1;
        }
    } else if (n < 100) {
        stepSize = 2;
        dragSnap = 1;
        coarseStep = 5;
    } else if (n <= 999) {
        stepSize = 5;
        dragSnap = n > 499 ? 5 : 1;
        coarseStep = 10;
    } else if (n > 14999) {
        stepSize = 50;
        dragSnap = n > 50000 ? 500 : 100;
        coarseStep = 500;
    } else {
        stepSize = 10;
        dragSnap = n > 4999 ? 50 : 10;
        coarseStep = 100;
    }
}

void NumericItem::exportState(StateWords& out)
{
    exportSteps(out);
    exportTextSide(out);
}

void NumericItem::setMinimum(float x)
{
    if (x == rangeMin_)
        return;
    rangeMin_ = x;
    effMin_ = lowPinText_ != nullptr ? std::max(x, lowPinValue_) : x;
    markDirty(-1, true);
}

void NumericItem::setMaximum(float x)
{
    if (x == rangeMax_)
        return;
    rangeMax_ = x;
    effMax_ = highPinText_ != nullptr ? std::min(x, highPinValue_) : x;
    markDirty(-1, true);
}

NumericItem* NumericItem::setLowEnd(float v, const char* t)
{
    lowPinValue_ = v;
    lowPinThreshold_ = (v == 0.0f || v == 1.0f) ? v : v + std::fabs(v) * 0.000001f;
    lowPinText_ = t;
    effMin_ = (std::isnan(v) || std::isnan(rangeMin_)) ? rangeMin_ : std::max(v, rangeMin_);
    updateTextExtent();
    markDirty(-1, true);
    return this;
}

NumericItem* NumericItem::setHighEnd(float v, const char* t)
{
    highPinValue_ = v;
    highPinThreshold_ = (v == 0.0f || v == 1.0f) ? v : v - std::fabs(v) * 0.000001f;
    highPinText_ = t;
    effMax_ = (std::isnan(v) || std::isnan(rangeMax_)) ? rangeMax_ : std::min(v, rangeMax_);
    updateTextExtent();
    markDirty(-1, true);
    return this;
}

float NumericItem::toNormalized(float v)
{
    float b;
    if (ratioForm_) {
        const float r = 1.0f / effMin_ - 1.0f;
        const float u = v < 1.0f ? 1.0f + r - 1.0f / std::max(v, 0.000000001f) : r - 1.0f + v;
        b = u / (r + (effMax_ - 1.0f));
    } else {
        float t = (v - effMin_) / (effMax_ - effMin_);
        if (t < 0.0f)
            t = 0.0f;
        b = std::pow(t, 1.0f / curveExponent_);
        const float e = curveExponent_;
        if (e > 5.0f) {
            // Undo the knee shaping of fromNormalized, in reverse order.
            if (b < 0.75f)
                b = b * ((1.3333334f * (1.3333334f * b)) * 0.75f);
            if (e > 15.0f && b < 0.5f)
                b = ((b + b) * (b + b)) * 0.5f;
            if (b < 0.25f)
                b = b * ((4.0f * (4.0f * b)) * 0.25f);
            if (e > 15.0f && b < 0.125f)
                b = b * ((8.0f * (8.0f * b)) * 0.125f);
        }
        if (reversed_)
            b = 1.0f - b;
    }
    if (b > 1.0f)
        b = 1.0f;
    if (b < 0.0f)
        b = 0.0f;
    return b;
}

float NumericItem::fromNormalized(float p)
{
    if (lowPinText_ != nullptr && p <= 0.0f)
        return lowPinValue_;
    if (highPinText_ != nullptr && p >= 1.0f)
        return highPinValue_;
    if (ratioForm_) {
        // Ratios w >= 1 are represented by w and w < 1 by 2 - 1/w, so that 1:2 and 2:1 lie
        // symmetric around 1; the mapping is linear in that domain.
        const float r = 1.0f / effMin_ - 1.0f;
        float u = p * (effMax_ - 1.0f + r) + 1.0f - r;
        if (u < 1.0f)
            u = 1.0f / (2.0f - u);
        return reversed_ ? 1.0f / u : u;
    }
    float t = reversed_ ? 1.0f - p : p;
    const float e = curveExponent_;
    if (e > 5.0f) {
        // Square-root knees lift the lower part of the travel of a steep curve.
        if (e > 15.0f && t < 0.125f)
            t = std::sqrt(8.0f * t) * 0.125f;
        if (t < 0.25f)
            t = std::sqrt(4.0f * t) * 0.25f;
        if (e > 15.0f && t < 0.5f)
            t = std::sqrt(2.0f * t) * 0.5f;
        if (t < 0.75f)
            t = std::sqrt(t * 1.3333334f) * 0.75f;
    }
    return effMin_ + std::pow(t, e) * (effMax_ - effMin_);
}

bool NumericItem::parseTyped(const char* text, float& value) const
{
    if (text == nullptr || *text == '\0')
        return false;
    // A text without a number reads as 0 in display units (typing the word off gives 0), and the
    // item's range then decides whether that value is taken.
    const auto x = static_cast<float>(std::strtod(text, nullptr));
    value = ((1.0f / displayMultiplier_) / displayFactor_) * (x - displayOffset_);
    // Mend of a fault: a text naming no finite number ("inf", "nan", "1e99") gives a value that no
    // range can hold and that nothing may store (a NaN passes no later limit). It is refused here,
    // whatever the item's own test would say, and its reason says it is no number.
    return std::isfinite(value);
}

bool NumericItem::setFromText(const char* text, int32_t flag)
{
    (void)flag;
    float value = 0.0f;
    if (!parseTyped(text, value))
        return false;
    return activateChoice(value);
}

std::string NumericItem::displayNumber(float value) const
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value * displayMultiplier_ * displayFactor_ + displayOffset_));
    return buf;
}

std::string NumericItem::textRefusal(const char* text)
{
    float value = 0.0f;
    if (text == nullptr || *text == '\0')
        return "Type a number.";
    if (!parseTyped(text, value))
        return quoted(text) + " is not a number.";
    if (!isValueAllowed(value))
        return rangeRefusalOf(value);
    return {};
}

std::string NumericItem::rangeRefusalOf(float value) const
{
    if (value > rangeMax_ && !maximumCondition_.empty())
        return messageCaption() + " takes values from " + displayNumber(rangeMin_) + " to " + displayNumber(rangeMax_)
               + " while " + maximumCondition_ + ".";
    return rangeRefusal(displayNumber(rangeMin_), displayNumber(rangeMax_));
}

const char* NumericItem::valueText(int slot)
{
    char* buf = textSlot(slot);
    buf[0] = '\0';
    const std::string conv = LabelFormat::firstConversion(displayLabel(0), "sf", true);
    const float d = current() * displayMultiplier_ * displayFactor_ + displayOffset_;
    LabelFormat::print(buf, kTextLimit + 1, conv.c_str(), {LabelArg::real(d)});
    return buf;
}

int32_t NumericItem::handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome)
{
    (void)outcome;
    // The tilt item takes no typed values from a display: its text is not its value.
    return ItemCommands::handle(*this, *this, *this, requester, words, count, widgetKind() != TYPE_TILT);
}

void NumericItem::exportState(ViewContext& view, ViewContext& exportContext, StateWords& out)
{
    (void)view;
    ItemCommands::exportValueState(*this, *this, *this, exportContext, out);
}

std::string NumericItem::settingsText(int index) const
{
    (void)index;
    const float x = current();
    const char* pin = nullptr;
    if (lowPinText_ != nullptr && x <= lowPinValue_)
        pin = lowPinText_;
    if (highPinText_ != nullptr && x >= highPinValue_)
        pin = highPinText_;
    // The number is made in a buffer of this call, not in the value-text half of display slot 0's
    // buffer that every value item shares: settings texts are made on three threads at once (the
    // autosave thread's settings save, the modal action thread's settings export and the window's
    // preset save), with no lock between them, and in the shared place one save's number could be
    // overwritten by another's before it is copied into the file, storing a value nobody set.
    char text[96];
    std::snprintf(text, sizeof text, "%.09f", static_cast<double>(x));
    std::size_t len = std::strlen(text);
    if (std::strchr(text, '.') != nullptr) {
        while (len > 0 && text[len - 1] == '0')
            --len;
        if (len > 0 && text[len - 1] == '.')
            --len;
    }
    if (len == 0)
        text[len++] = '0';
    text[len] = '\0';
    if (pin == nullptr)
        return text;
    return std::string(text) + " (" + pin + ")";
}

float NumericItem::barPosition(int slot) const
{
    (void)slot;
    return valueByKind(KIND_CURRENT) / barScale_ + (rangeMin_ < 0.0f ? 0.5f : 0.0f);
}

bool NumericItem::setValue(const float& value)
{
    float v = value;
    if (lowPinText_ != nullptr && v <= lowPinThreshold_)
        v = lowPinValue_;
    if (highPinText_ != nullptr && v >= highPinThreshold_)
        v = highPinValue_;
    return ValueItem<float>::setValue(v);
}

float NumericItem::roundDisplay(float d) const
{
    if (coarseRounding_) {
        if (d >= 10000.0f)
            return ValueMath::roundToStep(d, 0.01f, 100.0f);
        if (d >= 1000.0f)
            return ValueMath::roundToStep(d, 0.1f, 10.0f);
        if (d >= 100.0f)
            return ValueMath::roundToStep(d, 1.0f, 1.0f);
        if (d >= 10.0f)
            return ValueMath::roundToStep(d, 10.0f, 0.1f);
        return d;
    }
    if (steppedRounding_) {
        if (d > 1000.0f)
            return ValueMath::roundToStep(d, 0.01f, 100.0f);
        if (d > 500.0f)
            return ValueMath::roundToStep(d, 0.02f, 50.0f);
        if (d > 100.0f)
            return ValueMath::roundToStep(d, 0.1f, 10.0f);
        if (d > 50.0f)
            return ValueMath::roundToStep(d, 0.2f, 5.0f);
        if (d > 10.0f)
            return ValueMath::roundToStep(d, 1.0f, 1.0f);
        if (d > 5.0f)
            return ValueMath::roundToStep(d, 5.0f, 0.2f);
        if (d > 1.0f)
            return ValueMath::roundToStep(d, 10.0f, 0.1f);
        return d;
    }
    if (halfStep_)
        return ValueMath::roundToStep(d, 2.0f, 0.5f);
    return d;
}

char* NumericItem::pinnedLabel(int slot, int n, float value)
{
    const char* pin = nullptr;
    if (lowPinText_ != nullptr && value <= lowPinThreshold_)
        pin = lowPinText_;
    else if (highPinText_ != nullptr && value >= highPinThreshold_)
        pin = highPinText_;
    if (pin == nullptr)
        return nullptr;
    char* buf = textSlot(slot);
    // The label is copied as plain text: its '%' characters stay as they are.
    const std::size_t len = LabelFormat::copy(buf, kTextLimit + 1, displayLabel(n), kTextLimit);
    char* bar = std::strchr(buf, '|');
    const std::size_t at = bar != nullptr ? static_cast<std::size_t>(bar - buf) + 1 : len;
    LabelFormat::copy(buf + at, kTextLimit + 1 - at, pin, kTextLimit);
    return buf;
}

void NumericItem::applyDollarMarker(char* text)
{
    const std::size_t len = strnlen(text, kTextLimit);
    std::size_t p = len;
    for (std::size_t i = len; i > 0; --i)
        if (text[i - 1] == '$') {
            p = i - 1;
            break;
        }
    // No marker, or a marker at the first position: the text stays as it is.
    if (p == len || p == 0)
        return;
    std::size_t start = p;
    std::size_t i = p;
    while (i > 0 && isDigit(text[i - 1]))
        --i;
    // i is now the position after the character that ended the digit run.
    if (i >= 2 && text[i - 1] == '.') {
        const std::size_t k = i - 1;
        std::size_t j = p;
        while (j > k + 1 && text[j - 1] == '0')
            --j;
        start = j == k + 1 ? k : j;
    }
    // Remove [start, p] (the zeros, maybe the point, and the marker itself).
    std::memmove(text + start, text + p + 1, len - p);
}

void NumericItem::cleanUp(char* text, bool ratio)
{
    const std::size_t len = strnlen(text, kTextLimit);
    for (std::size_t i = 0; i < len; ++i) {
        const char c = text[i];
        if (c == '+' || c == '-') {
            std::size_t j = i + 1;
            while (j < len && (text[j] == '0' || text[j] == '.'))
                ++j;
            if (j >= len || text[j] == ' ')
                text[i] = ' ';
        } else if (ratio && (c == 'x' || c == '/')) {
            if (i + 3 < len && text[i + 1] == ' ' && text[i + 2] == '1' && text[i + 3] == '.') {
                std::size_t j = i + 4;
                while (j < len && text[j] == '0')
                    ++j;
                if (j >= len || text[j] == ' ')
                    text[i] = ' ';
            }
        }
    }
}

char* NumericItem::labelWithValue(int slot, int n, const float& value)
{
    if (n < 0 || n >= displayLabelCount())
        return nullptr;
    char* buf = textSlot(slot);
    buf[0] = '\0';
    if (char* pinned = pinnedLabel(slot, n, value))
        return pinned;
    const char* label = displayLabel(n);
    float d = displayMultiplier_ * displayFactor_ * value + displayOffset_;
    if (ratioForm_) {
        const int direction = d == 1.0f ? ' ' : (d > 1.0f ? 'x' : '/');
        if (d < 1.0f)
            d = 1.0f / d;
        LabelFormat::print(buf, kTextLimit + 1, label,
                           {LabelArg::integer(direction), LabelArg::real(roundDisplay(d))});
    } else if (linkedText_) {
        // The linked items' values in force as each answers for it (a scope item that follows
        // another answers with the followed item's value).
        const auto inForce = [](const ValueItem<float>* item) {
            return item != nullptr ? item->valueByKind(KIND_CURRENT) : 0.0f;
        };
        const float m = inForce(multiplierItem_);
        const float j = (m - 1.0f) * d + 1.0f;
        float a = linkedFactorA_ * inForce(linkedItemA_);
        float b = linkedFactorB_ * inForce(linkedItemB_);
        if (divideByMultiplier_ && j != 0.0f) {
            a /= j;
            b /= j;
        } else {
            a *= j;
            b *= j;
        }
        LabelFormat::print(buf, kTextLimit + 1, label,
                           {LabelArg::real(j), LabelArg::real(roundDisplay(d)), LabelArg::real(a), LabelArg::real(b)});
    } else {
        LabelFormat::print(buf, kTextLimit + 1, label, {LabelArg::real(roundDisplay(d))});
    }
    applyDollarMarker(buf);
    cleanUp(buf, true);
    return buf;
}

bool NumericItem::kindMatches() const
{
    const int32_t kind = widgetKind();
    return kind == TYPE_FLOAT || kind == TYPE_FLOATDB || kind == TYPE_FLOATINVDISP || kind == TYPE_FLOATREV ||
           kind == TYPE_TILT;
}

float NumericItem::valueForText(int slot, const char* text)
{
    (void)slot;
    if (text == nullptr)
        return 0.0f;
    if (std::strstr(text, "(off)") != nullptr || std::strstr(text, "(none)") != nullptr) {
        const auto offOrNone = [](const char* t) {
            return t != nullptr && (std::strcmp(t, "off") == 0 || std::strcmp(t, "none") == 0);
        };
        if (offOrNone(lowPinText_))
            return lowPinValue_;
        if (offOrNone(highPinText_))
            return highPinValue_;
    }
    return static_cast<float>(std::strtod(text, nullptr));
}

float NumericItem::valueFromBarPosition(int slot, float position)
{
    (void)slot;
    return (position - (rangeMin_ < 0.0f ? 0.5f : 0.0f)) * barScale_;
}

bool NumericItem::isValueAllowed(const float& value) const
{
    return (rangeMin_ <= value && value <= rangeMax_) || (lowPinText_ != nullptr && value == lowPinValue_) ||
           (highPinText_ != nullptr && value == highPinValue_);
}
