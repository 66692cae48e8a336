#include "platform/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

FontLibrary::FontLibrary()
{
    FT_Library library = nullptr;
    error_ = FT_Init_FreeType(&library);
    library_ = error_ == 0 ? library : nullptr;
}

FontLibrary::~FontLibrary()
{
    if (library_ != nullptr)
        FT_Done_FreeType(static_cast<FT_Library>(library_));
}
