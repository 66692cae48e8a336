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
    for (auto& slot : directGlyphs_)
        slot.reset();
    for (auto& [key, entry] : glyphMap_)
        entry.reset();
    ftFace_.close();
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
        file.openFace(*library_, ftFace_);
    else
        ftFace_.close();

    const float width = (64.0f * points) * scale;
    charWidth_ = std::isfinite(width) ? static_cast<int32_t>(width) : 0;
    horizontalDpi_ = std::isfinite(dpi) && dpi > 0.0f ? static_cast<uint32_t>(dpi) : 0;
    const float vertical = dpi * verticalFactor + 0.5f;
    verticalDpi_ = std::isfinite(vertical) && vertical > 0.0f ? static_cast<uint32_t>(vertical) : 0;
    ftFace_.setCharSize(charWidth_, horizontalDpi_, verticalDpi_);

    FontHandle::SizeMetrics m = ftFace_.sizeMetrics();
    lineAdvance_ = m.height >> 6;
    ascender_ = m.ascender >> 6;
    descender_ = m.descender >> 6;
    bitmapScale_ = 0;
    if (!ftFace_.isOpen() && bitmapAllowed_) {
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
        directGlyphs_[static_cast<size_t>(i)].reset();
        directGlyphs_[static_cast<size_t>(i)] = std::make_unique<GlyphEntry>(i, this);
    }
    for (auto& [key, entry] : glyphMap_) {
        entry.reset();
        entry = std::make_unique<GlyphEntry>(key, this);
    }

    // Three full stops, as the face sets them. A seven-segment face draws its point into the
    // digit cell before it and gives '.' no advance, so its ellipsis is 0 wide: the cuts then
    // keep no room for it (its dots take none), and a box sized in ellipses takes its width from
    // its text instead.
    ellipsisWidth_ = 3 * glyph(0x2E)->advance();
    const GlyphBitmap& o = glyph(0x4F)->bitmap();
    baseline_ = static_cast<int32_t>(std::floor(0.5f * static_cast<float>(lineHeight_ - o.height))) + o.top;

    // The live lists, in order: a user may send another away (and destroy it) while it is told,
    // and one that is gone is not told. The remove operations keep the place right.
    for (tellingDrawable_ = 0; tellingDrawable_ < std::ssize(drawableUsers_); ++tellingDrawable_)
        drawableUsers_[static_cast<size_t>(tellingDrawable_)]->fontChanged();
    tellingDrawable_ = -1;
    for (tellingWidget_ = 0; tellingWidget_ < std::ssize(widgetUsers_); ++tellingWidget_)
        widgetUsers_[static_cast<size_t>(tellingWidget_)]->fontChanged();
    tellingWidget_ = -1;
}

GlyphEntry* FontFace::glyph(int32_t codePoint)
{
    // The direct table is filled whole by setSize; before the first size it holds nothing.
    if (static_cast<uint32_t>(codePoint) <= 127u)
        return directGlyphs_[static_cast<size_t>(codePoint)].get();
    auto& slot = glyphMap_[codePoint]; // the key is present, without an entry, while it is built
    if (!slot)
        slot = std::make_unique<GlyphEntry>(codePoint, this);
    return slot.get();
}

void FontFace::addUser(FontUser* user)
{
    widgetUsers_.push_back(user);
    user->fontChanged();
}

namespace {

// Removes the first registration of a user; one at or before the place being told moves that
// place back by one, so the user after it is still told.
template <class User>
void removeFirst(std::vector<User*>& users, User* user, std::ptrdiff_t& telling)
{
    auto it = std::find(users.begin(), users.end(), user);
    if (it == users.end())
        return;
    if (telling >= 0 && it - users.begin() <= telling)
        --telling;
    users.erase(it);
}

} // namespace

void FontFace::removeUser(FontUser* user)
{
    // The first registration goes; a user registered twice keeps its later place.
    removeFirst(widgetUsers_, user, tellingWidget_);
}

void FontFace::addDrawable(FaceDrawable* drawable)
{
    drawableUsers_.push_back(drawable);
    drawable->fontChanged();
}

void FontFace::removeDrawable(FaceDrawable* drawable)
{
    // The first registration goes, as in removeUser.
    removeFirst(drawableUsers_, drawable, tellingDrawable_);
}
