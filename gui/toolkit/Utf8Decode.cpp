#include "gui/toolkit/Utf8Decode.h"

#include "gui/host/Rect.h"

bool utf8ToCodePoints(std::vector<int32_t>& codePoints, const char* text, size_t maxBytes, bool newlineToSpace)
{
    size_t length = 0;
    while (text != nullptr && length < maxBytes && text[length] != 0)
        ++length;
    bool changed = false;
    size_t out = 0;
    int32_t value = 0;
    int pending = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto b = static_cast<uint8_t>(text[i]);
        if (b >= 0xF0) {
            pending = 3;
            value = (b & 0x07) << 18;
        } else if (b >= 0xE0) {
            pending = 2;
            value = (b & 0x0F) << 12;
        } else if (b >= 0xC0) {
            pending = 1;
            value = (b & 0x1F) << 6;
        } else if (b >= 0x80) {
            if (pending > 0)
                --pending;
            value |= (b & 0x3F) << (6 * pending);
        } else {
            pending = 0;
            value = b;
        }
        if (pending != 0)
            continue;
        int32_t c = value;
        if (newlineToSpace && c == 10)
            c = 32;
        if (out < codePoints.size()) {
            if (codePoints[out] != c) {
                codePoints[out] = c;
                changed = true;
            }
        } else {
            codePoints.push_back(c);
            changed = true;
        }
        ++out;
        value = 0;
    }
    if (codePoints.size() != out) {
        codePoints.resize(out);
        changed = true;
    }
    return changed;
}

void clearPoint(Point& p)
{
    p = Point {-1000, -1000};
}
