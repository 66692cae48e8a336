#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FontLibrary;

// One FreeType face (face 0 of a font file or of font bytes in memory). Every call works on a
// closed handle too: it then reports nothing found and renders nothing. Use from one thread at a
// time; the face's single glyph slot is shared by all its glyph loads.
class FontHandle {
public:
    // Size metrics of the current character size, in 26.6 fixed point.
    struct SizeMetrics {
        int32_t height = 0;
        int32_t ascender = 0;
        int32_t descender = 0;
    };
    // A rendered glyph: one byte of coverage per pixel, rows of pitch bytes, top row first.
    struct Rendered {
        int32_t advanceX = 0; // 26.6
        int32_t width = 0;
        int32_t rows = 0;
        int32_t left = 0;
        int32_t top = 0;
        int32_t pitch = 0;
        const uint8_t* buffer = nullptr; // valid until the next load on this handle
    };

    FontHandle() = default;
    ~FontHandle();
    FontHandle(const FontHandle&) = delete;
    FontHandle& operator=(const FontHandle&) = delete;

    // Opens face 0 of the bytes (which must outlive the handle); closes what was open first.
    // False when FreeType refuses them.
    bool openMemory(const FontLibrary& library, const uint8_t* data, size_t size);
    // Opens face 0 of a file; closes what was open first. False when FreeType refuses it.
    bool openFile(const FontLibrary& library, const std::string& path);
    void close();
    bool isOpen() const { return face_ != nullptr; }

    // Sets the character size: width in 26.6 points (height the same) at the two resolutions.
    void setCharSize(int32_t charWidth, uint32_t horizontalDpi, uint32_t verticalDpi);
    SizeMetrics sizeMetrics() const;
    // The glyph index of a code point, 0 when the font has none.
    uint32_t charIndex(int32_t codePoint) const;
    bool hasKerning() const;
    // The x component of the grid-fitted kerning of the pair in 26.6; 0 when the query fails.
    int32_t kerningX(uint32_t leftGlyph, uint32_t rightGlyph) const;
    // Loads and renders a glyph in the normal anti-aliased mode with the identity transform.
    // Monochrome strikes are expanded to 0/255 bytes. A failed load gives what the slot holds.
    Rendered loadAndRender(uint32_t glyphIndex);

private:
    void* face_ = nullptr;
    std::basic_string<uint8_t> expanded_;
};
