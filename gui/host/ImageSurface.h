#pragma once

#include "gui/host/DrawingTables.h"
#include "gui/host/Rect.h"

#include <cstdint>
#include <memory>

// The window's rendered image and the draw context of every widget: a 64-byte aligned buffer of
// 32-bit pixels (width is also the row stride), the clip through which all drawing goes, and per
// row damage records that tell the paint side which rows changed since they were last shown.
// It owns the window's DrawingTables with the span arrays they describe, and a float scratch
// record; the display renderers borrow both while they draw: the surface is their scratch buffer
// provider (the scratch, span and table operations below), and they reach the tables only
// through its accessors.
//
// Threads: resized, drawn into and damaged on the GUI thread in the frame step; read by the
// paint side only while the frame step waits for it. No locks of its own.
//
// The window's back buffer is this surface itself: there is no window surface around it with a
// bitmap header (width W, height -H) for the system's blit, and so none of its virtual
// operations (the deleting destructor, resize, the side-buffer mode). A Linux necessity: the
// window hands the 32-bit pixels to SDL as they are (HostWindow's present step), and no other
// kind of surface derives from this one.
class ImageSurface {
public:
    // The scratch record cap in floats.
    static constexpr int32_t kMaxScratchFloats = 7'680'000;

    // The renderers' float scratch record: the capacities of the two buffers in floats, the
    // users, and the two 64-byte aligned buffers (null until first reserved). Made zero-filled
    // with the surface; the surface frees the buffers.
    struct FloatScratch {
        int32_t capacityA = 0;
        int32_t capacityB = 0;
        int32_t users = 0;
        float* a = nullptr;
        float* b = nullptr;
    };

    // An empty surface (size 0, clip empty); builds its drawing tables once, right after their
    // block is had. A failed table allocation is reported on standard error and leaves the
    // surface without tables. The window makes one each time it opens and deletes it when it
    // closes.
    ImageSurface();
    ~ImageSurface();
    ImageSurface(const ImageSurface&) = delete;
    ImageSurface& operator=(const ImageSurface&) = delete;

    // Makes the image width x height. Buffers grow only (exactly to the need) and never shrink;
    // a changed size clears the pixels to 0 and marks every row whole; the clip becomes the whole
    // image. When a buffer cannot be had the message "Memory allocation of size N failed." goes
    // to standard error, the surface keeps its old buffers and size, and false is returned.
    bool resize(Size size);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    uint32_t* pixels() { return pixels_; }
    const uint32_t* pixels() const { return pixels_; }
    uint32_t capacity() const { return capacity_; }
    uint32_t rowCapacity() const { return rowCapacity_; }

    // --- Draw context ---

    const Rect& clip() const { return clip_; }
    // Narrows the clip to its intersection with r (unless r equals it) and returns the old clip,
    // which the caller restores with setClip after drawing. An empty clip or r, or no overlap,
    // leaves the clip {0, 0, 0, 0}.
    Rect clipTo(const Rect& r);
    // Makes r the clip, kept inside the image (a clip past the surface would make the
    // primitives, which trust the clip, write outside the pixel buffer), and returns the clip it
    // replaces (to restore a clip returned by clipTo, or to set one and put the old one back
    // afterwards).
    Rect setClip(const Rect& r);
    // Marks damage for the inclusive rectangle {left..right, top..bottom}, cut to the image:
    // each row gets flag 1 and its span widened; the dirty row range grows. False when the
    // area is empty.
    bool addDamage(const Rect& inclusive);
    // Marks every row whole (after a resize or a full repaint request).
    void damageAll();

    // Opaque fill of the clip.
    void fillClip(uint32_t colour);
    // Blended fill of the clip.
    void fillClipBlend(uint32_t colour);
    // Fill of {x, x + w, y, y + h} inside the clip: opaque when the colour's alpha is 255,
    // blended otherwise.
    void fillRectangle(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
    void fillFrame(const Rect& outer, const Rect& margins, uint32_t colour);
    void fillFrameBlend(const Rect& outer, const Rect& margins, uint32_t colour);
    void fillFrameShaded(const Rect& outer, const Rect& widths, uint32_t colour);
    // Copies an image at a position, clipped to the image's rectangle and the clip.
    void drawImage(const uint32_t* image, Size size, Point position);
    // Composites float coverage at a position in a straight colour, inside the clip.
    void drawCoverage(const float* coverage, Size size, Point position, uint32_t colour);

    // --- Paint side ---

    // Row range that waits to be painted [dirtyRowBegin, dirtyRowEnd); empty when begin >= end.
    int32_t dirtyRowBegin() const { return dirtyRowBegin_; }
    int32_t dirtyRowEnd() const { return dirtyRowEnd_; }
    bool rowDirty(int32_t row) const { return rowDirty_[row] != 0; }
    int32_t rowMinX(int32_t row) const { return rowMinX_[row]; }
    int32_t rowMaxX(int32_t row) const { return rowMaxX_[row]; }
    // Leaves row clean: rowDirty 0, rowMinX = width, rowMaxX = 0.
    void markRowClean(int32_t row);
    // Empties the dirty row range: dirtyRowBegin = height, dirtyRowEnd = 0.
    void clearDirtyRange();

    // --- Scratch services of the display renderers ---

    // Counts a user up and grows buffer A (and B when asked) to n + max(n / 8, 32768) floats,
    // at most the cap. False when a buffer could not be had or stays smaller than n.
    bool reserveFloats(int32_t n, bool wantB);
    // Counts a user down.
    void releaseFloats();
    // The users the count holds now (reserves less releases).
    int32_t floatUsers() const { return scratch_->users; }
    float* floatsA() { return scratch_->a; }
    float* floatsB() { return scratch_->b; }
    // Makes the three span arrays of the drawing tables hold 4 x endColumn + 8 entries each (a
    // growth replaces all three by new arrays of exactly that many entries, their contents
    // undefined; the capacity never shrinks), then empties the five entries from 4 x firstColumn
    // of the first array, and of the other two when gated. Returns the second array when gated,
    // else the first. When an array cannot be had it throws std::bad_alloc and keeps the arrays
    // and the capacity it had; without drawing tables it throws as well.
    SpanEntry* reserveSpans(int32_t firstColumn, int32_t endColumn, bool gated);
    // The span arrays as the last reserveSpans left them (null before the first).
    SpanEntry* spansA() { return tables_ != nullptr ? tables_->spansA : nullptr; }
    SpanEntry* spansB() { return tables_ != nullptr ? tables_->spansB : nullptr; }
    SpanEntry* spansC() { return tables_ != nullptr ? tables_->spansC : nullptr; }
    int32_t spanCapacity() const { return tables_ != nullptr ? tables_->spanCapacity : 0; }
    // The drawing tables; null when their block could not be had.
    DrawingTables* tables() { return tables_; }

    // The renderers read the drawing tables through these. Each returns the first element of its
    // table (null without tables); tableValue returns entry i (0..129) of the level curve and is
    // for a surface with tables only: it checks neither the tables nor the index, as it runs once
    // per spectrum point.
    bool hasTables() const { return tables_ != nullptr; }
    const uint8_t* byteTable() const { return tables_ != nullptr ? &tables_->dotWeights[0][0][0] : nullptr; }
    float tableValue(int32_t i) const { return tables_->amplitudeLevels[i]; }
    // The wave display rewrites paletteA, paletteAFade, paletteBFade and the level table each
    // time it draws; the other renderers read what it left.
    uint32_t* paletteA() { return tables_ != nullptr ? tables_->paletteA : nullptr; }
    const uint32_t* paletteA() const { return tables_ != nullptr ? tables_->paletteA : nullptr; }
    const uint32_t* paletteB() const { return tables_ != nullptr ? tables_->paletteB : nullptr; }
    const uint32_t* rampColours() const { return tables_ != nullptr ? tables_->rampColours : nullptr; }
    uint32_t* paletteAFade() { return tables_ != nullptr ? tables_->paletteAFade : nullptr; }
    const uint32_t* paletteAFade() const { return tables_ != nullptr ? tables_->paletteAFade : nullptr; }
    uint32_t* paletteBFade() { return tables_ != nullptr ? tables_->paletteBFade : nullptr; }
    const uint32_t* paletteBFade() const { return tables_ != nullptr ? tables_->paletteBFade : nullptr; }
    // The complement ramp (colours, not levels): added to paletteAFade it brightens a trace.
    uint32_t* levelTable() { return tables_ != nullptr ? tables_->paletteAComplement : nullptr; }
    const uint32_t* levelTable() const { return tables_ != nullptr ? tables_->paletteAComplement : nullptr; }

private:
    friend struct ImageSurfaceLayout;

    int32_t dirtyRowEnd_ = 0;
    int32_t dirtyRowBegin_ = 0;
    uint8_t* rowDirty_ = nullptr;
    int32_t* rowMinX_ = nullptr;
    int32_t* rowMaxX_ = nullptr;
    // Owned: made with the surface and freed with it (a plain pointer keeps the record's layout
    // standard, as its layout test reads it).
    FloatScratch* scratch_ = nullptr;
    DrawingTables* tables_ = nullptr;
    uint32_t* pixels_ = nullptr;
    // A 16-bit copy of the pixels for a screen of fewer than 24 bits per pixel. The window hands
    // its 32-bit pixels to SDL, which converts them to whatever format the screen's surface has,
    // so the surface stays at 32 bits per pixel and never keeps this buffer.
    [[maybe_unused]] uint16_t* sideBuffer_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t rowCapacity_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    Rect clip_ {};
    [[maybe_unused]] int32_t bitsPerPixel_ = 32;
};
