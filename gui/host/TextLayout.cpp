#include "gui/host/TextLayout.h"

#include "gui/host/ClipScope.h"
#include "gui/host/FontFace.h"
#include "gui/host/FontUser.h"
#include "gui/host/GlyphEntry.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"

#include <algorithm>
#include <cwctype>

const std::vector<int32_t> ellipsisCodePoints {0x2E, 0x2E, 0x2E};

namespace {

bool isBlank(int32_t c)
{
    return c == ' ' || c == '\t' || (c > 0 && std::iswblank(static_cast<wint_t>(c)));
}

} // namespace

Size LayoutCursor::extent() const
{
    return Size {std::max(penX, widestLine), lineTop + (face != nullptr ? face->lineHeight() : 0)};
}

TextLayout::TextLayout(FontFace* face, const std::vector<int32_t>& text, int32_t reserve) : FaceDrawable(face)
{
    resize(Size {0, face->lineHeight()});
    if (reserve >= 0)
        reserveGlyphs(reserve);
    LayoutCursor cursor = freshCursor();
    addGlyphs(text.data(), static_cast<int32_t>(text.size()), cursor);
    resize(cursor.extent());
    if (glyphs_.size() > static_cast<size_t>(cursor.index))
        glyphs_.resize(static_cast<size_t>(cursor.index));
    face->addDrawable(this);
}

LayoutCursor TextLayout::freshCursor(bool dryRun) const
{
    LayoutCursor c;
    c.dryRun = dryRun;
    c.face = face_;
    return c;
}

bool TextLayout::placeGlyph(int32_t c, LayoutCursor& cursor)
{
    bool differs = true;
    if (static_cast<size_t>(cursor.index) < glyphs_.size()) {
        if (glyphs_[static_cast<size_t>(cursor.index)].codePoint == c)
            differs = false;
        else if (!cursor.dryRun)
            glyphs_.resize(static_cast<size_t>(cursor.index));
    }
    if (c == 10) {
        cursor.previousCodePoint = -1;
        cursor.widestLine = std::max(cursor.widestLine, cursor.penX);
        cursor.penX = 0;
        cursor.lineTop += cursor.face->lineAdvance();
    } else {
        GlyphEntry* g = cursor.face->glyph(c);
        if (cursor.previousCodePoint >= 0)
            cursor.penX += g->kerningAfter(cursor.previousCodePoint);
        cursor.penX += g->advance();
        cursor.previousCodePoint = c;
    }
    cursor.index += 1;
    if (differs && !cursor.dryRun)
        glyphs_.push_back(PlacedGlyph {c, c == 10 ? 0 : cursor.penX, cursor.lineTop});
    cursor.changed = cursor.changed || differs;
    return cursor.changed;
}

void TextLayout::addGlyphs(const int32_t* text, int32_t count, LayoutCursor& cursor)
{
    for (int32_t i = 0; i < count; ++i)
        placeGlyph(shown(text[i]), cursor);
}

bool TextLayout::fitsAfterTrial(const std::vector<int32_t>& text, int32_t start, int32_t end, int32_t maxWidth,
                                const LayoutCursor& cursor)
{
    LayoutCursor trial = cursor;
    trial.dryRun = true;
    for (int32_t i = start; i < end; ++i)
        placeGlyph(shown(text[static_cast<size_t>(i)]), trial);
    return trial.penX <= maxWidth && trial.widestLine <= maxWidth;
}

void TextLayout::placeRun(const std::vector<int32_t>& text, int32_t start, int32_t end, int32_t maxWidth,
                          LayoutCursor& cursor)
{
    if ((cursor.penX == 0 && !breakLongRuns_) || fitsAfterTrial(text, start, end, maxWidth, cursor)) {
        for (int32_t i = start; i < end; ++i)
            placeGlyph(shown(text[static_cast<size_t>(i)]), cursor);
        return;
    }
    if (cursor.penX == 0) {
        // A run wider than a whole line (a long path, a place in a file) is broken between its
        // characters rather than left to run past the line's end; each line keeps one at least.
        for (int32_t i = start; i < end; ++i) {
            const int32_t c = shown(text[static_cast<size_t>(i)]);
            LayoutCursor trial = cursor;
            trial.dryRun = true;
            placeGlyph(c, trial);
            if (cursor.penX > 0 && trial.penX > maxWidth)
                placeGlyph(10, cursor);
            placeGlyph(c, cursor);
        }
        return;
    }
    placeGlyph(10, cursor);
    if (end > start && isBlank(text[static_cast<size_t>(start)]))
        return; // a blank run at a line break is dropped
    placeRun(text, start, end, maxWidth, cursor);
}

void TextLayout::layoutWrapped(const std::vector<int32_t>& text, const std::vector<TextSpan>& units,
                               LayoutCursor& cursor, Size limits)
{
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    // Every gap and unit is a run, empty or not: after a line wider than the limit an empty gap
    // places the line feed, so the unit after it starts the new line and is placed whole even
    // when it begins with a blank. Only an empty run at the very end of the text is passed over:
    // its line feed would be followed by nothing and leave the label a blank line taller than
    // its text.
    auto run = [&](int32_t start, int32_t end) {
        if (end > start || start < length)
            placeRun(text, start, end, limits.width, cursor);
    };
    for (const TextSpan& unit : units) {
        const int32_t unitStart = std::clamp(unit.start, i, length);
        const int32_t unitEnd = std::clamp(unit.end, unitStart, length);
        run(i, unitStart);
        run(unitStart, unitEnd);
        i = unitEnd;
    }
    run(i, length);
}

void TextLayout::layoutElided(const std::vector<int32_t>& text, LayoutCursor& cursor, Size limits,
                              int32_t keepCount)
{
    const int32_t ellipsis = cursor.face->ellipsisWidth();
    const int32_t lineHeight = cursor.face->lineHeight();
    for (size_t i = 0; i < text.size(); ++i) {
        const int32_t c = shown(text[i]);
        if (static_cast<int64_t>(i) < keepCount) {
            placeGlyph(c, cursor);
            continue;
        }
        LayoutCursor trial = cursor;
        trial.dryRun = true;
        placeGlyph(c, trial);
        const bool overflows = std::max(trial.penX, trial.widestLine) > limits.width - ellipsis
                               || trial.lineTop + lineHeight > limits.height;
        if (overflows) {
            for (int32_t e : ellipsisCodePoints)
                placeGlyph(e, cursor);
            return;
        }
        placeGlyph(c, cursor);
    }
}

bool TextLayout::finishLayout(const LayoutCursor& cursor)
{
    resize(cursor.extent());
    if (glyphs_.size() > static_cast<size_t>(cursor.index)) {
        glyphs_.resize(static_cast<size_t>(cursor.index));
        return true;
    }
    return cursor.changed;
}

int32_t TextLayout::reserveGlyphs(int32_t n)
{
    if (n <= reservedCount_)
        return reservedCount_;
    reservedCount_ = n;
    if (glyphs_.capacity() < static_cast<size_t>(n))
        glyphs_.reserve(static_cast<size_t>(n));
    return n;
}

void TextLayout::setFace(FontFace* face, FontUser* owner)
{
    face_->removeDrawable(this);
    if (owner != nullptr)
        face_->removeUser(owner);
    face_ = face;
    face_->addDrawable(this);
    if (owner != nullptr)
        face_->addUser(owner);
}

int32_t TextLayout::fontHeight() const
{
    return face_->lineHeight();
}

int32_t TextLayout::ellipsisWidth() const
{
    return face_->ellipsisWidth();
}

void TextLayout::fontChanged()
{
    int32_t penX = 0;
    int32_t lineTop = 0;
    int32_t widest = 0;
    int32_t previous = -1;
    for (PlacedGlyph& g : glyphs_) {
        if (g.codePoint == 10) {
            widest = std::max(widest, penX);
            penX = 0;
            lineTop += face_->lineAdvance();
            previous = -1;
            g.x = 0;
            g.lineTop = lineTop;
            continue;
        }
        GlyphEntry* entry = face_->glyph(g.codePoint);
        if (previous >= 0)
            penX += entry->kerningAfter(previous);
        penX += entry->advance();
        previous = g.codePoint;
        g.x = penX;
        g.lineTop = lineTop;
    }
    resize(Size {std::max(penX, widest), lineTop + face_->lineHeight()});
}

void TextLayout::drawAt(ImageSurface& context, Point position, uint32_t colour)
{
    if ((colour >> 24) == 0)
        return;
    Point pen {0, 0};
    int32_t previous = -1;
    for (const PlacedGlyph& placed : glyphs_) {
        const int32_t c = shown(placed.codePoint);
        GlyphEntry* g = face_->glyph(c);
        if (c == 10) {
            pen.x = 0;
            previous = -1;
            pen.y += face_->lineAdvance();
            continue;
        }
        if (previous >= 0)
            pen.x += g->kerningAfter(previous);
        drawGlyph(context, *g, position.x, position.y, pen, face_->baseline() - g->bitmap().top, colour);
        previous = c;
    }
}

void drawGlyph(ImageSurface& context, const GlyphEntry& glyph, int32_t x, int32_t y, Point& pen, int32_t yOffset,
               uint32_t colour)
{
    const GlyphBitmap& b = glyph.bitmap();
    const int32_t left = x + pen.x + b.left;
    const int32_t top = y + pen.y + yOffset;
    {
        const ClipScope clip(context, Rect {left, left + b.width, top, top + b.height});
        if (!clip.empty())
            context.drawCoverage(b.coverage.get(), Size {b.width, b.height}, Point {left, top}, colour);
    }
    pen.x += glyph.advance();
}

IconGlyph::IconGlyph(const RegionSet& faces, int32_t faceIndex, int32_t codePoint)
    : IconGlyph(faces.font(faceIndex), codePoint)
{
}

IconGlyph::IconGlyph(FontFace* face, int32_t codePoint) : FaceDrawable(face), codePoint_(codePoint)
{
    face->glyph(codePoint);
    face->addDrawable(this);
}

void IconGlyph::fontChanged()
{
    const GlyphBitmap& b = face_->glyph(codePoint_)->bitmap();
    resize(Size {b.width, b.height});
}

void IconGlyph::drawAt(ImageSurface& context, Point position, uint32_t colour)
{
    if ((colour >> 24) == 0)
        return;
    GlyphEntry* g = face_->glyph(codePoint_);
    Point pen {-g->bitmap().left, 0};
    drawGlyph(context, *g, position.x, position.y, pen, 0, colour);
}
