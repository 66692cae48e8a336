#pragma once

#include "gui/host/FaceDrawable.h"

#include <cstdint>
#include <vector>

class RegionSet;

class FontFace;
class FontUser;
class GlyphEntry;
class ImageSurface;

// One placed glyph: its code point, the pen x after it (the caret position after the glyph; 0
// for a line feed) and the top of its line (for a line feed, the line it opens).
struct PlacedGlyph {
    int32_t codePoint;
    int32_t x;
    int32_t lineTop;
    friend bool operator==(const PlacedGlyph&, const PlacedGlyph&) = default;
};

// A unit of text never broken across lines: code-point indices [start, end).
struct TextSpan {
    int32_t start = 0;
    int32_t end = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// The state of one layout pass. dryRun measures only (the layout's entries stay untouched).
struct LayoutCursor {
    int32_t previousCodePoint = -1;
    int32_t index = 0;
    int32_t penX = 0;
    int32_t lineTop = 0;
    int32_t widestLine = 0;
    bool changed = false;
    bool dryRun = false;
    FontFace* face = nullptr;

    // The size reached: {max(penX, widestLine), lineTop + the face's line height}.
    Size extent() const;
};

// The ellipsis every elided text ends with: three full stops. One vector for the process, filled
// during static initialisation, before any widget exists, and freed at exit; layouts append it
// when they cut a text, labels and lists count its length when they reserve glyph room.
extern const std::vector<int32_t> ellipsisCodePoints;

// A text (code points) placed line by line in one font face with kerning, in one of three
// passes: single lines broken only by the text's own line feeds, wrapped at word units to a
// width, or cut with an ellipsis to fit a box. Keeps every placed glyph's position for carets
// and hit tests; re-measures itself when the face's size changes; draws the glyphs' coverage in
// one colour. Passes are incremental: entries that did not change stay. GUI thread only.
//
// Use: make a fresh cursor (freshCursor), run one pass, then finishLayout; false means nothing
// changed. A masked layout places U+2022 for every character of the text.
class TextLayout : public FaceDrawable {
public:
    static constexpr int32_t kBullet = 0x2022;

    // Places text on single lines; reserve < 0 reserves nothing.
    TextLayout(FontFace* face, const std::vector<int32_t>& text, int32_t reserve = -1);
    ~TextLayout() override = default;

    // A fresh cursor over this layout's face.
    LayoutCursor freshCursor(bool dryRun = false) const;
    // Whether the wrapped pass breaks a run wider than a whole line between its characters (a
    // line that must never ask for more width than it gets: only the notice line, which says why
    // where it switches it on); off, the default, such a run is kept whole and overflows.
    void setBreakLongRuns(bool on) { breakLongRuns_ = on; }

    // The passes.
    void addGlyphs(const int32_t* text, int32_t count, LayoutCursor& cursor);
    void layoutWrapped(const std::vector<int32_t>& text, const std::vector<TextSpan>& units, LayoutCursor& cursor,
                       Size limits);
    void layoutElided(const std::vector<int32_t>& text, LayoutCursor& cursor, Size limits, int32_t keepCount);
    // Applies a finished pass: the layout takes the cursor's extent as size and cuts entries
    // beyond its index. True when the entries changed.
    bool finishLayout(const LayoutCursor& cursor);

    // One step of a pass: places a code point; returns the cursor's changed flag.
    bool placeGlyph(int32_t codePoint, LayoutCursor& cursor);
    // Places text[start, end) under the wrapping rule: on the current line when it fits, else
    // on the next; a run wider than a whole line stays whole on a line of its own, or is broken
    // between its characters where long runs are to be broken.
    void placeRun(const std::vector<int32_t>& text, int32_t start, int32_t end, int32_t maxWidth,
                  LayoutCursor& cursor);

    // Grows the entry vector once for the most entries expected; returns the reserved count.
    int32_t reserveGlyphs(int32_t n);
    // Moves the layout and its owner to another face.
    void setFace(FontFace* face, FontUser* owner);

    void setMasked(bool masked) { masked_ = masked; }
    bool masked() const { return masked_; }
    const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }
    int32_t fontHeight() const;
    int32_t ellipsisWidth() const;

    void fontChanged() override;
    void drawAt(ImageSurface& context, Point position, uint32_t colour) override;

private:
    bool fitsAfterTrial(const std::vector<int32_t>& text, int32_t start, int32_t end, int32_t maxWidth,
                        const LayoutCursor& cursor);
    int32_t shown(int32_t codePoint) const { return masked_ ? kBullet : codePoint; }

    bool masked_ = false;
    bool breakLongRuns_ = false;
    std::vector<PlacedGlyph> glyphs_;
    int32_t reservedCount_ = -1;
};

// Draws one glyph with its pen at (x + pen.x, y + pen.y) and yOffset below; advances pen.x.
void drawGlyph(ImageSurface& context, const GlyphEntry& glyph, int32_t x, int32_t y, Point& pen, int32_t yOffset,
               uint32_t colour);

// One glyph of a face (an icon), boxed tightly by its image: drawn at (x, y), the image's top-left
// pixel lands on (x, y).
class IconGlyph : public FaceDrawable {
public:
    // The glyph of the code point in the face of the region set's face table at faceIndex (0 to 20).
    IconGlyph(const RegionSet& faces, int32_t faceIndex, int32_t codePoint);
    // The same over a face given directly (a face of no region set).
    IconGlyph(FontFace* face, int32_t codePoint);
    int32_t codePoint() const { return codePoint_; }
    void fontChanged() override;
    void drawAt(ImageSurface& context, Point position, uint32_t colour) override;

private:
    int32_t codePoint_;
};
