#include "params/LabelFormat.h"

#include "params/ValueMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

long long LabelArg::asInteger() const
{
    switch (kind_) {
    case Kind::Integer:
        return i_;
    case Kind::Real:
        return ValueMath::truncInt64(r_);
    case Kind::Text:
        break;
    }
    return 0;
}

double LabelArg::asReal() const
{
    switch (kind_) {
    case Kind::Integer:
        return static_cast<double>(i_);
    case Kind::Real:
        return r_;
    case Kind::Text:
        break;
    }
    return 0.0;
}

const char* LabelArg::asText(char* scratch, std::size_t size) const
{
    switch (kind_) {
    case Kind::Integer:
        std::snprintf(scratch, size, "%lld", i_);
        return scratch;
    case Kind::Real:
        std::snprintf(scratch, size, "%g", r_);
        return scratch;
    case Kind::Text:
        break;
    }
    return t_;
}

namespace {

// Bounded writer into the caller's buffer.
struct Out {
    char* buf;
    std::size_t size;
    std::size_t len = 0;

    void put(char c)
    {
        if (size > 0 && len + 1 < size)
            buf[len++] = c;
    }
    void put(const char* s, std::size_t n)
    {
        for (std::size_t i = 0; i < n && s[i] != '\0'; ++i)
            put(s[i]);
    }
};

// Widths and precisions beyond this are cut; no label needs more and it bounds the scratch text.
constexpr int kMaxField = 400;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::size_t LabelFormat::print(char* buf, std::size_t size, const char* format,
                               std::initializer_list<LabelArg> args)
{
    Out out{buf, size};
    if (size > 0)
        buf[0] = '\0';
    if (format == nullptr)
        return 0;
    const LabelArg* next = args.begin();
    const LabelArg* end = args.end();
    char scratch[kMaxField * 2 + 64];
    char numberText[64];

    const char* p = format;
    while (*p != '\0') {
        if (*p != '%') {
            out.put(*p++);
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out.put('%');
            ++p;
            continue;
        }
        // A positional argument ("%1$d") is not a conversion we run: show it as text.
        const char* q = p;
        while (isDigit(*q))
            ++q;
        if (q != p && *q == '$') {
            out.put(start, static_cast<std::size_t>(q + 1 - start));
            p = q + 1;
            continue;
        }
        std::string conversion = "%";
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr)
            conversion += *p++;
        int width = 0;
        while (isDigit(*p)) {
            width = width * 10 + (*p++ - '0');
            if (width > kMaxField)
                width = kMaxField;
        }
        bool hasPrecision = false;
        int precision = 0;
        if (*p == '.') {
            hasPrecision = true;
            ++p;
            while (isDigit(*p)) {
                precision = precision * 10 + (*p++ - '0');
                if (precision > kMaxField)
                    precision = kMaxField;
            }
        }
        if (*p == '*') {
            // Widths taken from the arguments are not supported: show the text as it stands.
            out.put(start, static_cast<std::size_t>(p + 1 - start));
            ++p;
            continue;
        }
        // Length modifiers are dropped: the argument's width is ours to choose.
        while (*p != '\0' && std::strchr("hlLqjzt", *p) != nullptr)
            ++p;
        const char conv = *p;
        if (conv == '\0' || std::strchr("diouxXeEfFgGaAcs", conv) == nullptr) {
            // Not a conversion we know (or "%n"): the characters stay as plain text.
            out.put(start, static_cast<std::size_t>(p - start));
            if (conv != '\0') {
                out.put(conv);
                ++p;
            }
            continue;
        }
        ++p;
        if (width > 0)
            conversion += std::to_string(width);
        if (hasPrecision) {
            conversion += '.';
            conversion += std::to_string(precision);
        }
        if (next == end)
            continue; // no argument left: the conversion prints nothing
        const LabelArg& arg = *next++;
        int n = 0;
        switch (conv) {
        case 'd':
        case 'i':
            conversion += "ll";
            conversion += conv;
            n = std::snprintf(scratch, sizeof scratch, conversion.c_str(), arg.asInteger());
            break;
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            conversion += "ll";
            conversion += conv;
            n = std::snprintf(scratch, sizeof scratch, conversion.c_str(),
                              static_cast<unsigned long long>(arg.asInteger()));
            break;
        case 'c':
            conversion += 'c';
            n = std::snprintf(scratch, sizeof scratch, conversion.c_str(),
                              static_cast<int>(static_cast<unsigned char>(arg.asInteger())));
            break;
        case 's': {
            // A text may be longer than the scratch buffer: pad and cut it ourselves.
            const char* t = arg.asText(numberText, sizeof numberText);
            std::size_t len = std::strlen(t);
            if (hasPrecision && static_cast<std::size_t>(precision) < len)
                len = static_cast<std::size_t>(precision);
            const bool left = conversion.find('-') != std::string::npos;
            const std::size_t pad = static_cast<std::size_t>(width) > len ? width - len : 0;
            if (!left)
                for (std::size_t i = 0; i < pad; ++i)
                    out.put(' ');
            out.put(t, len);
            if (left)
                for (std::size_t i = 0; i < pad; ++i)
                    out.put(' ');
            continue;
        }
        default:
            conversion += conv;
            n = std::snprintf(scratch, sizeof scratch, conversion.c_str(), arg.asReal());
            break;
        }
        if (n > 0)
            out.put(scratch, std::min(static_cast<std::size_t>(n), sizeof scratch - 1));
    }
    if (size > 0)
        buf[out.len] = '\0';
    return out.len;
}

std::string LabelFormat::format(const char* format, std::initializer_list<LabelArg> args)
{
    std::vector<char> buf(16386);
    const std::size_t n = print(buf.data(), buf.size(), format, args);
    return std::string(buf.data(), n);
}

std::string LabelFormat::firstConversion(const char* label, const char* stops, bool sAsReal,
                                         std::size_t maxChars)
{
    std::string conv;
    if (label == nullptr)
        return conv;
    const char* p = std::strchr(label, '%');
    if (p == nullptr)
        return conv;
    for (; *p != '\0' && conv.size() < maxChars; ++p) {
        const char c = (sAsReal && *p == 's') ? 'f' : *p;
        conv += c;
        if (conv.size() > 1 && std::strchr(stops, *p) != nullptr)
            break;
    }
    return conv;
}

std::size_t LabelFormat::copy(char* dst, std::size_t size, const char* src, std::size_t n)
{
    if (size == 0)
        return 0;
    std::size_t len = 0;
    if (src != nullptr)
        while (len < n && len + 1 < size && src[len] != '\0') {
            dst[len] = src[len];
            ++len;
        }
    dst[len] = '\0';
    return len;
}
