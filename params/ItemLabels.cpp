#include "params/ItemLabels.h"

#include "params/Utf8Cut.h"

#include <cstring>

namespace {
// At most 100 bytes of the label, cut back to a whole UTF-8 character: a cut inside a character
// would leave a text that is no UTF-8, which the font code and the settings file cannot take. An
// ASCII label keeps its 100 bytes.
void copyLabel(char* dst, const char* src)
{
    const std::size_t n = wholeCharacterLength(src, strnlen(src, ItemLabels::kLabelSize - 1));
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}
} // namespace

ItemLabels::ItemLabels(const char* t1, const char* t2, const char* t3, const char* t4)
{
    assign(t1, t2, t3, t4);
}

ItemLabels& ItemLabels::assign(const char* t1, const char* t2, const char* t3, const char* t4)
{
    const char* texts[kMaxLabels] = {t1, t2, t3, t4};
    // The set is cleared first: a shared set refilled for the next item keeps nothing of the last.
    count = 0;
    for (int i = 0; i < kMaxLabels; ++i) {
        if (texts[i] != nullptr) {
            copyLabel(labels[i], texts[i]);
            count = i + 1;
        } else {
            labels[i][0] = '\0';
        }
    }
    return *this;
}
