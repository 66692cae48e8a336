#pragma once

#include "gui/host/GlyphEntry.h"
#include "platform/FontHandle.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class FaceDrawable;
class FontFile;
class FontLibrary;
class FontUser;

// One font file opened at one character size: line metrics in whole pixels, the glyph cache
// (a direct table for code points 0..127, a map for all others) and the users it tells when its
// size changes: drawables (text layouts, icon glyphs) first, then widgets. GUI thread only.
class FontFace {
public:
    explicit FontFace(const FontLibrary* library);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Gives the face its file and size: nothing when file path and the four numbers equal the
    // stored ones (a NaN never does); otherwise reopens the font, sets the character size
    // (64 x points x scale at dpi truncated, vertical dpi x verticalFactor rounded), reads the
    // metrics, rebuilds every cached glyph and tells the users.
    void setSize(const FontFile& file, float points, float scale, float dpi, float verticalFactor);

    // The glyph entry of a code point. Code points 0..127 come from the direct table, which holds
    // nothing (null) before the first setSize; the others are built on first use. Valid until
    // the next size change.
    GlyphEntry* glyph(int32_t codePoint);

    void addUser(FontUser* user);
    void removeUser(FontUser* user);
    void addDrawable(FaceDrawable* drawable);
    void removeDrawable(FaceDrawable* drawable);

    int32_t lineAdvance() const { return lineAdvance_; }
    int32_t lineHeight() const { return lineHeight_; }
    int32_t ascender() const { return ascender_; }
    int32_t descender() const { return descender_; }
    int32_t ellipsisWidth() const { return ellipsisWidth_; }
    int32_t baseline() const { return baseline_; }
    const std::string& path() const { return path_; }
    float points() const { return points_; }
    // Whether a font is open (false before the first size or when no font could be opened).
    bool isOpen() const { return ftFace_.isOpen(); }
    // The enlargement of the last-resort bitmap face (BitmapFace) while the face draws with it
    // because no font could be opened; 0 while a font is open (or nothing is drawn).
    int32_t bitmapScale() const { return bitmapScale_; }
    // Whether a face that opens no font draws with the bitmap face: on where a FreeType library
    // is given (the window), off without one (measurements with no text at all).
    void allowBitmapFace(bool on) { bitmapAllowed_ = on; }
    // The character width last handed to FreeType (26.6) and the two resolutions.
    int32_t charWidth() const { return charWidth_; }
    uint32_t horizontalDpi() const { return horizontalDpi_; }
    uint32_t verticalDpi() const { return verticalDpi_; }
    size_t drawableCount() const { return drawableUsers_.size(); }

    // For the glyph entries' kerning pass.
    FontHandle& handle() { return ftFace_; }
    GlyphEntry* directSlot(int i) { return directGlyphs_[static_cast<size_t>(i)].get(); }
    template <class Fn>
    void forEachMapped(Fn fn)
    {
        for (auto& [key, entry] : glyphMap_)
            fn(key, entry.get());
    }

private:
    const FontLibrary* library_;
    FontHandle ftFace_;
    std::string path_;
    float points_ = 0.0f;
    float scale_ = 0.0f;
    float dpi_ = 0.0f;
    float verticalFactor_ = 0.0f;
    std::array<std::unique_ptr<GlyphEntry>, 128> directGlyphs_;
    std::unordered_map<int32_t, std::unique_ptr<GlyphEntry>> glyphMap_;
    int32_t lineAdvance_ = 0;
    int32_t lineHeight_ = 0;
    int32_t ascender_ = 0;
    int32_t descender_ = 0;
    int32_t ellipsisWidth_ = 0;
    int32_t baseline_ = 0;
    std::vector<FaceDrawable*> drawableUsers_;
    std::vector<FontUser*> widgetUsers_;
    int32_t bitmapScale_ = 0;
    bool bitmapAllowed_ = false;
    int32_t charWidth_ = 0;
    uint32_t horizontalDpi_ = 0;
    uint32_t verticalDpi_ = 0;
    // Where the telling of a size change stands in each user list (-1: not telling). A user
    // removed at or before that place moves it back, so no one left is passed over.
    std::ptrdiff_t tellingDrawable_ = -1;
    std::ptrdiff_t tellingWidget_ = -1;
};
