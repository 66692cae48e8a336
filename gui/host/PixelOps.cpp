#include "gui/host/PixelOps.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

uint32_t channelOf(uint32_t colour, int shift)
{
    return (colour >> shift) & 0xFFu;
}

// Blends one row span [x0, x1) of row y with the premultiplied colour, which must come from
// scaleArgbAlpha (no channel above its alpha). Then no channel of blendPixelOver's sum carries
// into the next: each byte becomes s + (d * (256 - a)) >> 8 on its own, which is what the wide
// loop computes four pixels at a time in 16-bit lanes, bit for bit the same as blendPixelOver.
void blendSpan(uint32_t* row, int32_t x0, int32_t x1, uint32_t premultiplied)
{
    using Bytes = uint8_t __attribute__((vector_size(16)));
    using Lanes = uint16_t __attribute__((vector_size(32)));
    int32_t x = x0;
    if (x1 - x0 >= 4) {
        Bytes add;
        for (int i = 0; i < 4; ++i)
            std::memcpy(reinterpret_cast<uint8_t*>(&add) + 4 * i, &premultiplied, 4);
        const Lanes weight = Lanes {} + static_cast<uint16_t>(256 - (premultiplied >> 24));
        for (; x + 4 <= x1; x += 4) {
            Bytes d;
            std::memcpy(&d, row + x, sizeof d);
            const Lanes scaled = (__builtin_convertvector(d, Lanes) * weight) >> 8;
            const Bytes out = __builtin_convertvector(scaled, Bytes) + add;
            std::memcpy(row + x, &out, sizeof out);
        }
    }
    for (; x < x1; ++x)
        blendPixelOver(row + x, premultiplied);
}

// The clipped area of rect in clip, as bounds; false when empty.
bool clippedBounds(const Rect& clip, const Rect& rect, Rect& out)
{
    out = Rect {std::max(rect.left, clip.left), std::min(rect.right, clip.right), std::max(rect.top, clip.top),
                std::min(rect.bottom, clip.bottom)};
    return !out.empty();
}

// Shared walk of the flat frames: calls span(row, x0, x1) once per frame span of each row.
template <class SpanFn>
void forEachFrameSpan(uint32_t* pixels, int32_t stride, const Rect& clip, const Rect& rect, const Rect& m, SpanFn span)
{
    Rect area;
    if (!clippedBounds(clip, rect, area))
        return;
    // Band limits come from the unclipped rectangle; a margin of 0 or less gives no band.
    const int64_t topEnd = static_cast<int64_t>(rect.top) + m.top;
    const int64_t bottomStart = static_cast<int64_t>(rect.bottom) - m.bottom;
    const int64_t leftEnd = static_cast<int64_t>(rect.left) + m.left;
    const int64_t rightStart = static_cast<int64_t>(rect.right) - m.right;
    const bool sides = m.left > 0 || m.right > 0;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        uint32_t* row = pixels + static_cast<int64_t>(y) * stride;
        if ((m.top > 0 && y < topEnd) || (m.bottom > 0 && y >= bottomStart)) {
            span(row, area.left, area.right);
            continue;
        }
        if (!sides)
            continue;
        // Left band then right band; where they meet or overlap each pixel is taken once.
        int32_t leftBandEnd = m.left > 0 ? static_cast<int32_t>(std::min<int64_t>(leftEnd, area.right)) : area.left;
        leftBandEnd = std::max(leftBandEnd, area.left);
        if (leftBandEnd > area.left)
            span(row, area.left, leftBandEnd);
        if (m.right > 0) {
            int32_t rightBandStart = static_cast<int32_t>(std::max<int64_t>(rightStart, leftBandEnd));
            if (rightBandStart < area.right)
                span(row, rightBandStart, area.right);
        }
    }
}

// The column side of the shaded frame: the side bands' edges and widths and the colour's opacity.
struct ShadedColumns {
    int64_t leftEnd = 0;
    int64_t rightStart = 0;
    int32_t leftWidth = 0;
    int32_t rightWidth = 0;
    float opacity = 0.0f;

    // Coverage of column x in a row of band weight rowWeight: the larger weight of the bands the
    // pixel lies in, times the opacity, clamped and truncated to 0..255.
    uint32_t coverage(int32_t x, float rowWeight) const
    {
        float w = rowWeight;
        if (x < leftEnd && leftWidth > 0)
            w = std::max(w, static_cast<float>(leftEnd - x) / static_cast<float>(leftWidth));
        if (x >= rightStart && rightWidth > 0)
            w = std::max(w, static_cast<float>(x - rightStart) / static_cast<float>(rightWidth));
        w *= opacity;
        w = std::min(std::max(w, 0.0f), 1.0f);
        return static_cast<uint32_t>(w * 255.0f);
    }
};

// Shades the row span [x0, x1) a group of pixels at a time: a group's coverages are worked out
// together, and a group where all of them are 0 is neither read nor written. The pixels after
// the last whole group go one by one through the same computation.
void shadeSpan(uint32_t* row, int32_t x0, int32_t x1, float rowWeight, const ShadedColumns& columns,
               uint32_t colour)
{
    constexpr int32_t kGroup = 8;
    int32_t x = x0;
    for (; x1 - x >= kGroup; x += kGroup) {
        uint32_t coverage[kGroup];
        uint32_t any = 0;
        for (int32_t i = 0; i < kGroup; ++i) {
            coverage[i] = columns.coverage(x + i, rowWeight);
            any |= coverage[i];
        }
        if (any == 0)
            continue;
        for (int32_t i = 0; i < kGroup; ++i)
            if (coverage[i] != 0)
                blendPixelOver(row + x + i, scaleArgbAlpha(colour, coverage[i]));
    }
    for (; x < x1; ++x) {
        const uint32_t coverage = columns.coverage(x, rowWeight);
        if (coverage != 0)
            blendPixelOver(row + x, scaleArgbAlpha(colour, coverage));
    }
}

// Region of an image blit: columns clip.left .. min(clip.right, x + w), rows likewise.
bool imageRegion(const Rect& clip, Size size, Point at, Rect& out)
{
    out = Rect {clip.left, std::min<int32_t>(clip.right, at.x + size.width), clip.top,
                std::min<int32_t>(clip.bottom, at.y + size.height)};
    return !out.empty();
}

} // namespace

uint32_t blendArgb(uint32_t bottom, uint32_t top)
{
    const float K = kInv255;
    float t = static_cast<float>(channelOf(top, 24)) * K;
    float f = static_cast<float>(channelOf(bottom, 24)) * K;
    float u = 1.0f - t;
    float a = u * f + t;
    float inv = a == 0.0f ? 0.0f : 1.0f / a;
    uint32_t alpha = static_cast<uint32_t>(a * 255.0f + 0.5f);
    uint32_t result = alpha << 24;
    for (int shift : {16, 8, 0}) {
        float bc = static_cast<float>(channelOf(bottom, shift));
        float tc = static_cast<float>(channelOf(top, shift));
        float v = (bc * f * u + tc * t) * K * inv * 255.0f + 0.5f;
        result |= (static_cast<uint32_t>(v) & 0xFFu) << shift;
    }
    return result;
}

uint32_t coverageFor(float weight, uint32_t colour)
{
    float w = weight * (static_cast<float>(colour >> 24) * kInv255);
    w = std::min(std::max(w, 0.0f), 1.0f);
    return static_cast<uint32_t>(w * 255.0f);
}

void fillBounds(uint32_t* pixels, int32_t stride, int32_t left, int32_t right, int32_t top, int32_t bottom,
                uint32_t colour)
{
    if (top >= bottom || right <= left)
        return;
    for (int32_t y = top; y < bottom; ++y)
        std::fill_n(pixels + static_cast<int64_t>(y) * stride + left, right - left, colour);
}

void fillBoundsBlend(uint32_t* pixels, int32_t stride, int32_t left, int32_t right, int32_t top, int32_t bottom,
                     uint32_t colour)
{
    if (top >= bottom || right <= left)
        return;
    // Alpha 0 goes through the same blend (its premultiplied colour is 0 and its weight 256), so
    // every pixel is rewritten with its own value. Rows go in pairs, the last of an odd count alone.
    const uint32_t p = scaleArgbAlpha(colour, colour >> 24);
    int32_t y = top;
    for (; bottom - y >= 2; y += 2) {
        uint32_t* row = pixels + static_cast<int64_t>(y) * stride;
        blendSpan(row, left, right, p);
        blendSpan(row + stride, left, right, p);
    }
    if (y < bottom)
        blendSpan(pixels + static_cast<int64_t>(y) * stride, left, right, p);
}

void fillRect(uint32_t* pixels, int32_t stride, const Rect& clip, const Rect& rect, uint32_t colour)
{
    Rect a;
    if (clippedBounds(clip, rect, a))
        fillBounds(pixels, stride, a.left, a.right, a.top, a.bottom, colour);
}

void fillRectBlend(uint32_t* pixels, int32_t stride, const Rect& clip, const Rect& rect, uint32_t colour)
{
    Rect a;
    if (clippedBounds(clip, rect, a))
        fillBoundsBlend(pixels, stride, a.left, a.right, a.top, a.bottom, colour);
}

void fillFrame(uint32_t* pixels, int32_t stride, const Rect& clip, const Rect& rect, const Rect& margins,
               uint32_t colour)
{
    if ((colour >> 24) == 0)
        return;
    if (margins.left == 0 && margins.right == 0 && margins.top == 0 && margins.bottom == 0)
        return;
    forEachFrameSpan(pixels, stride, clip, rect, margins, [colour](uint32_t* row, int32_t x0, int32_t x1) {
        std::fill(row + x0, row + x1, colour);
    });
}

void fillFrameBlend(uint32_t* pixels, int32_t stride, const Rect& clip, const Rect& outer, const Rect& margins,
                    uint32_t colour)
{
    uint32_t a = colour >> 24;
    if (a == 0)
        return;
    if (margins.left == 0 && margins.right == 0 && margins.top == 0 && margins.bottom == 0)
        return;
    uint32_t p = scaleArgbAlpha(colour, a);
    forEachFrameSpan(pixels, stride, clip, outer, margins,
                     [p](uint32_t* row, int32_t x0, int32_t x1) { blendSpan(row, x0, x1, p); });
}

void fillFrameShaded(uint32_t* pixels, int32_t stride, const Rect& clip, const Rect& outer, const Rect& widths,
                     uint32_t colour)
{
    if ((colour >> 24) == 0)
        return;
    if (widths.left == 0 && widths.right == 0 && widths.top == 0 && widths.bottom == 0)
        return;
    Rect area;
    if (!clippedBounds(clip, outer, area))
        return;
    ShadedColumns columns;
    columns.opacity = static_cast<float>(colour >> 24) * kInv255;
    // Band edges come from the unclipped rectangle and may lie far outside it: summed in 64 bits
    // so that a wide band can never wrap round.
    const int64_t topEnd = static_cast<int64_t>(outer.top) + widths.top;
    const int64_t bottomStart = static_cast<int64_t>(outer.bottom) - widths.bottom;
    columns.leftEnd = static_cast<int64_t>(outer.left) + widths.left;
    columns.rightStart = static_cast<int64_t>(outer.right) - widths.right;
    columns.leftWidth = widths.left;
    columns.rightWidth = widths.right;
    // Columns of a row between the top and bottom bands that can hold a frame pixel: the left
    // band's and the right band's, each taken once where they meet.
    const int32_t leftSpanEnd = static_cast<int32_t>(
        std::clamp<int64_t>(widths.left > 0 ? columns.leftEnd : area.left, area.left, area.right));
    const int32_t rightSpanStart = static_cast<int32_t>(
        std::clamp<int64_t>(widths.right > 0 ? columns.rightStart : area.right, leftSpanEnd, area.right));
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const bool inTop = y < topEnd;
        const bool inBottom = y >= bottomStart;
        float rowWeight = 0.0f;
        if (inTop && widths.top > 0)
            rowWeight = static_cast<float>(topEnd - y) / static_cast<float>(widths.top);
        if (inBottom && widths.bottom > 0)
            rowWeight = std::max(rowWeight,
                                 static_cast<float>(y - bottomStart) / static_cast<float>(widths.bottom));
        uint32_t* row = pixels + static_cast<int64_t>(y) * stride;
        if (inTop || inBottom) {
            shadeSpan(row, area.left, area.right, rowWeight, columns, colour);
            continue;
        }
        // The interior between the side bands is neither read nor written.
        shadeSpan(row, area.left, leftSpanEnd, rowWeight, columns, colour);
        shadeSpan(row, rightSpanStart, area.right, rowWeight, columns, colour);
    }
}

void blitImage(uint32_t* pixels, int32_t stride, const Rect& clip, const uint32_t* image, Size imageSize,
               Point position)
{
    Rect r;
    if (!imageRegion(clip, imageSize, position, r))
        return;
    const size_t bytes = static_cast<size_t>(r.right - r.left) * sizeof(uint32_t);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const uint32_t* src = image + static_cast<int64_t>(y - position.y) * imageSize.width + (r.left - position.x);
        std::memcpy(pixels + static_cast<int64_t>(y) * stride + r.left, src, bytes);
    }
}

namespace {

// The plain composite of one row: pixel by pixel. src is indexed by canvas column.
void compositeRowPlain(uint32_t* row, const uint32_t* src, int32_t x0, int32_t x1)
{
    for (int32_t x = x0; x < x1; ++x)
        blendPixelOver(row + x, src[x]);
}

// The vector composite of one row: four pixels per step, the last one to three by the plain
// loop. An image pixel need not be a clean premultiplied colour (a channel may exceed its alpha),
// so the sum is formed in 32-bit lanes as blendPixelOver forms it, carries between channels
// included; only the two products go through 16-bit lanes, where each channel times the weight
// (at most 255 x 256) fits without a carry, so they equal the 32-bit products bit for bit.
void compositeRowVector(uint32_t* row, const uint32_t* src, int32_t x0, int32_t x1)
{
    int32_t x = x0;
#if defined(__SSE2__)
    const __m128i lowBytes = _mm_set1_epi32(0x00FF00FF);
    const __m128i highBytes = _mm_set1_epi32(static_cast<int32_t>(0xFF00FF00u));
    const __m128i full = _mm_set1_epi32(256);
    for (; x + 4 <= x1; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i w = _mm_sub_epi32(full, _mm_srli_epi32(s, 24));
        const __m128i weight = _mm_or_si128(w, _mm_slli_epi32(w, 16));
        const __m128i rb = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(d, lowBytes), weight), 8);
        const __m128i ag = _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(d, 8), weight), highBytes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_add_epi32(_mm_add_epi32(s, rb), ag));
    }
#endif
    compositeRowPlain(row, src, x, x1);
}

} // namespace

void compositeImageOverAs(CompositeVariant variant, uint32_t* pixels, int32_t stride, const Rect& clip,
                          const uint32_t* image, Size imageSize, Point position)
{
    Rect r;
    if (!imageRegion(clip, imageSize, position, r))
        return;
    // The region is walked a row at a time, left to right, not in row pairs with the columns of
    // both rows interleaved: each result depends only on its own canvas and image pixel, so the
    // order does not show in the canvas, and a whole row lets the vector loop take four pixels
    // of it per step.
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const uint32_t* src = image + static_cast<int64_t>(y - position.y) * imageSize.width - position.x;
        uint32_t* row = pixels + static_cast<int64_t>(y) * stride;
        if (variant == CompositeVariant::Vector)
            compositeRowVector(row, src, r.left, r.right);
        else
            compositeRowPlain(row, src, r.left, r.right);
    }
}

void compositeImageOver(uint32_t* pixels, int32_t stride, const Rect& clip, const uint32_t* image, Size imageSize,
                        Point position)
{
    compositeImageOverAs(kCompositeVariant, pixels, stride, clip, image, imageSize, position);
}

void drawCoverage(uint32_t* pixels, int32_t stride, const Rect& clip, const float* coverage, Size size,
                  Point position, uint32_t colour)
{
    if (coverage == nullptr || (colour >> 24) == 0)
        return;
    Rect box {position.x, position.x + size.width, position.y, position.y + size.height};
    Rect r;
    if (!clippedBounds(clip, box, r))
        return;
    const float opacity = static_cast<float>(colour >> 24) * kInv255;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const float* src = coverage + static_cast<int64_t>(y - position.y) * size.width - position.x;
        uint32_t* row = pixels + static_cast<int64_t>(y) * stride;
        for (int32_t x = r.left; x < r.right; ++x) {
            float w = src[x] * opacity;
            if (w <= 0.0f)
                continue;
            w = std::min(w, 1.0f);
            uint32_t c = static_cast<uint32_t>(w * 255.0f);
            if (c != 0)
                blendPixelOver(row + x, scaleArgbAlpha(colour, c));
        }
    }
}
