#include "params/Int64Item.h"

#include "params/DecimalText.h"
#include "params/ItemCommands.h"
#include "params/LabelFormat.h"
#include "params/StateWords.h"
#include "params/ValueMath.h"
#include "params/WidgetKind.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Longest text that a value text may have in a display slot's buffer.
constexpr std::size_t kTextLimit = 8192;

// a - b for 64-bit values read signed or unsigned, as a float (no overflow on wide ranges).
float difference(long long a, long long b, bool isUnsigned)
{
    const auto ua = static_cast<unsigned long long>(a);
    const auto ub = static_cast<unsigned long long>(b);
    const bool ordered = isUnsigned ? ub <= ua : b <= a;
    return ordered ? static_cast<float>(ua - ub) : -static_cast<float>(ub - ua);
}

// Reads a typed signed 32-bit number: leading blanks, an optional sign, digits up to the first
// other character; a text without digits reads as 0, which the caller's range test then takes or
// refuses like any typed 0. False when the number does not fit in 32 bits.
bool readTypedInt32(const char* text, long long& out)
{
    const char* p = text;
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    out = v;
    return true;
}

} // namespace

Int64Item::Int64Item(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t widgetKind, long long rangeMin,
                     long long rangeMax, long long barScale, long long initialValue, const SettingsKey& keys,
                     const LabelPair& groupLabels, const LabelPair& extraLabels, const ItemLabels& labels)
    : ItemValueScale(this), ItemTextInterface(this),
      ValueItem<long long>(owner, textSlots, id, widgetKind, labels, keys, groupLabels, extraLabels),
      rangeMin_(rangeMin), rangeMax_(rangeMax), barScale_(barScale),
      lowPinValue_(LLONG_MIN), highPinValue_(LLONG_MAX)
{
    storeAll(initialValue);
}

Int64Item* Int64Item::setMinimum(long long value)
{
    if (value != rangeMin_) {
        rangeMin_ = value;
        markDirty(-1, true);
    }
    return this;
}

Int64Item* Int64Item::assign(long long value, const char* text)
{
    highPinValue_ = value;
    highPinText_ = text;
    updateTextExtent();
    markDirty(-1, true);
    return this;
}

Int64Item* Int64Item::pinLow(long long value, const char* text)
{
    lowPinValue_ = value;
    lowPinText_ = text;
    updateTextExtent();
    markDirty(-1, true);
    return this;
}

Int64Item* Int64Item::setDisplayOffset(long long offset)
{
    if (offset != displayOffset_) {
        displayOffset_ = offset;
        markDirty(-1, true);
    }
    return this;
}

Int64Item* Int64Item::setBlank(bool accepted, bool shown, long long value)
{
    blankAccepted_ = accepted;
    blankShown_ = shown;
    blankValue_ = value;
    markDirty(-1, true);
    return this;
}

void Int64Item::updateTextExtent()
{
    // The value part as shown (the label with the value filled in), less the value's own text,
    // plus the widest value text.
    const char* part = valuePart(0, 0);
    const std::size_t a = part != nullptr ? strnlen(part, kTextLimit) : 0;
    const std::size_t b = hidesSecondText() ? 0 : strnlen(valueText(0), kTextLimit);
    long long extent = static_cast<long long>(a) - static_cast<long long>(b) + maxDigits_;
    if (lowPinText_ != nullptr)
        extent = std::max(extent, static_cast<long long>(strnlen(lowPinText_, kTextLimit)));
    if (highPinText_ != nullptr)
        extent = std::max(extent, static_cast<long long>(strnlen(highPinText_, kTextLimit)));
    const auto measured = static_cast<int32_t>(extent);
    if (measured == maxTextLength_ && maxDigits_ == entryLimit_)
        return;
    const bool first = maxTextLength_ == -1;
    maxTextLength_ = measured;
    entryLimit_ = maxDigits_;
    if (!first)
        markDirty(-1, true);
}

bool Int64Item::lessOrEqual(long long a, long long b) const
{
    if (isUnsigned())
        return static_cast<unsigned long long>(a) <= static_cast<unsigned long long>(b);
    return a <= b;
}

float Int64Item::normalizedValue(int kind)
{
    return difference(valueByKind(kind), rangeMin_, isUnsigned()) / stepCount();
}

bool Int64Item::isCurrent(int kind)
{
    return valueByKind(kind) == current();
}

float Int64Item::stepCount()
{
    // A hex item's range is read unsigned: its largest value is the largest unsigned one, so the
    // full 16-digit range (0 to all ones) taken signed would wrap to a step count of -1, which
    // turns every position negative and leaves its slider and step keys unable to move it.
    return difference(rangeMax_, rangeMin_, isUnsigned());
}

long long Int64Item::valueAtPosition(float position)
{
    const float s = stepCount();
    // Small ranges round in single precision like every other position mapping; ranges beyond
    // the float's exact integers go through double so that every step stays reachable.
    const int64_t offset = std::fabs(s) < 16777216.0f
                               ? ValueMath::truncInt64(s * position + 0.5f)
                               : ValueMath::truncInt64(static_cast<double>(s) * position + 0.5);
    auto candidate = static_cast<long long>(static_cast<unsigned long long>(rangeMin_) +
                                            static_cast<unsigned long long>(offset));
    if (lowPinText_ != nullptr && position <= 0.0f)
        candidate = lowPinValue_;
    if (highPinText_ != nullptr && position >= 1.0f)
        candidate = highPinValue_;
    return candidate;
}

bool Int64Item::setFromNormalized(float position)
{
    if (std::isnan(position))
        return false;
    return activateChoice(valueAtPosition(position));
}

void Int64Item::exportState(StateWords& out)
{
    exportSteps(out);
    exportTextSide(out);
}

bool Int64Item::setFromText(const char* text, int32_t flag)
{
    (void)flag;
    if (text == nullptr || *text == '\0')
        return false;
    long long typed = 0;
    if (!readTypedInt32(text, typed))
        return false;
    long long v = 0;
    if (__builtin_sub_overflow(typed, displayOffset_, &v))
        return false;
    if (v < rangeMin_ || v > rangeMax_)
        return false;
    return activateChoice(v);
}

std::string Int64Item::textRefusal(const char* text)
{
    if (text == nullptr || *text == '\0')
        return "Type a whole number.";
    long long typed = 0;
    const std::string range = rangeRefusal(std::to_string(rangeMin_ + displayOffset_),
                                           std::to_string(rangeMax_ + displayOffset_));
    // A text without digits is no refusal of its own: it reads as 0 and stands or falls by the
    // range, as setFromText takes it.
    long long v = 0;
    if (!readTypedInt32(text, typed) || __builtin_sub_overflow(typed, displayOffset_, &v) || v < rangeMin_ ||
        v > rangeMax_ || !isValueAllowed(v))
        return range;
    return {};
}

const char* Int64Item::printWithLabelConversion(int slot, long long v)
{
    char* buf = textSlot(slot);
    const std::string conv = LabelFormat::firstConversion(displayLabel(0), "di", false);
    LabelFormat::print(buf, kTextLimit + 1, conv.c_str(), {LabelArg::integer(v)});
    return buf;
}

const char* Int64Item::valueText(int slot)
{
    if (blankShown_ && current() == blankValue_) {
        char* buf = textSlot(slot);
        buf[0] = '\0';
        return buf;
    }
    return printWithLabelConversion(
        slot, static_cast<long long>(static_cast<unsigned long long>(current()) +
                                     static_cast<unsigned long long>(displayOffset_)));
}

int32_t Int64Item::handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome)
{
    (void)outcome;
    return ItemCommands::handle(*this, *this, *this, requester, words, count, true);
}

void Int64Item::exportState(ViewContext& view, ViewContext& exportContext, StateWords& out)
{
    (void)view;
    ItemCommands::exportValueState(*this, *this, *this, exportContext, out);
}

std::string Int64Item::settingsText(int index) const
{
    (void)index;
    // The text is handed back as a string of its own rather than printed into the value-text
    // buffer (the second half of display slot 0's text buffer). That buffer belongs to the whole
    // tree's text-slot block, and slot 0 is where the window's thread prints the labels of the
    // local screen, up to the full slot, while a save chosen in a dialog writes the settings on
    // the modal-action thread. A text printed there could be overwritten by a label, or by another
    // item's text, before the writer took it: a wrong value in the settings file (a data race).
    return std::to_string(current());
}

const char* Int64Item::numberText() const
{
    // One buffer per thread rather than one for the process: the window's thread and the
    // console's read item texts at the same time, and a single shared buffer would be written
    // by one while the other reads it (a data race, a torn text). Within a thread the text
    // stays the class's shared one: the next call overwrites it.
    thread_local char shared[8];
    char whole[24];
    std::snprintf(whole, sizeof whole, "%lld",
                  static_cast<long long>(static_cast<unsigned long long>(current()) +
                                         static_cast<unsigned long long>(displayOffset_)));
    const std::size_t kept = std::min(std::strlen(whole), sizeof shared - 1);
    std::memcpy(shared, whole, kept);
    shared[kept] = '\0';
    return shared;
}

std::string Int64Item::editText()
{
    // Every digit, however many: an edit begun from a text cut to seven characters would put
    // another number back when applied (a 16-digit code would lose its last nine digits).
    char text[24];
    std::snprintf(text, sizeof text, "%lld",
                  static_cast<long long>(static_cast<unsigned long long>(current()) +
                                         static_cast<unsigned long long>(displayOffset_)));
    return text;
}

float Int64Item::barPosition(int slot) const
{
    (void)slot;
    // A hexadecimal item's value is an unsigned number (16 digits use the top bit): read as
    // signed, the upper half of its range would sit below the bar's start. So the value is
    // read as the item's own number type, the scale always as unsigned.
    const float value = isUnsigned() ? static_cast<float>(static_cast<unsigned long long>(current()))
                                     : static_cast<float>(current());
    return value / static_cast<float>(static_cast<unsigned long long>(barScale_));
}

bool Int64Item::setValue(const long long& value)
{
    long long v = value;
    if (lowPinText_ != nullptr && v < lowPinValue_)
        v = lowPinValue_;
    if (highPinText_ != nullptr && v > highPinValue_)
        v = highPinValue_;
    return ValueItem<long long>::setValue(v);
}

char* Int64Item::labelWithPinText(int slot, int n, const char* pinText)
{
    char* buf = textSlot(slot);
    const char* label = displayLabel(n);
    const char* bar = std::strchr(label, '|');
    const std::size_t head = bar != nullptr ? static_cast<std::size_t>(bar - label) + 1 : std::strlen(label);
    std::size_t len = LabelFormat::copy(buf, kTextLimit + 1, label, head);
    LabelFormat::copy(buf + len, kTextLimit + 1 - len, pinText, kTextLimit);
    return buf;
}

char* Int64Item::labelWithValue(int slot, int n, const long long& value)
{
    if (n < 0 || n >= displayLabelCount())
        return nullptr;
    char* buf = textSlot(slot);
    buf[0] = '\0';
    if (lowPinText_ != nullptr && value <= lowPinValue_)
        return labelWithPinText(slot, n, lowPinText_);
    if (highPinText_ != nullptr && value >= highPinValue_)
        return labelWithPinText(slot, n, highPinText_);
    const auto shown = static_cast<long long>(static_cast<unsigned long long>(value) +
                                              static_cast<unsigned long long>(displayOffset_));
    LabelFormat::print(buf, kTextLimit + 1, displayLabel(n), {LabelArg::integer(shown)});
    if (blankAccepted_ && value == blankValue_) {
        char* bar = std::strchr(buf, '|');
        if (bar != nullptr)
            bar[1] = '\0';
    }
    return buf;
}

bool Int64Item::kindMatches() const
{
    const int32_t kind = widgetKind();
    return kind == TYPE_INT || kind == TYPE_HEX || kind == TYPE_DEC || kind == TYPE_LISTMANAGER;
}

long long Int64Item::valueForText(int slot, const char* text)
{
    (void)slot;
    long long v = 0;
    DecimalText::Whole whole;
    if (DecimalText::readWhole(text, whole))
        v = DecimalText::toSigned(whole);
    else
        v = ValueMath::truncInt64(std::strtod(text, nullptr));
    if (v > rangeMax_)
        v = rangeMax_;
    if (v < rangeMin_)
        v = rangeMin_;
    return v;
}

long long Int64Item::valueFromBarPosition(int slot, float position)
{
    (void)slot;
    const float w = static_cast<float>(static_cast<unsigned long long>(barScale_));
    const float x = w * position + 0.125f;
    if (rangeMax_ == -1 && rangeMin_ == 0) {
        // The full unsigned range of a 16-digit hexadecimal item: no clamping, every bit usable.
        // A position below 0 is cut toward zero as a signed number (-0.25 gives 0xC000...), held
        // at the smallest one below -2^63; from 2^63 on the product is read as unsigned.
        if (!(x >= 0.0f))
            return ValueMath::truncInt64(x);
        if (x >= 18446744073709551616.0f)
            return -1;
        return static_cast<long long>(static_cast<unsigned long long>(x));
    }
    long long v = ValueMath::truncInt64(x);
    if (v > rangeMax_)
        v = rangeMax_;
    if (v < rangeMin_)
        v = rangeMin_;
    return v;
}

bool Int64Item::isValueAllowed(const long long& value) const
{
    return lessOrEqual(rangeMin_, value) && lessOrEqual(value, rangeMax_);
}

bool Int64Item::loadFromSettingsText(int slot, const char* text)
{
    // A refused value marks every display slot whether or not the last-loaded value moves, as the
    // 64-bit item's own account of the load gives it; the value items' shared account marks only
    // when the last-loaded value differs.
    const bool changed = setValue(valueForText(slot, text));
    if (!changed)
        markDirty(-1, false);
    long long& lastLoaded = storedValue(KIND_LAST_LOADED);
    if (!valuesEqual(lastLoaded, current())) {
        const bool wasShown = isShownInSlot(-1);
        const bool wasVisible = effectiveVisible();
        storeValue(lastLoaded, current());
        updateEffectiveState(wasShown, wasVisible);
    }
    setLastChangeKind(KIND_LAST_LOADED);
    return changed;
}
