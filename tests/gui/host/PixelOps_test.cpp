#include "tests/gui/host/StateColourChain.h"
#include "gui/host/PixelOps.h"
#include "gui/host/StateColour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// A small canvas filled with one word, with a helper to count changed pixels.
struct Canvas {
    int32_t w;
    int32_t h;
    std::vector<uint32_t> px;
    Canvas(int32_t width, int32_t height, uint32_t fill) : w(width), h(height), px(static_cast<size_t>(width * height), fill) {}
    uint32_t& at(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
    Rect all() const { return Rect {0, w, 0, h}; }
    int countNot(uint32_t word) const
    {
        int n = 0;
        for (uint32_t p : px)
            n += p != word;
        return n;
    }
};

} // namespace

TEST(PixelBlend, BlendArgbMatchesWorkedColours)
{
    struct Case {
        uint32_t bottom, top, expected;
    } cases[] = {
        {0xFF000000, 0x80FFFFFF, 0xFF808080},
        {0x80000000, 0x80FFFFFF, 0xC0AAAAAA},
        {0xFFFF0000, 0x400000FF, 0xFFBF0040},
        {0x80123456, 0x00FFFFFF, 0x80123456}, // top alpha 0 keeps the bottom
        {0x80123456, 0xFF654321, 0xFF654321}, // top alpha 255 gives the top
        {0x00123456, 0x00654321, 0x00000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blendArgb(c.bottom, c.top), c.expected) << std::hex << c.bottom << " " << c.top;
}

TEST(PixelBlend, ScaleAndBlendPixelOverMatchWorkedColours)
{
    EXPECT_EQ(scaleArgbAlpha(0x12804020, 127), 0x7F402010u);
    EXPECT_EQ(scaleArgbAlpha(0x00804020, 255), 0xFF804020u);
    EXPECT_EQ(scaleArgbAlpha(0xFF804020, 0), 0u);
    // Only the low 8 bits of the coverage count: 383 is taken as 127, 256 as 0.
    EXPECT_EQ(scaleArgbAlpha(0xFF804020, 383), 0x7F402010u);
    EXPECT_EQ(scaleArgbAlpha(0xFF804020, 256), 0u);

    uint32_t white = 0xFFFFFFFF;
    blendPixelOver(&white, 0x7F402010);
    EXPECT_EQ(white, 0xFFC0A090u);
    uint32_t any = 0x5A3C2D1E;
    blendPixelOver(&any, 0);
    EXPECT_EQ(any, 0x5A3C2D1Eu);
    blendPixelOver(&any, 0xFF010203);
    EXPECT_EQ(any, 0xFF010203u);
}

TEST(StateColourResolve, RulesApplyInKeyOrderAndConsumeBits)
{
    StateColour plain;
    plain.setBase(0xFF111111);
    EXPECT_EQ(plain.resolve(12, 0), 0xFF111111u); // empty chain
    plain.addRule(8, 0, 0xFF0000FF, false);
    EXPECT_EQ(plain.resolve(0, 0), 0xFF111111u); // no state bits

    StateColour disjoint;
    disjoint.setBase(0xFF111111);
    disjoint.addRule(8, 0, 0xFF0000FF, false);
    disjoint.addRule(4, 0, 0xFFFF0000, false);
    EXPECT_EQ(disjoint.resolve(12, 0), 0xFFFF0000u); // 8 first, then 4 decides

    StateColour containing;
    containing.setBase(0xFF111111);
    containing.addRule(4, 0, 0xFFFF0000, false);
    containing.addRule(12, 0, 0xFF00FF00, false);
    EXPECT_EQ(containing.resolve(12, 0), 0xFF00FF00u); // 12 consumes bit 4

    StateColour blended;
    blended.setBase(0xFF204060);
    blended.addRule(1, 0, 0x00FFFFFF, true);
    EXPECT_EQ(blended.resolve(1, 0), 0xFF204060u);
    blended.addRule(1, 0, 0xFF654321, true);
    EXPECT_EQ(blended.resolve(1, 0), 0xFF654321u);
}

TEST(StateColourRules, StayUniqueAndSortedDescending)
{
    StateColour c;
    EXPECT_TRUE(c.addRule(8, 0, 1, false));
    EXPECT_TRUE(c.addRule(8, 0, 2, false));
    EXPECT_FALSE(c.addRule(8, 0, 2, false));
    EXPECT_TRUE(c.addRule(2, 1, 3, false));
    EXPECT_TRUE(c.addRule(16, 0, 4, false));
    EXPECT_FALSE(c.addRule(0, 0, 5, false)); // a zero key would never consume a bit
    ASSERT_EQ(chainOf(c).size(), 3u);
    EXPECT_EQ(chainOf(c)[0]->key(), (1ull << 32) | 2);
    EXPECT_EQ(chainOf(c)[1]->firstMask, 16u);
    EXPECT_EQ(chainOf(c)[2]->colour, 2u);
}

// The rules are a chain of nodes from the colour's head: null while empty, each node owning the
// next in descending key order, the last one's link null; a rule in front of the head becomes
// the head, and merging another colour's chain keeps the order.
TEST(StateColourRules, AChainOfNodesFromTheHead)
{
    StateColour c;
    EXPECT_EQ(c.firstRule(), nullptr);
    c.addRule(4, 0, 1, false);
    c.addRule(1, 0, 2, false);
    c.addRule(8, 0, 3, true);
    StateColour other;
    other.addRule(2, 0, 4, false);
    other.addRule(0, 1, 5, false);
    EXPECT_TRUE(c.merge(other));
    std::vector<uint64_t> keys;
    for (const StateColourRule* r = c.firstRule(); r != nullptr; r = r->next.get())
        keys.push_back(r->key());
    EXPECT_EQ(keys, (std::vector<uint64_t> {1ull << 32, 8, 4, 2, 1}));
    ASSERT_NE(c.firstRule(), nullptr);
    EXPECT_EQ(c.firstRule()->colour, 5u);
    EXPECT_TRUE(c.firstRule()->next->blend);
}

// Clearing the rules drops the whole chain at once and keeps the base colour; once empty, a
// second clear changes nothing, and rules may be added again.
TEST(StateColourRules, ClearingDropsEveryRuleAndKeepsTheBase)
{
    StateColour c;
    c.setBase(0xFF102030);
    c.addRule(8, 0, 0xFF0000FF, false);
    c.addRule(1, 0, 0x80FFFFFF, true);
    c.addRule(4, 2, 0xFF00FF00, false);
    ASSERT_EQ(chainOf(c).size(), 3u);
    for (int pass = 0; pass < 2; ++pass) {
        c.clearRules();
        EXPECT_TRUE(chainOf(c).empty()) << "clear " << pass;
        EXPECT_EQ(c.base(), 0xFF102030u) << "clear " << pass;
        EXPECT_EQ(c.resolve(13, 2), 0xFF102030u) << "clear " << pass;
    }
    EXPECT_TRUE(c.addRule(8, 0, 0xFF0000FF, false));
    EXPECT_EQ(c.resolve(8, 0), 0xFF0000FFu);
}

TEST(Fills, BoundsAndRectsWriteOnlyInsideTheClippedArea)
{
    struct Case {
        Rect clip, rect;
        int changed;
    } cases[] = {
        {{0, 10, 0, 10}, {20, 30, 0, 10}, 0},  // does not meet the clip
        {{0, 10, 0, 10}, {5, 5, 0, 10}, 0},    // right <= left
        {{0, 10, 0, 10}, {0, 10, 6, 3}, 0},    // bottom <= top
        {{4, 2, 0, 10}, {0, 10, 0, 10}, 0},    // empty clip
        {{0, 10, 0, 10}, {0, 1, 0, 1}, 1},     // exactly one pixel
        {{2, 8, 0, 10}, {0, 10, 3, 5}, 12},
    };
    for (const Case& c : cases) {
        Canvas canvas(10, 10, 0xFF000000);
        fillRect(canvas.px.data(), canvas.w, c.clip, c.rect, 0xFF123456);
        EXPECT_EQ(canvas.countNot(0xFF000000), c.changed);
    }
    Canvas transparent(4, 4, 0xFFFFFFFF);
    fillRect(transparent.px.data(), 4, transparent.all(), transparent.all(), 0);
    EXPECT_EQ(transparent.countNot(0), 0);
}

TEST(Fills, RectBlendMatchesWorkedPixels)
{
    struct Case {
        uint32_t under, colour, expected;
    } cases[] = {
        {0xFF0000FF, 0x80FF0000, 0xFF80007F},
        {0x00000000, 0x40FFFFFF, 0x40404040},
        {0xFF336699, 0x00FFFFFF, 0xFF336699},
        {0xFF336699, 0xFFABCDEF, 0xFFABCDEF},
    };
    for (const Case& c : cases) {
        Canvas canvas(3, 3, c.under);
        fillRectBlend(canvas.px.data(), 3, canvas.all(), canvas.all(), c.colour);
        EXPECT_EQ(canvas.countNot(c.expected), 0) << std::hex << c.colour;
    }
}

TEST(Fills, RectBlendGivesBlendPixelOverOnEveryPixelForEveryAlpha)
{
    // Spans of every length from 0 to 37 at odd starts (the wide loop and its tail), under
    // pixels that take every byte value in every channel, for every alpha of the colour.
    const int32_t w = 41;
    const int32_t h = 38;
    std::vector<uint32_t> under(static_cast<size_t>(w * h));
    uint32_t seed = 12345u;
    for (uint32_t& p : under) {
        seed = seed * 1664525u + 1013904223u;
        p = seed;
    }
    for (size_t i = 0; i < 256; ++i)
        under[i] = static_cast<uint32_t>(i) * 0x01010101u;
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        const uint32_t colour = (alpha << 24) | ((alpha * 0x9E3779B9u) >> 8);
        const uint32_t premultiplied = scaleArgbAlpha(colour, alpha);
        std::vector<uint32_t> canvas = under;
        for (int32_t y = 0; y < h; ++y)
            fillRectBlend(canvas.data(), w, Rect {0, w, 0, h}, Rect {3, 3 + y, y, y + 1}, colour);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint32_t expected = under[static_cast<size_t>(y * w + x)];
                if (x >= 3 && x < 3 + y)
                    blendPixelOver(&expected, premultiplied);
                ASSERT_EQ(canvas[static_cast<size_t>(y * w + x)], expected)
                    << "alpha " << alpha << " at " << x << "," << y;
            }
    }
}

TEST(Fills, RectBlendCoversEveryRowOfEvenAndOddCountsAndNoOther)
{
    // Rows go in pairs with an odd last row alone: every row of the area is blended once and the
    // rows above and below it are left alone, for counts 1 to 5.
    for (int32_t rows = 1; rows <= 5; ++rows) {
        Canvas canvas(6, 9, 0xFF0000FF);
        fillRectBlend(canvas.px.data(), canvas.w, canvas.all(), Rect {1, 5, 2, 2 + rows}, 0x80FF0000);
        for (int32_t y = 0; y < canvas.h; ++y)
            for (int32_t x = 0; x < canvas.w; ++x) {
                const bool inside = x >= 1 && x < 5 && y >= 2 && y < 2 + rows;
                EXPECT_EQ(canvas.at(x, y), inside ? 0xFF80007Fu : 0xFF0000FFu) << rows << " rows at " << x << "," << y;
            }
    }
}

TEST(Fills, FrameBandsFollowMarginsAndClip)
{
    struct Case {
        Rect clip, rect, margins;
        int written;
    } cases[] = {
        {{0, 10, 0, 10}, {0, 10, 0, 10}, {1, 1, 1, 1}, 36},
        {{0, 5, 0, 10}, {0, 10, 0, 10}, {1, 1, 1, 1}, 18},
        {{0, 10, 0, 10}, {0, 10, 0, 10}, {2, 0, 0, 0}, 20},
        {{0, 10, 0, 10}, {0, 10, 0, 10}, {0, 0, 20, 0}, 100},
        {{0, 10, 0, 10}, {0, 10, 0, 10}, {-1, -1, -1, -1}, 0},
        {{0, 10, 0, 10}, {0, 10, 0, 10}, {0, 0, 0, 0}, 0},
        {{0, 10, 0, 10}, {-5, 15, -5, 15}, {6, 6, 6, 6}, 36},
        {{0, 10, 0, 10}, {0, 10, 0, 10}, {6, 6, 0, 0}, 100},
    };
    for (const Case& c : cases) {
        Canvas opaque(10, 10, 0xFF000000);
        fillFrame(opaque.px.data(), 10, c.clip, c.rect, c.margins, 0x80FF0000);
        EXPECT_EQ(opaque.countNot(0xFF000000), c.written);
        // The blended frame touches the same pixels, each exactly once.
        Canvas blended(10, 10, 0xFF000000);
        fillFrameBlend(blended.px.data(), 10, c.clip, c.rect, c.margins, 0x80FF0000);
        EXPECT_EQ(blended.countNot(0xFF000000), c.written);
        for (uint32_t p : blended.px)
            EXPECT_TRUE(p == 0xFF000000 || p == 0xFF800000) << std::hex << p;
    }
    Canvas ring(10, 10, 0xFF000000);
    fillFrame(ring.px.data(), 10, ring.all(), Rect {-5, 15, -5, 15}, Rect {6, 6, 6, 6}, 0xFFFFFFFF);
    EXPECT_EQ(ring.at(0, 5), 0xFFFFFFFFu);
    EXPECT_EQ(ring.at(9, 5), 0xFFFFFFFFu);
    EXPECT_EQ(ring.at(1, 5), 0xFF000000u);
    Canvas none(10, 10, 0xFF000000);
    fillFrame(none.px.data(), 10, none.all(), none.all(), Rect {1, 1, 1, 1}, 0x00FFFFFF);
    fillFrameBlend(none.px.data(), 10, none.all(), none.all(), Rect {1, 1, 1, 1}, 0x00FFFFFF);
    EXPECT_EQ(none.countNot(0xFF000000), 0);
}

TEST(ShadedFrame, RampsFallInwardOneStepApart)
{
    auto greyRows = [](Rect widths) {
        Canvas c(8, 8, 0xFF000000);
        fillFrameShaded(c.px.data(), 8, c.all(), c.all(), widths, 0xFFFFFFFF);
        std::vector<uint32_t> column;
        for (int y = 0; y < 8; ++y)
            column.push_back(c.at(4, y) & 0xFF);
        return column;
    };
    EXPECT_EQ(greyRows({0, 0, 4, 0}), (std::vector<uint32_t> {255, 191, 127, 63, 0, 0, 0, 0}));
    EXPECT_EQ(greyRows({0, 0, 0, 4}), (std::vector<uint32_t> {0, 0, 0, 0, 0, 63, 127, 191}));
    EXPECT_EQ(greyRows({0, 0, 0, 1}), (std::vector<uint32_t>(8, 0)));

    // Clipping cuts the ramp without shifting it.
    Canvas clipped(8, 8, 0xFF000000);
    fillFrameShaded(clipped.px.data(), 8, Rect {0, 8, 2, 8}, clipped.all(), Rect {0, 0, 4, 0}, 0xFFFFFFFF);
    EXPECT_EQ(clipped.at(4, 1), 0xFF000000u);
    EXPECT_EQ(clipped.at(4, 2), 0xFF7F7F7Fu);

    // Top-left corner weight 1: coverage equals the colour's alpha.
    Canvas corner(8, 8, 0xFF000000);
    fillFrameShaded(corner.px.data(), 8, corner.all(), corner.all(), Rect {3, 0, 0, 3}, 0xFFFFFFFF);
    EXPECT_EQ(corner.at(0, 0), 0xFFFFFFFFu);       // left band weight 1
    EXPECT_EQ(corner.at(1, 7), 0xFFAAAAAAu);       // left and bottom both weigh 2/3
    EXPECT_EQ(corner.at(2, 7), 0xFFAAAAAAu);       // bottom 2/3 beats left 1/3

    Canvas untouched(8, 8, 0xFF000000);
    fillFrameShaded(untouched.px.data(), 8, untouched.all(), untouched.all(), Rect {2, 2, 2, 2}, 0x00FFFFFF);
    fillFrameShaded(untouched.px.data(), 8, untouched.all(), Rect {20, 30, 0, 8}, Rect {2, 2, 2, 2}, 0xFFFFFFFF);
    EXPECT_EQ(untouched.countNot(0xFF000000), 0);
}

namespace {

// The shaded frame worked out pixel by pixel over the whole drawn area, with the band edges taken
// exactly (no 32-bit sum can wrap).
void shadedByPixel(Canvas& c, const Rect& clip, const Rect& outer, const Rect& widths, uint32_t colour)
{
    const int64_t topEnd = int64_t {outer.top} + widths.top;
    const int64_t bottomStart = int64_t {outer.bottom} - widths.bottom;
    const int64_t leftEnd = int64_t {outer.left} + widths.left;
    const int64_t rightStart = int64_t {outer.right} - widths.right;
    const float opacity = static_cast<float>(colour >> 24) * kInv255;
    auto ramp = [](bool in, int32_t width, int64_t distance) {
        return in && width > 0 ? static_cast<float>(distance) / static_cast<float>(width) : 0.0f;
    };
    for (int32_t y = std::max(clip.top, outer.top); y < std::min(clip.bottom, outer.bottom); ++y)
        for (int32_t x = std::max(clip.left, outer.left); x < std::min(clip.right, outer.right); ++x) {
            const float w = std::max(std::max(ramp(y < topEnd, widths.top, topEnd - y),
                                              ramp(y >= bottomStart, widths.bottom, y - bottomStart)),
                                     std::max(ramp(x < leftEnd, widths.left, leftEnd - x),
                                              ramp(x >= rightStart, widths.right, x - rightStart)));
            const uint32_t coverage = static_cast<uint32_t>(std::clamp(w * opacity, 0.0f, 1.0f) * 255.0f);
            if (coverage != 0)
                blendPixelOver(&c.at(x, y), scaleArgbAlpha(colour, coverage));
        }
}

} // namespace

// Whatever the bands' widths and however far the outer rectangle reaches, every pixel of the
// drawn area gets its band weight and the interior stays as it was; band edges beyond the 32-bit
// range (a width near the largest value) still count.
TEST(ShadedFrame, EveryPixelTakesItsBandWeightForAnyRectangle)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const struct {
        const char* name;
        Rect clip;
        Rect outer;
        Rect widths;
        uint32_t colour;
    } cases[] = {
        {"four bands", {0, 40, 0, 24}, {0, 40, 0, 24}, {3, 5, 2, 4}, 0xC0FF8040},
        {"bands wider than half", {0, 40, 0, 24}, {0, 40, 0, 24}, {25, 30, 2, 13}, 0xFF20A0E0},
        {"clipped outer rectangle", {3, 37, 2, 20}, {-10, 50, -5, 30}, {14, 15, 9, 9}, 0x80FFFFFF},
        {"odd spans", {0, 40, 0, 24}, {1, 38, 1, 23}, {11, 9, 0, 0}, 0xFFFFFFFF},
        {"negative widths", {0, 40, 0, 24}, {0, 40, 0, 24}, {-3, 7, -1, 2}, 0xFF00FF00},
        {"right band only", {0, 40, 0, 24}, {0, 40, 0, 24}, {0, 17, 0, 0}, 0x40FFFFFF},
        {"widest left band", {0, 40, 0, 24}, {1, 40, 1, 24}, {kMax, 0, 0, 0}, 0xFFFFFFFF},
        {"widest top band", {0, 40, 0, 24}, {1, 40, 1, 24}, {0, 0, kMax, 0}, 0xFF80FF80},
        {"most negative widths", {0, 40, 0, 24}, {1, 39, 1, 23}, {kMin, kMin, kMin, kMin}, 0xFFFFFFFF},
        {"far outer rectangle", {0, 40, 0, 24}, {-2147483000, 2147483000, 2, 20}, {2147483005, 2147482990, 0, 0},
         0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        Canvas drawn(40, 24, 0);
        for (size_t i = 0; i < drawn.px.size(); ++i)
            drawn.px[i] = static_cast<uint32_t>(i * 2654435761u) | 0x40000000u;
        Canvas expected = drawn;
        fillFrameShaded(drawn.px.data(), 40, c.clip, c.outer, c.widths, c.colour);
        shadedByPixel(expected, c.clip, c.outer, c.widths, c.colour);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(drawn.at(x, y), expected.at(x, y)) << c.name << " at " << x << ", " << y;
    }
}

TEST(Images, BlitCopiesWordsAndCompositeBlendsPremultiplied)
{
    Canvas canvas(4, 4, 0xFF000000);
    const uint32_t image[4] = {0x00FFFFFF, 0x80402010, 0x00000000, 0xFF0A0B0C};
    blitImage(canvas.px.data(), 4, Rect {0, 2, 0, 2}, image, Size {2, 2}, Point {0, 0});
    EXPECT_EQ(canvas.at(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(canvas.at(1, 0), 0x80402010u);

    Canvas black(2, 2, 0xFF000000);
    compositeImageOver(black.px.data(), 2, black.all(), image, Size {2, 2}, Point {0, 0});
    EXPECT_EQ(black.at(1, 0), 0xFF402010u);
    EXPECT_EQ(black.at(0, 1), 0xFF000000u);
    EXPECT_EQ(black.at(1, 1), 0xFF0A0B0Cu);
    Canvas white(2, 2, 0xFFFFFFFF);
    compositeImageOver(white.px.data(), 2, white.all(), image, Size {2, 2}, Point {0, 0});
    EXPECT_EQ(white.at(1, 0), 0xFFBF9F8Fu);

    // Odd sizes: every pixel gets the formula, last row and column included.
    for (Size s : {Size {1, 1}, Size {1, 5}, Size {5, 1}, Size {3, 3}}) {
        std::vector<uint32_t> img(static_cast<size_t>(s.width * s.height), 0x80402010);
        Canvas c(s.width, s.height, 0xFFFFFFFF);
        compositeImageOver(c.px.data(), s.width, c.all(), img.data(), s, Point {0, 0});
        EXPECT_EQ(c.countNot(0xFFBF9F8F), 0);
    }
}

// The composite's vector and plain variants give the same canvas, pixel for pixel, for rows of
// every length from one pixel up (so every tail of the four-pixel step), at odd positions and
// with the image cut by the clip on the left and the bottom. The words are arbitrary, so images
// whose channels exceed their alpha carry between channels, and both variants must carry alike.
TEST(Images, CompositeVariantsGiveIdenticalPixels)
{
    uint32_t seed = 0x2545F491u;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    const struct {
        int32_t left, top;  // clip's top-left corner: the region starts there
        int32_t x, y;       // image position
    } places[] = {{0, 0, 0, 0}, {3, 1, 3, 1}, {5, 2, 1, 0}, {7, 3, 7, 2}};
    constexpr int32_t kW = 24;
    constexpr int32_t kH = 9;
    for (int32_t width = 1; width <= 13; ++width) {
        for (const auto& p : places) {
            const Size size {width, 5};
            std::vector<uint32_t> image(static_cast<size_t>(size.width * size.height));
            for (uint32_t& word : image)
                word = next();
            std::vector<uint32_t> canvas(static_cast<size_t>(kW * kH));
            for (uint32_t& word : canvas)
                word = next();
            std::vector<uint32_t> plain = canvas;
            std::vector<uint32_t> vector = canvas;
            const Rect clip {p.left, kW, p.top, kH - 1};
            compositeImageOverAs(CompositeVariant::Plain, plain.data(), kW, clip, image.data(), size, Point {p.x, p.y});
            compositeImageOverAs(CompositeVariant::Vector, vector.data(), kW, clip, image.data(), size,
                                 Point {p.x, p.y});
            if (p.left < p.x + width) {
                ASSERT_NE(plain, canvas) << "width " << width;
            }
            for (size_t k = 0; k < canvas.size(); ++k)
                ASSERT_EQ(vector[k], plain[k]) << "width " << width << " at " << k % kW << ", " << k / kW;
        }
    }
#if defined(__x86_64__)
    EXPECT_EQ(kCompositeVariant, CompositeVariant::Vector) << "every x86-64 build has SSE2";
#endif
}
