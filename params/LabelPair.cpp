#include "params/LabelPair.h"

#include "params/Utf8Cut.h"

#include <cstring>

namespace {
void copyText(char* dst, const char* src)
{
    const std::size_t n = wholeCharacterLength(src, strnlen(src, LabelPair::kTextSize - 1));
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}
} // namespace

LabelPair::LabelPair(const char* display, const char* file)
{
    if (display != nullptr) {
        copyText(displayText, display);
        count = 1;
    }
    if (file != nullptr) {
        copyText(fileText, file);
        count = 2;
    }
}
