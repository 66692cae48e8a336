#include "gui/host/ImageSurface.h"

#include "gui/host/PixelOps.h"
#include "platform/AlignedAlloc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace {

template <class T>
T* allocArray(uint64_t count)
{
    if (count * sizeof(T) > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        std::fprintf(stderr, "Memory allocation of size %llu failed.\n",
                     static_cast<unsigned long long>(count * sizeof(T)));
        return nullptr;
    }
    // malloc_aligned reports its own failure.
    return static_cast<T*>(malloc_aligned(static_cast<size_t>(count * sizeof(T)), kAlign64));
}

} // namespace

ImageSurface::ImageSurface()
    : scratch_(new FloatScratch {})
{
    // One block of the tables' full size; a failed allocation reports that size (malloc_aligned
    // prints it) and leaves the surface without tables. The fill clears the room it leaves.
    void* block = malloc_aligned(DrawingTables::kBlockBytes, kAlign64);
    if (block != nullptr) {
        tables_ = static_cast<DrawingTables*>(block);
        tables_->init();
    }
}

ImageSurface::~ImageSurface()
{
    // The scratch record goes right after its two buffers, before the image and its row records;
    // the span arrays go with the tables block last.
    free_aligned(scratch_->a);
    free_aligned(scratch_->b);
    delete scratch_;
    scratch_ = nullptr;
    free_aligned(pixels_);
    pixels_ = nullptr;
    free_aligned(sideBuffer_);
    sideBuffer_ = nullptr;
    free_aligned(rowDirty_);
    rowDirty_ = nullptr;
    free_aligned(rowMinX_);
    rowMinX_ = nullptr;
    free_aligned(rowMaxX_);
    rowMaxX_ = nullptr;
    if (tables_ != nullptr) {
        free_aligned(tables_->spansA);
        free_aligned(tables_->spansB);
        free_aligned(tables_->spansC);
        tables_->spansA = tables_->spansB = tables_->spansC = nullptr;
    }
    free_aligned(tables_);
    tables_ = nullptr;
}

bool ImageSurface::resize(Size size)
{
    const int32_t w = std::max(size.width, 0);
    const int32_t h = std::max(size.height, 0);
    const uint64_t n = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);

    // Every new buffer is had before anything is given up, so a failure leaves a surface
    // whose buffers still fit its size and drawing never goes through a short buffer.
    uint32_t* newPixels = nullptr;
    if (n > capacity_) {
        newPixels = allocArray<uint32_t>(n);
        if (newPixels == nullptr)
            return false;
    }
    uint8_t* newFlags = nullptr;
    int32_t* newStarts = nullptr;
    int32_t* newEnds = nullptr;
    if (static_cast<uint32_t>(h) > rowCapacity_) {
        newFlags = allocArray<uint8_t>(static_cast<uint64_t>(h));
        newStarts = newFlags ? allocArray<int32_t>(static_cast<uint64_t>(h)) : nullptr;
        newEnds = newStarts ? allocArray<int32_t>(static_cast<uint64_t>(h)) : nullptr;
        if (newEnds == nullptr) {
            free_aligned(newPixels);
            free_aligned(newFlags);
            free_aligned(newStarts);
            return false;
        }
    }
    if (newPixels != nullptr) {
        free_aligned(pixels_);
        pixels_ = newPixels;
        capacity_ = static_cast<uint32_t>(n);
    }
    if (newFlags != nullptr) {
        free_aligned(rowDirty_);
        free_aligned(rowMinX_);
        free_aligned(rowMaxX_);
        rowDirty_ = newFlags;
        rowMinX_ = newStarts;
        rowMaxX_ = newEnds;
        rowCapacity_ = static_cast<uint32_t>(h);
        dirtyRowBegin_ = 0;
        dirtyRowEnd_ = h;
    }
    if (w != width_ || h != height_) {
        if (n > 0)
            std::memset(pixels_, 0, static_cast<size_t>(n) * sizeof(uint32_t));
        for (int32_t y = 0; y < h; ++y) {
            rowDirty_[y] = 1;
            rowMinX_[y] = 0;
            rowMaxX_[y] = w;
        }
    }
    width_ = w;
    height_ = h;
    clip_ = Rect {0, w, 0, h};
    return true;
}

Rect ImageSurface::clipTo(const Rect& r)
{
    Rect previous = clip_;
    if (r == clip_)
        return previous;
    // An empty intersection leaves the clip all zero, whichever side was empty. Rect::intersect
    // differs here on purpose: it keeps an empty receiver as it was (the widget tree's rectangle
    // rule), while the clip holds no stale box for a reader of its bounds. Where an empty clip is
    // said to be left unchanged, this clip rule of the draw context, which defines the step,
    // holds.
    if (clip_.empty())
        clip_ = Rect {};
    else
        clip_.intersect(r);
    return previous;
}

Rect ImageSurface::setClip(const Rect& r)
{
    Rect previous = clip_;
    clip_ = r;
    // Kept inside the image rather than taken as given: the fills, frames and blits trust the
    // clip and never compare with the image's width and height, so a clip reaching past the
    // surface (a restored clip from before a shrink, a caller's rectangle off the image) would
    // make them write outside the pixel buffer.
    clip_.intersect(Rect {0, width_, 0, height_});
    return previous;
}

bool ImageSurface::addDamage(const Rect& inclusive)
{
    const int32_t x0 = std::max(std::min(inclusive.left, width_), 0);
    const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(inclusive.right) + 1, width_));
    const int32_t y0 = std::max(std::min(inclusive.top, height_), 0);
    const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(inclusive.bottom) + 1, height_));
    if (x1 <= x0 || y1 <= y0)
        return false;
    for (int32_t y = y0; y < y1; ++y) {
        rowDirty_[y] = 1;
        rowMinX_[y] = std::min(rowMinX_[y], x0);
        rowMaxX_[y] = std::max(rowMaxX_[y], x1);
    }
    dirtyRowEnd_ = std::max(dirtyRowEnd_, y1);
    dirtyRowBegin_ = std::min(dirtyRowBegin_, y0);
    return true;
}

void ImageSurface::damageAll()
{
    if (width_ > 0 && height_ > 0)
        addDamage(Rect {0, width_ - 1, 0, height_ - 1});
}

void ImageSurface::fillClip(uint32_t colour)
{
    ::fillRect(pixels_, width_, clip_, clip_, colour);
}

void ImageSurface::fillClipBlend(uint32_t colour)
{
    ::fillRectBlend(pixels_, width_, clip_, clip_, colour);
}

void ImageSurface::fillRectangle(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour)
{
    Rect previous = clipTo(Rect {x, x + w, y, y + h});
    if (!clip_.empty()) {
        if (colour > 0xFEFFFFFFu)
            fillClip(colour);
        else
            fillClipBlend(colour);
    }
    clip_ = previous;
}

void ImageSurface::fillFrame(const Rect& outer, const Rect& margins, uint32_t colour)
{
    ::fillFrame(pixels_, width_, clip_, outer, margins, colour);
}

void ImageSurface::fillFrameBlend(const Rect& outer, const Rect& margins, uint32_t colour)
{
    ::fillFrameBlend(pixels_, width_, clip_, outer, margins, colour);
}

void ImageSurface::fillFrameShaded(const Rect& outer, const Rect& widths, uint32_t colour)
{
    ::fillFrameShaded(pixels_, width_, clip_, outer, widths, colour);
}

void ImageSurface::drawImage(const uint32_t* image, Size size, Point position)
{
    Rect previous = clipTo(Rect {position.x, position.x + size.width, position.y, position.y + size.height});
    if (!clip_.empty())
        blitImage(pixels_, width_, clip_, image, size, position);
    clip_ = previous;
}

void ImageSurface::drawCoverage(const float* coverage, Size size, Point position, uint32_t colour)
{
    ::drawCoverage(pixels_, width_, clip_, coverage, size, position, colour);
}

void ImageSurface::markRowClean(int32_t row)
{
    rowDirty_[row] = 0;
    rowMinX_[row] = width_;
    rowMaxX_[row] = 0;
}

void ImageSurface::clearDirtyRange()
{
    dirtyRowEnd_ = 0;
    dirtyRowBegin_ = height_;
}

bool ImageSurface::reserveFloats(int32_t n, bool wantB)
{
    ++scratch_->users;
    if (n < 0)
        n = 0;
    const int64_t grown = std::min<int64_t>(static_cast<int64_t>(n) + std::max(n / 8, 32768), kMaxScratchFloats);
    auto grow = [&](float*& buffer, int32_t& capacity) {
        // Only a buffer shorter than asked is replaced; a request for nothing allocates nothing.
        if (capacity >= n)
            return;
        free_aligned(buffer);
        buffer = allocArray<float>(static_cast<uint64_t>(grown));
        capacity = buffer != nullptr ? static_cast<int32_t>(grown) : 0;
    };
    FloatScratch& scratch = *scratch_;
    grow(scratch.a, scratch.capacityA);
    if (wantB)
        grow(scratch.b, scratch.capacityB);
    // A request beyond the cap is refused rather than handed a buffer shorter than asked.
    if (scratch.a == nullptr || scratch.capacityA < n)
        return false;
    return !wantB || (scratch.b != nullptr && scratch.capacityB >= n);
}

void ImageSurface::releaseFloats()
{
    // A plain count down: the count says how many renderers hold the buffers, and a release
    // without its reserve shows as a count below 0 instead of being hidden by a stop at 0.
    --scratch_->users;
}

SpanEntry* ImageSurface::reserveSpans(int32_t firstColumn, int32_t endColumn, bool gated)
{
    if (tables_ == nullptr)
        throw std::bad_alloc();
    DrawingTables& t = *tables_;
    const int64_t need = 4 * static_cast<int64_t>(endColumn) + 8;
    if (need > t.spanCapacity) {
        // All three or none: a growth that stops half way must not leave a capacity on record
        // that one of the arrays does not have. The new arrays are had before the old go.
        if (need > INT32_MAX)
            throw std::bad_alloc();
        SpanEntry* a = allocArray<SpanEntry>(static_cast<uint64_t>(need));
        SpanEntry* b = a != nullptr ? allocArray<SpanEntry>(static_cast<uint64_t>(need)) : nullptr;
        SpanEntry* c = b != nullptr ? allocArray<SpanEntry>(static_cast<uint64_t>(need)) : nullptr;
        if (c == nullptr) {
            free_aligned(a);
            free_aligned(b);
            throw std::bad_alloc();
        }
        free_aligned(t.spansA);
        free_aligned(t.spansB);
        free_aligned(t.spansC);
        t.spansA = a;
        t.spansB = b;
        t.spansC = c;
        t.spanCapacity = static_cast<int32_t>(need);
    }
    const SpanEntry empty {10'000'000.0f, -10'000'000.0f};
    const int64_t first = 4 * static_cast<int64_t>(std::max(firstColumn, 0));
    // The caller keeps the first column at or below the end column; entries past the arrays are
    // never written all the same.
    for (int64_t e = first; e < first + 5 && e < t.spanCapacity; ++e) {
        t.spansA[e] = empty;
        if (gated) {
            t.spansB[e] = empty;
            t.spansC[e] = empty;
        }
    }
    return gated ? t.spansB : t.spansA;
}
