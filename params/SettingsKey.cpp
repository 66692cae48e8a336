#include "params/SettingsKey.h"

#include <cstring>

namespace {
void copyKey(char* dst, const char* src)
{
    const std::size_t n = src != nullptr ? strnlen(src, SettingsKey::kKeySize - 1) : 0;
    if (n > 0)
        std::memcpy(dst, src, n);
    dst[n] = '\0';
}
} // namespace

SettingsKey::SettingsKey(const char* k, const char* second)
{
    assign(k, second);
}

SettingsKey& SettingsKey::assign(const char* k, const char* second)
{
    copyKey(key, k);
    copyKey(secondKey, second);
    return *this;
}
