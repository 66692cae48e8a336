#include "params/Utf8Cut.h"

std::size_t wholeCharacterLength(const char* text, std::size_t n)
{
    if (text == nullptr)
        return 0;
    // The byte at the cut: a continuation byte means the cut falls inside a character.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

std::string firstWholeCharacters(const std::string& text, std::size_t n)
{
    return n >= text.size() ? text : text.substr(0, wholeCharacterLength(text.c_str(), n));
}
