#include "params/StateWords.h"

#include <cstring>

void StateWords::putWord(std::uint32_t v)
{
    if (index_ >= 0 && static_cast<std::size_t>(index_) < capacity_)
        words_[index_] = static_cast<std::uint16_t>(v & 0xFFFFu);
    else
        overflowed_ = true;
    ++index_;
}

void StateWords::putInt32(std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    putWord(u & 0xFFFFu);
    putWord(u >> 16);
}

void StateWords::putText(const char* text)
{
    putText(text, kMaxTextLength);
}

void StateWords::putText(const char* text, std::size_t n)
{
    // Mend of a fault: the length word has 16 bits, so no text goes out longer than it can say;
    // a longer text after a length word of its low 16 bits would make the reader take the rest
    // of its words for the entries that follow.
    const std::size_t limit = n < 0xFFFF ? n : 0xFFFF;
    std::size_t len = 0;
    if (text != nullptr)
        while (len < limit && text[len] != '\0')
            ++len;
    putWord(static_cast<std::uint32_t>(len));
    for (std::size_t i = 0; i < len; i += 2) {
        const auto hi = static_cast<unsigned char>(text[i]);
        const auto lo = i + 1 < len ? static_cast<unsigned char>(text[i + 1]) : 0u;
        putWord((static_cast<std::uint32_t>(hi) << 8) | lo);
    }
}
