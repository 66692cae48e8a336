#include "params/DecimalText.h"

#include <climits>
#include <cstdlib>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr unsigned long long kSignBit = 1ULL << 63;

} // namespace

bool DecimalText::readWhole(const char* text, Whole& whole)
{
    whole = Whole{};
    if (text == nullptr)
        return true;
    char* floatEnd = nullptr;
    (void)std::strtod(text, &floatEnd);
    if (floatEnd == text)
        return true;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    if (*p == '+' || *p == '-')
        whole.negative = *p++ == '-';
    while (isDigit(*p)) {
        const auto digit = static_cast<unsigned long long>(*p - '0');
        if (whole.magnitude > (ULLONG_MAX - digit) / 10) {
            whole.overflow = true;
            whole.magnitude = ULLONG_MAX;
        } else if (!whole.overflow) {
            whole.magnitude = whole.magnitude * 10 + digit;
        }
        ++p;
    }
    if (*p == '.') {
        ++p;
        while (isDigit(*p))
            ++p;
    }
    // The floating reading went further: an exponent or another form of number.
    return p == floatEnd;
}

long long DecimalText::toSigned(const Whole& whole)
{
    if (whole.negative)
        return whole.magnitude >= kSignBit ? LLONG_MIN : -static_cast<long long>(whole.magnitude);
    return whole.magnitude > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX
                                                                         : static_cast<long long>(whole.magnitude);
}

bool DecimalText::isValue(const Whole& whole, long long value, bool unsignedValue)
{
    if (whole.overflow)
        return false;
    const auto bits = static_cast<unsigned long long>(value);
    if (!whole.negative || whole.magnitude == 0)
        return bits == whole.magnitude && (unsignedValue || value >= 0);
    return whole.magnitude <= kSignBit && bits == 0 - whole.magnitude;
}
