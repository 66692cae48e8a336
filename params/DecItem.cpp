#include "params/DecItem.h"

#include "params/WidgetKind.h"

#include <climits>
#include <string>
#include <cstdio>

long long DecItem::maximumFor(int32_t digits)
{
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
                 const ItemLabels& labels, int32_t minimum)
    : Int64Item(owner, textSlots, id, TYPE_DEC, minimum, maximumFor(digits), maximumFor(digits), defaultValue, keys,
                groupLabels, extraLabels, labels)
{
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
        // A run beyond the 32-bit reading is refused rather than wrapped into a small number.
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
