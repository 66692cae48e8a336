#include "params/DecItem.h"

#include "params/WidgetKind.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

long long DecItem::maximumFor(int32_t digits)
{
    // A negative count is taken as 0 digits (the constructor says why).
    if (digits <= 0)
        return 0;
    if (digits >= 19)
        return LLONG_MAX;
    long long p = 1;
    for (int32_t i = 0; i < digits; ++i)
        p *= 10;
    return p - 1;
}

DecItem::DecItem(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t digits, int32_t defaultValue,
                 const SettingsKey& keys, const LabelPair& groupLabels, const LabelPair& extraLabels,
                 const ItemLabels& labels)
    : Int64Item(owner, textSlots, id, TYPE_DEC, 0, maximumFor(digits), maximumFor(digits), defaultValue, keys,
                groupLabels, extraLabels, labels)
{
    // The value text reserves a character per digit. A negative count reserves none: it keeps
    // the range rule defined (10^digits - 1 is no whole number below one digit, and maximumFor
    // takes such a count as 0), and a negative width would be no character count at all.
    maxDigits_ = digits < 0 ? 0 : digits;
}

bool DecItem::setFromText(const char* text, int32_t flag)
{
    (void)flag;
    if (text == nullptr)
        return false;
    const char* p = text;
    while (*p != '\0' && (*p < '0' || *p > '9'))
        ++p;
    // A text with no digit at all is refused, not read as 0: a typed word or a slip of the
    // keyboard must not set the value to 0 as if the operator had typed it (a wrong value taken
    // as an answer).
    if (*p == '\0')
        return false;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // Mend of a fault: the plain reading accumulates the digits as a 32-bit number that wraps
        // modulo 2^32, so a typed 4294967297 would become 1 and set 1 on a ten-digit item, and
        // 4294967396 would set 100: the operator would see another value take effect than the
        // one typed. A run beyond 2147483647 is refused instead, like any number outside the range
        // (a run that wraps to a negative number, such as 2147483648, is refused either way).
        if (v > INT32_MAX)
            return false;
    }
    return activateChoice(v);
}

std::string DecItem::textRefusal(const char* text)
{
    const std::string range = rangeRefusal(std::to_string(rangeMin_), std::to_string(rangeMax_));
    if (text == nullptr || *text == '\0')
        return "Type a number.";
    const char* p = text;
    while (*p != '\0' && (*p < '0' || *p > '9'))
        ++p;
    if (*p == '\0')
        return quoted(text) + " holds no digit.";
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > INT32_MAX)
            return range;
    }
    if (!isValueAllowed(v))
        return range;
    return {};
}

const char* DecItem::valueText(int slot)
{
    char* buf = textSlot(slot);
    if (blankShown_ && current() == blankValue_)
        buf[0] = '\0';
    else
        std::snprintf(buf, ItemData::kSlotSize, "%lld", current());
    return buf;
}

const char* DecItem::numberText() const
{
    // One buffer for every decimal item, kept per thread for the reason the 64-bit item's
    // number text gives (the window's and the console's threads read item texts at once).
    thread_local char shared[8];
    char whole[24];
    std::snprintf(whole, sizeof whole, "%lld", current());
    const std::size_t kept = std::min(std::strlen(whole), sizeof shared - 1);
    std::memcpy(shared, whole, kept);
    shared[kept] = '\0';
    return shared;
}

std::string DecItem::editText()
{
    // Every digit, however many: an edit begun from a text cut to seven characters would put
    // another number back when applied (a 16-digit code would lose its last nine digits).
    char text[24];
    std::snprintf(text, sizeof text, "%lld", current());
    return text;
}

bool DecItem::kindMatches() const
{
    return widgetKind() == TYPE_DEC;
}
