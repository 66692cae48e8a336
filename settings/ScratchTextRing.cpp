#include "settings/ScratchTextRing.h"

#include <cstdio>

ScratchTextRing::ScratchTextRing() : texts_(new char[kTexts * kTextBytes]()) {}

char* ScratchTextRing::nextText()
{
    char* text = texts_.get() + static_cast<std::size_t>(index_) * kTextBytes;
    index_ = (index_ + 1) % static_cast<int>(kTexts);
    return text;
}

char* ScratchTextRing::format(const char* format, const int& number)
{
    char* text = nextText();
    print(text, format, number);
    return text;
}

void ScratchTextRing::print(char* text, const char* format, const int& number)
{
    // Formats in use are short keys and labels with one number; the text's size bounds them.
    std::snprintf(text, kTextBytes, format, number);
}
