#include "gui/toolkit/CaptionFont.h"

int32_t captionFontForStyleCode(int32_t styleCode)
{
    switch (styleCode) {
    case 2:
        return 7;
    case 3:
        return 4;
    case 4:
        return 5;
    default:
        return 2;
    }
}

int32_t captionMinimumCharacters(int32_t styleCode)
{
    return styleCode >= 1 && styleCode <= 4 ? 0 : 5;
}
