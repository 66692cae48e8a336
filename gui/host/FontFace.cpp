#include "gui/host/FontFace.h"

#include "gui/host/BitmapFace.h"

#include "gui/host/FaceDrawable.h"
#include "gui/host/FontFile.h"
#include "gui/host/FontUser.h"

#include <algorithm>
#include <cmath>

FontFace::FontFace(const FontLibrary* library) : library_(library), bitmapAllowed_(library != nullptr) {}

FontFace::~FontFace()
{
    for (auto& slot : direct_)
        slot.reset();
    for (auto& [key, entry] : map_)
        entry.reset();
    handle_.close();
}

void FontFace::setSize(const FontFile& file, float points, float scale, float dpi, float verticalFactor)
{
    if (points == points_ && scale == scale_ && dpi == dpi_ && verticalFactor == verticalFactor_
        && file.path() == path_)
        return;
    points_ = points;
    scale_ = scale;
    dpi_ = dpi;
    verticalFactor_ = verticalFactor;
    path_ = file.path();

    if (library_ != nullptr)
        file.openFace(*library_, handle_);
    else
        handle_.close();

    const float width = (64.0f * points) * scale;
    charWidth_ = std::isfinite(width) ? static_cast<int32_t>(width) : 0;
    horizontalDpi_ = std::isfinite(dpi) && dpi > 0.0f ? static_cast<uint32_t>(dpi) : 0;
    const float vertical = dpi * verticalFactor + 0.5f;
    verticalDpi_ = std::isfinite(vertical) && vertical > 0.0f ? static_cast<uint32_t>(vertical) : 0;
    handle_.setCharSize(charWidth_, horizontalDpi_, verticalDpi_);

    FontHandle::SizeMetrics m = handle_.sizeMetrics();
    lineAdvance_ = m.height >> 6;
    ascender_ = m.ascender >> 6;
    descender_ = m.descender >> 6;
    bitmapScale_ = 0;
    if (!handle_.isOpen() && bitmapAllowed_) {
        // No font at all: the bitmap face at about the asked pixel size, with a row of air
        // above the capitals and one between lines.
        const float pixels = static_cast<float>(charWidth_) / 64.0f
                             * static_cast<float>(verticalDpi_ > 0 ? verticalDpi_ : 96u) / 72.0f;
        bitmapScale_ = BitmapFace::scaleFor(pixels);
        ascender_ = (BitmapFace::kAscent + 1) * bitmapScale_;
        descender_ = -BitmapFace::kDescent * bitmapScale_;
        lineAdvance_ = ascender_ - descender_ + bitmapScale_;
    }
    const int32_t extent = ascender_ - descender_;
    lineHeight_ = extent + extent % 2;

    for (int i = 0; i < 128; ++i) {
        direct_[static_cast<size_t>(i)].reset();
        direct_[static_cast<size_t>(i)] = std::make_unique<GlyphEntry>(i, this);
    }
    for (auto& [key, entry] : map_) {
        entry.reset();
        entry = std::make_unique<GlyphEntry>(key, this);
    }

    // A seven-segment face draws its point into the digit cell before it and gives '.' no
    // advance; the widths measured in dots then count a digit's cell, as a face of cells of one
    // width would (the RDS digits of such a face would otherwise get no room at all).
    int32_t dot = glyph(0x2E)->advance();
    if (dot <= 0)
        dot = glyph(0x30)->advance();
    ellipsisWidth_ = 3 * dot;
    const GlyphBitmap& o = glyph(0x4F)->bitmap();
    baseline_ = static_cast<int32_t>(std::floor(0.5f * static_cast<float>(lineHeight_ - o.height))) + o.top;

    // Copies: a user may register or leave while it is told.
    std::vector<FaceDrawable*> drawables = drawables_;
    for (FaceDrawable* d : drawables)
        d->fontChanged();
    std::vector<FontUser*> users = users_;
    for (FontUser* u : users)
        u->fontChanged();
}

GlyphEntry* FontFace::glyph(int32_t codePoint)
{
    // The direct table is filled whole by setSize; before the first size it holds nothing.
    if (static_cast<uint32_t>(codePoint) <= 127u)
        return direct_[static_cast<size_t>(codePoint)].get();
    auto& slot = map_[codePoint]; // the key is present, without an entry, while it is built
    if (!slot)
        slot = std::make_unique<GlyphEntry>(codePoint, this);
    return slot.get();
}

void FontFace::addUser(FontUser* user)
{
    users_.push_back(user);
    user->fontChanged();
}

void FontFace::removeUser(FontUser* user)
{
    // The first registration goes; a user registered twice keeps its later place.
    auto it = std::find(users_.begin(), users_.end(), user);
    if (it != users_.end())
        users_.erase(it);
}

void FontFace::addDrawable(FaceDrawable* drawable)
{
    drawables_.push_back(drawable);
    drawable->fontChanged();
}

void FontFace::removeDrawable(FaceDrawable* drawable)
{
    // The first registration goes, as in removeUser.
    auto it = std::find(drawables_.begin(), drawables_.end(), drawable);
    if (it != drawables_.end())
        drawables_.erase(it);
}
