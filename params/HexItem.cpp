#include "params/HexItem.h"

#include "params/DecimalText.h"
#include "params/LabelFormat.h"
#include "params/ValueMath.h"
#include "params/WidgetKind.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The run of hexadecimal digits at p in 64 bits: each digit shifts the ones before it up, so a
// run of more than sixteen keeps its last sixteen (the range check comes after).
unsigned long long readDigits(const char* p)
{
    unsigned long long v = 0;
    for (; hexDigit(*p) >= 0; ++p)
        v = (v << 4) | static_cast<unsigned long long>(hexDigit(*p));
    return v;
}

} // namespace

long long HexItem::maximumFor(int32_t digits)
{
    if (digits <= 0)
        return 0;
    if (digits >= 16)
        return -1; // every bit set
    return static_cast<long long>((1ULL << (4 * digits)) - 1);
}

HexItem::HexItem(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t digits, long long initialValue,
                 const SettingsKey& keys, const LabelPair& groupLabels, const LabelPair& extraLabels,
                 const ItemLabels& labels, uint32_t* colourTarget)
    : Int64Item(owner, textSlots, id, TYPE_HEX, 0, maximumFor(digits), maximumFor(digits), initialValue, keys,
                groupLabels, extraLabels, labels),
      colourTarget_(colourTarget)
{
    maxDigits_ = digits;
}

bool HexItem::setFromText(const char* text, int32_t flag)
{
    (void)flag;
    if (text == nullptr)
        text = "";
    if (*text == '\0')
        return blankAccepted_ ? activateChoice(blankValue_) : false;
    const char* p = text;
    while (*p != '\0' && hexDigit(*p) < 0)
        ++p;
    // A text with no hexadecimal digit at all is refused, not read as 0: as on every numeric
    // setting, a typed word or a slip of the keyboard ("g", "-") must not set a colour or code
    // to 0 as if the operator had typed it (a wrong value taken as an answer); the field says
    // why through textRefusal.
    if (*p == '\0')
        return false;
    return activateChoice(static_cast<long long>(readDigits(p)));
}

std::string HexItem::textRefusal(const char* text)
{
    if (text == nullptr || *text == '\0')
        return blankAccepted_ ? std::string() : "Type a hexadecimal number.";
    const char* p = text;
    while (*p != '\0' && hexDigit(*p) < 0)
        ++p;
    if (*p == '\0')
        return quoted(text) + " holds no hexadecimal digit (0-9, A-F).";
    char high[24];
    std::snprintf(high, sizeof high, "%llX", static_cast<unsigned long long>(rangeMax_));
    if (!isValueAllowed(static_cast<long long>(readDigits(p))))
        return rangeRefusal("0", high);
    return {};
}

const char* HexItem::valueText(int slot)
{
    char* buf = textSlot(slot);
    if (blankShown_ && current() == blankValue_)
        buf[0] = '\0';
    else
        std::snprintf(buf, ItemData::kSlotSize, "%llX", static_cast<unsigned long long>(current()));
    return buf;
}

const char* HexItem::numberText() const
{
    // A buffer of its own per thread, for the reason the decimal form gives.
    thread_local char shared[8];
    char whole[24];
    std::snprintf(whole, sizeof whole, "%llx", static_cast<unsigned long long>(current()));
    const std::size_t kept = std::min(std::strlen(whole), sizeof shared - 1);
    std::memcpy(shared, whole, kept);
    shared[kept] = '\0';
    return shared;
}

std::string HexItem::editText()
{
    // Every digit, however many: an edit begun from a text cut to seven characters would put
    // another number back when applied (a 16-digit code would lose its last nine digits).
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(current()));
    return text;
}

bool HexItem::kindMatches() const
{
    return widgetKind() == TYPE_HEX;
}

long long HexItem::valueForText(int slot, const char* text)
{
    (void)slot;
    // Read as a decimal number (a fraction cut toward zero), then clamped as an unsigned number:
    // a negative reading stands for its two's complement bits, so "-1" sets every bit the item
    // has and any other negative text lands on the top of a narrower range.
    unsigned long long v = 0;
    DecimalText::Whole whole;
    if (DecimalText::readWhole(text, whole)) {
        v = whole.negative ? static_cast<unsigned long long>(DecimalText::toSigned(whole)) : whole.magnitude;
    } else {
        const double d = std::strtod(text, nullptr);
        if (d >= 18446744073709551616.0)
            v = ~0ULL;
        else if (d >= 1.0)
            v = static_cast<unsigned long long>(d);
        else if (d <= -1.0)
            v = static_cast<unsigned long long>(ValueMath::truncInt64(d));
    }
    const auto lo = static_cast<unsigned long long>(rangeMin_);
    const auto hi = static_cast<unsigned long long>(rangeMax_);
    if (v > hi)
        v = hi;
    if (v < lo)
        v = lo;
    return static_cast<long long>(v);
}
