#include "platform/FontHandle.h"

#include "platform/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

FT_Face faceOf(void* p)
{
    return static_cast<FT_Face>(p);
}

} // namespace

FontHandle::~FontHandle()
{
    close();
}

bool FontHandle::openMemory(const FontLibrary& library, const uint8_t* data, size_t size)
{
    close();
    if (library.handle() == nullptr || data == nullptr || size == 0)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(static_cast<FT_Library>(library.handle()), data, static_cast<FT_Long>(size), 0, &face) != 0)
        return false;
    face_ = face;
    return true;
}

bool FontHandle::openFile(const FontLibrary& library, const std::string& path)
{
    close();
    if (library.handle() == nullptr)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library.handle()), path.c_str(), 0, &face) != 0)
        return false;
    face_ = face;
    return true;
}

void FontHandle::close()
{
    if (face_ != nullptr)
        FT_Done_Face(faceOf(face_));
    face_ = nullptr;
}

void FontHandle::setCharSize(int32_t charWidth, uint32_t horizontalDpi, uint32_t verticalDpi)
{
    if (face_ != nullptr)
        FT_Set_Char_Size(faceOf(face_), charWidth, 0, horizontalDpi, verticalDpi);
}

FontHandle::SizeMetrics FontHandle::sizeMetrics() const
{
    SizeMetrics m;
    if (face_ == nullptr || faceOf(face_)->size == nullptr)
        return m;
    const FT_Size_Metrics& s = faceOf(face_)->size->metrics;
    m.height = static_cast<int32_t>(s.height);
    m.ascender = static_cast<int32_t>(s.ascender);
    m.descender = static_cast<int32_t>(s.descender);
    return m;
}

uint32_t FontHandle::charIndex(int32_t codePoint) const
{
    if (face_ == nullptr || codePoint < 0)
        return 0;
    return FT_Get_Char_Index(faceOf(face_), static_cast<FT_ULong>(codePoint));
}

bool FontHandle::hasKerning() const
{
    return face_ != nullptr && FT_HAS_KERNING(faceOf(face_));
}

int32_t FontHandle::kerningX(uint32_t leftGlyph, uint32_t rightGlyph) const
{
    if (face_ == nullptr)
        return 0;
    FT_Vector v {0, 0};
    FT_Get_Kerning(faceOf(face_), leftGlyph, rightGlyph, FT_KERNING_DEFAULT, &v);
    return static_cast<int32_t>(v.x);
}

FontHandle::Rendered FontHandle::loadAndRender(uint32_t glyphIndex)
{
    Rendered r;
    if (face_ == nullptr)
        return r;
    FT_Face face = faceOf(face_);
    FT_Matrix identity {0x10000, 0, 0, 0x10000};
    FT_Vector delta {0, 0};
    FT_Set_Transform(face, &identity, &delta);
    FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER);
    FT_GlyphSlot slot = face->glyph;
    r.advanceX = static_cast<int32_t>(slot->advance.x);
    r.width = static_cast<int32_t>(slot->bitmap.width);
    r.rows = static_cast<int32_t>(slot->bitmap.rows);
    r.left = slot->bitmap_left;
    r.top = slot->bitmap_top;
    r.pitch = slot->bitmap.pitch;
    r.buffer = slot->bitmap.buffer;
    if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO && r.buffer != nullptr) {
        // An embedded one-bit strike: expand it to coverage bytes so callers see one format.
        expanded_.assign(static_cast<size_t>(r.width) * static_cast<size_t>(r.rows), 0);
        for (int32_t y = 0; y < r.rows; ++y)
            for (int32_t x = 0; x < r.width; ++x) {
                const uint8_t byte = r.buffer[static_cast<ptrdiff_t>(y) * r.pitch + x / 8];
                expanded_[static_cast<size_t>(y * r.width + x)] = (byte & (0x80 >> (x % 8))) ? 255 : 0;
            }
        r.buffer = expanded_.data();
        r.pitch = r.width;
    } else if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        r.width = r.rows = 0;
        r.buffer = nullptr;
    }
    return r;
}
