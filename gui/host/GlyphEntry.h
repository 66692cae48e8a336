#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class FontFace;

// The rendered image of a glyph: coverage 0..1 per pixel, rows top first. left is the distance
// from the pen to the image's left column, top the distance from the baseline up to its top row.
struct GlyphBitmap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t left = 0;
    int32_t top = 0;
    std::unique_ptr<float[]> coverage; // null when width x height < 1
};

// One character of one font face at the face's current size: glyph index, advance in whole
// pixels, coverage bitmap, and the pen corrections (kerning) that apply when it follows another
// cached glyph of the face. Kerning is resolved for every pair when an entry is built, so laying
// text out never asks FreeType. Built and owned by its face; GUI thread only.
class GlyphEntry {
public:
    // Builds the entry for codePoint at the face's current size (runs the kerning pass first).
    GlyphEntry(int32_t codePoint, FontFace* face);
    // Frees the bitmap with its coverage, then the kerning map, then the kerning table.
    ~GlyphEntry();
    GlyphEntry(const GlyphEntry&) = delete;
    GlyphEntry& operator=(const GlyphEntry&) = delete;

    int32_t codePoint() const { return codePoint_; }
    uint32_t glyphIndex() const { return glyphIndex_; }
    int32_t advance() const { return advance_; }
    // Every finished entry has a bitmap, possibly empty.
    const GlyphBitmap& bitmap() const { return *bitmap_; }

    // The pen correction when the glyph before this one on the line has code point previous;
    // 0 when none was stored. Never inserts.
    int32_t kerningAfter(int32_t previous) const;

    // Stores the kerning of the ordered pair (left then right) in right: the font's grid-fitted
    // kerning in pixels plus one, nothing for -1 or 0 pixels.
    static void storeKerningPair(const GlyphEntry& left, GlyphEntry& right);
    // The correction stored for a pair whose grid-fitted kerning is v (26.6): v >> 6 plus one,
    // or 0 (nothing stored) when v >> 6 is -1 or 0.
    static int32_t kerningCorrection(int32_t v);

private:
    void computeKerning();
    // The entry from the last-resort bitmap face at a whole-pixel enlargement.
    void buildFromBitmapFace(int32_t scale);

    FontFace* face_;
    int32_t codePoint_;
    uint32_t glyphIndex_ = 0;
    std::unique_ptr<GlyphBitmap> bitmap_; // none until the glyph is rendered
    int32_t advance_ = 0;
    std::vector<int32_t> kerningTable_ = std::vector<int32_t>(128, 0); // by preceding code point 0..127
    std::unordered_map<int32_t, int32_t> kerningMap_;
};
