#pragma once

#include "gui/host/Rect.h"

#include <cstdint>

// The software renderer's pixel primitives. A pixel or colour is one word 0xAARRGGBB. Colours
// that come from outside (theme, state colours, the colour argument of fills, frames and glyphs)
// carry straight alpha; composited pixels, images and the colour of blendPixelOver are
// premultiplied. A canvas is its first pixel and a row stride in pixels; pixel (x, y) is word
// y * stride + x. The primitives never compare coordinates with the canvas size: every clip they
// get must lie inside the canvas (the draw context keeps its clip so). No state, no locks, no
// allocation; any thread may call them on a canvas it owns.

// K: the single-precision value nearest 1/255, used wherever an 8-bit channel becomes 0..1.
inline constexpr float kInv255 = 0.003921569f;

// "Over" of two straight colours in single precision: top composited over bottom, straight again.
// A top alpha of 255 gives top; a top alpha of 0 gives bottom (bottom alpha non-zero); two
// transparent colours give 0. Never divides by zero. For colour arithmetic, not per pixel.
uint32_t blendArgb(uint32_t bottom, uint32_t top);

// The colour's red, green and blue scaled by a coverage with alpha = coverage: a premultiplied
// colour. Only the low 8 bits of the coverage count; the colour's own alpha is ignored.
inline uint32_t scaleArgbAlpha(uint32_t colour, uint32_t coverage)
{
    const uint32_t c = coverage & 0xFFu;
    uint32_t m = c + 1;
    uint32_t rb = (((colour & 0x00FF00FFu) * m) >> 8) & 0x00FF00FFu;
    uint32_t g = (((colour & 0x0000FF00u) * m) >> 8) & 0x0000FF00u;
    return (c << 24) | rb | g;
}

// Composites the premultiplied colour s over *pixel: each channel becomes s + (d * (256 - a)) >> 8.
// Alpha 0 leaves the pixel; alpha 255 replaces it exactly.
inline void blendPixelOver(uint32_t* pixel, uint32_t s)
{
    uint32_t w = 256 - (s >> 24);
    uint32_t d = *pixel;
    uint32_t rb = (((d & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    uint32_t ag = (((d >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    *pixel = s + rb + ag;
}

// The coverage byte with which a straight colour is drawn for a shape weight of 0..1: the weight
// times the colour's opacity, clamped to 0..1, times 255, truncated.
uint32_t coverageFor(float weight, uint32_t colour);

// Opaque fill of the bounds, no clipping: every word of rows top..bottom-1, columns
// left..right-1 becomes colour, alpha included.
void fillBounds(uint32_t* pixels, int32_t stride, int32_t left, int32_t right, int32_t top, int32_t bottom,
                uint32_t colour);
// Blended fill of the bounds, no clipping: the straight colour premultiplied by its own alpha is
// composited over every pixel (alpha 0 changes nothing, alpha 255 writes the colour).
void fillBoundsBlend(uint32_t* pixels, int32_t stride, int32_t left, int32_t right, int32_t top, int32_t bottom,
                     uint32_t colour);

// fillBounds over the intersection of clip and rect; a colour of alpha 0 writes transparent pixels.
void fillRect(uint32_t* pixels, int32_t stride, const Rect& clip, const Rect& rect, uint32_t colour);
// fillBoundsBlend over the intersection of clip and rect.
void fillRectBlend(uint32_t* pixels, int32_t stride, const Rect& clip, const Rect& rect, uint32_t colour);
// Writes the colour word into the frame of rect: the bands along its edges whose widths margins
// {left, right, top, bottom} give (measured from the unclipped rect), inside the clip. Nothing
// for a colour of alpha 0 or four zero margins; a margin of 0 or less gives no band.
void fillFrame(uint32_t* pixels, int32_t stride, const Rect& clip, const Rect& rect, const Rect& margins,
               uint32_t colour);
// The same frame, the straight colour blended over each frame pixel exactly once.
void fillFrameBlend(uint32_t* pixels, int32_t stride, const Rect& clip, const Rect& outer, const Rect& margins,
                    uint32_t colour);
// Border bands inside outer whose opacity falls off from the outer edge inward: top and left
// bands weigh (n - d) / n, bottom and right (n - 1 - d) / n, d the distance from the outer edge;
// where bands overlap the larger weight counts. widths is {left, right, top, bottom}.
void fillFrameShaded(uint32_t* pixels, int32_t stride, const Rect& clip, const Rect& outer, const Rect& widths,
                     uint32_t colour);
// Copies image rows unchanged into the canvas at position; the region starts at the clip's left
// and top edges (callers keep clip.left >= x and clip.top >= y) and ends at the clip or the image.
void blitImage(uint32_t* pixels, int32_t stride, const Rect& clip, const uint32_t* image, Size imageSize,
               Point position);
// Composites a premultiplied image over the canvas at position (source-over), same region rule,
// each pixel by blendPixelOver. Runs the variant kCompositeVariant names.
void compositeImageOver(uint32_t* pixels, int32_t stride, const Rect& clip, const uint32_t* image, Size imageSize,
                        Point position);
// The two variants of the composite, which give identical results: Vector blends four pixels per
// step in SSE2 (the plain loop takes a row's last one to three), Plain one pixel per step.
enum class CompositeVariant : uint8_t { Plain, Vector };
// The variant compositeImageOver runs: Vector where the build has SSE2 (every x86-64 build);
// elsewhere the four-pixel step would not be a vector instruction, so Plain.
#if defined(__SSE2__)
inline constexpr CompositeVariant kCompositeVariant = CompositeVariant::Vector;
#else
inline constexpr CompositeVariant kCompositeVariant = CompositeVariant::Plain;
#endif
// compositeImageOver by the named variant (Vector runs as Plain where the build has no SSE2).
void compositeImageOverAs(CompositeVariant variant, uint32_t* pixels, int32_t stride, const Rect& clip,
                          const uint32_t* image, Size imageSize, Point position);
// Composites float coverage (0..1, width x height values row after row) whose top-left pixel
// lies at position, in a straight colour, inside the clip. The shared step of glyph drawing.
void drawCoverage(uint32_t* pixels, int32_t stride, const Rect& clip, const float* coverage, Size size,
                  Point position, uint32_t colour);
