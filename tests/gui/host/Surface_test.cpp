#include "gui/host/DrawingTables.h"
#include "gui/host/ImageSurface.h"
#include "PaintedSurface.h"
#include "platform/AlignedAlloc.h"
#include "platform/ProcessorBuild.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

// Reads the surface's record: its fields in their order and their values on a new surface.
struct ImageSurfaceLayout {
    static_assert(std::is_standard_layout_v<ImageSurface>);
    static std::vector<size_t> offsets()
    {
        return {offsetof(ImageSurface, dirtyRowEnd_), offsetof(ImageSurface, dirtyRowBegin_),
                offsetof(ImageSurface, rowDirty_),    offsetof(ImageSurface, rowMinX_),
                offsetof(ImageSurface, rowMaxX_),     offsetof(ImageSurface, scratch_),
                offsetof(ImageSurface, tables_),      offsetof(ImageSurface, pixels_),
                offsetof(ImageSurface, sideBuffer_),  offsetof(ImageSurface, capacity_),
                offsetof(ImageSurface, rowCapacity_), offsetof(ImageSurface, width_),
                offsetof(ImageSurface, height_),      offsetof(ImageSurface, clip_),
                offsetof(ImageSurface, bitsPerPixel_)};
    }
    // The float scratch record the surface owns: its fields in their order.
    static std::vector<size_t> scratchOffsets()
    {
        using Scratch = ImageSurface::FloatScratch;
        static_assert(std::is_standard_layout_v<Scratch>);
        return {offsetof(Scratch, capacityA), offsetof(Scratch, capacityB), offsetof(Scratch, users),
                offsetof(Scratch, a), offsetof(Scratch, b)};
    }
    static const ImageSurface::FloatScratch* scratch(const ImageSurface& s) { return s.scratch_; }
    static const uint16_t* sideBuffer(const ImageSurface& s) { return s.sideBuffer_; }
    static int32_t bitsPerPixel(const ImageSurface& s) { return s.bitsPerPixel_; }
};

TEST(ImageSurface, TheRecordKeepsItsFieldOrderAndStartsEmptyAtThirtyTwoBitsPerPixel)
{
    const std::vector<size_t> offsets = ImageSurfaceLayout::offsets();
    for (size_t i = 1; i < offsets.size(); ++i)
        EXPECT_LT(offsets[i - 1], offsets[i]) << "field " << i;
    ImageSurface s;
    EXPECT_EQ(s.dirtyRowEnd(), 0);
    EXPECT_EQ(s.dirtyRowBegin(), 0);
    EXPECT_EQ(s.pixels(), nullptr);
    EXPECT_EQ(ImageSurfaceLayout::sideBuffer(s), nullptr);
    EXPECT_EQ(s.capacity(), 0u);
    EXPECT_EQ(s.rowCapacity(), 0u);
    EXPECT_EQ(s.width(), 0);
    EXPECT_EQ(s.height(), 0);
    EXPECT_EQ(s.clip(), (Rect {}));
    EXPECT_EQ(ImageSurfaceLayout::bitsPerPixel(s), 32);
    EXPECT_NE(s.tables(), nullptr);
    const std::vector<size_t> scratchOffsets = ImageSurfaceLayout::scratchOffsets();
    for (size_t i = 1; i < scratchOffsets.size(); ++i)
        EXPECT_LT(scratchOffsets[i - 1], scratchOffsets[i]) << "scratch field " << i;
    // The scratch record is the surface's own, made zero-filled with it.
    const ImageSurface::FloatScratch* scratch = ImageSurfaceLayout::scratch(s);
    ASSERT_NE(scratch, nullptr);
    EXPECT_EQ(scratch->capacityA, 0);
    EXPECT_EQ(scratch->capacityB, 0);
    EXPECT_EQ(scratch->users, 0);
    EXPECT_EQ(scratch->a, nullptr);
    EXPECT_EQ(scratch->b, nullptr);
}

TEST(ImageSurface, FirstResizeClearsMarksAndClips)
{
    ImageSurface s;
    ASSERT_TRUE(s.resize(Size {800, 600}));
    EXPECT_EQ(s.capacity(), 480000u);
    EXPECT_EQ(s.rowCapacity(), 600u);
    EXPECT_EQ(s.dirtyRowBegin(), 0);
    EXPECT_EQ(s.dirtyRowEnd(), 600);
    EXPECT_EQ(s.clip(), (Rect {0, 800, 0, 600}));
    EXPECT_EQ(s.pixels()[479999], 0u);
    EXPECT_TRUE(s.rowDirty(599));
    EXPECT_EQ(s.rowMaxX(599), 800);
}

TEST(ImageSurface, ResizeReusesBuffersAndOnlyChangedSizesClear)
{
    ImageSurface s;
    ASSERT_TRUE(s.resize(Size {800, 600}));
    markAllPainted(s);
    s.pixels()[0] = 0xFFFFFFFF;
    s.clipTo(Rect {10, 20, 10, 20});

    ASSERT_TRUE(s.resize(Size {800, 600})); // same size: nothing cleared or marked
    EXPECT_EQ(s.pixels()[0], 0xFFFFFFFFu);
    EXPECT_FALSE(s.rowDirty(0));
    EXPECT_EQ(s.clip(), (Rect {0, 800, 0, 600}));

    const uint32_t* before = s.pixels();
    ASSERT_TRUE(s.resize(Size {400, 300}));
    EXPECT_EQ(s.pixels(), before);
    EXPECT_EQ(s.pixels()[0], 0u);
    EXPECT_TRUE(s.rowDirty(299));
    EXPECT_EQ(s.rowMaxX(299), 400);
    EXPECT_FALSE(s.rowDirty(300));
    EXPECT_EQ(s.dirtyRowBegin(), 600); // the range keeps its values
    EXPECT_EQ(s.dirtyRowEnd(), 0);

    ASSERT_TRUE(s.resize(Size {600, 800}));
    EXPECT_EQ(s.capacity(), 480000u);
    EXPECT_EQ(s.rowCapacity(), 800u);
    EXPECT_EQ(s.dirtyRowBegin(), 0);
    EXPECT_EQ(s.dirtyRowEnd(), 800);

    ASSERT_TRUE(s.resize(Size {0, 5}));
    EXPECT_EQ(s.rowMaxX(4), 0);
    EXPECT_EQ(s.clip(), (Rect {0, 0, 0, 5}));
}

TEST(ImageSurface, FailedGrowthKeepsTheOldBuffersAndSize)
{
    ImageSurface s;
    ASSERT_TRUE(s.resize(Size {64, 32}));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.resize(Size {1 << 20, 1 << 14}));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Memory allocation of size"), std::string::npos);
    EXPECT_EQ(s.width(), 64);
    EXPECT_EQ(s.height(), 32);
    EXPECT_EQ(s.capacity(), 64u * 32u);
    s.fillClip(0xFF00FF00); // drawing stays inside the buffer it has
    EXPECT_EQ(s.pixels()[64 * 32 - 1], 0xFF00FF00u);
}

TEST(ImageSurface, DamageIsInclusiveAndCutToTheImage)
{
    ImageSurface s;
    ASSERT_TRUE(s.resize(Size {100, 50}));
    markAllPainted(s);
    EXPECT_TRUE(s.addDamage(Rect {10, 20, 5, 7}));
    EXPECT_EQ(s.dirtyRowBegin(), 5);
    EXPECT_EQ(s.dirtyRowEnd(), 8);
    EXPECT_EQ(s.rowMinX(6), 10);
    EXPECT_EQ(s.rowMaxX(6), 21);
    EXPECT_FALSE(s.rowDirty(8));
    EXPECT_TRUE(s.addDamage(Rect {-5, 500, 48, 90}));
    EXPECT_EQ(s.rowMinX(49), 0);
    EXPECT_EQ(s.rowMaxX(49), 100);
    EXPECT_EQ(s.dirtyRowEnd(), 50);
    EXPECT_FALSE(s.addDamage(Rect {200, 300, 0, 3}));
}

TEST(ImageSurface, DrawImageClipsToImageAndCanvas)
{
    ImageSurface s;
    ASSERT_TRUE(s.resize(Size {100, 100}));
    uint32_t image[12];
    for (int i = 0; i < 12; ++i)
        image[i] = 0xFF000000u | static_cast<uint32_t>(i);
    s.drawImage(image, Size {4, 3}, Point {-2, 5});
    EXPECT_EQ(s.pixels()[5 * 100 + 0], 0xFF000002u);
    EXPECT_EQ(s.pixels()[7 * 100 + 1], 0xFF00000Bu);
    EXPECT_EQ(s.pixels()[5 * 100 + 2], 0u);
    s.drawImage(image, Size {4, 3}, Point {98, 0});
    EXPECT_EQ(s.pixels()[2 * 100 + 99], 0xFF000009u);
    EXPECT_EQ(s.clip(), (Rect {0, 100, 0, 100}));
}

TEST(ImageSurface, SetClipHandsBackTheClipItReplaces)
{
    ImageSurface s;
    ASSERT_TRUE(s.resize(Size {100, 50}));
    const Rect whole = s.clip();
    const Rect outer = s.clipTo(Rect {10, 40, 5, 20});
    EXPECT_EQ(outer, whole);
    EXPECT_EQ(s.setClip(Rect {0, 30, 0, 30}), (Rect {10, 40, 5, 20}));
    EXPECT_EQ(s.setClip(Rect {-5, 500, -5, 500}), (Rect {0, 30, 0, 30}));
    EXPECT_EQ(s.clip(), whole) << "a clip stays inside the image, or the fills would write past its pixels";
}

TEST(ImageSurface, NarrowingTheClipToNothingLeavesAllFourBoundsZero)
{
    const struct {
        const char* what;
        Rect clip;
        Rect narrowTo;
        Rect after;
    } cases[] = {
        {"overlapping", Rect {10, 60, 5, 40}, Rect {30, 90, 0, 20}, Rect {30, 60, 5, 20}},
        {"the same rectangle", Rect {10, 10, 5, 20}, Rect {10, 10, 5, 20}, Rect {10, 10, 5, 20}},
        {"an empty clip", Rect {10, 10, 5, 20}, Rect {0, 100, 0, 50}, Rect {}},
        {"an empty clip, by height", Rect {10, 30, 20, 20}, Rect {0, 100, 0, 50}, Rect {}},
        {"to an empty rectangle", Rect {0, 100, 0, 50}, Rect {40, 30, 10, 20}, Rect {}},
        {"without overlap", Rect {0, 20, 0, 20}, Rect {30, 40, 0, 20}, Rect {}},
    };
    for (const auto& c : cases) {
        ImageSurface s;
        ASSERT_TRUE(s.resize(Size {100, 50}));
        s.setClip(c.clip);
        ASSERT_EQ(s.clip(), c.clip) << c.what;
        EXPECT_EQ(s.clipTo(c.narrowTo), c.clip) << c.what;
        EXPECT_EQ(s.clip(), c.after) << c.what;
    }
}

TEST(ImageSurface, ScratchFloatsRefuseRequestsBeyondTheCap)
{
    ImageSurface s;
    EXPECT_TRUE(s.reserveFloats(1000, true));
    ASSERT_NE(s.floatsA(), nullptr);
    ASSERT_NE(s.floatsB(), nullptr);
    EXPECT_FALSE(s.reserveFloats(ImageSurface::kMaxScratchFloats + 1, false));
    EXPECT_TRUE(s.reserveFloats(ImageSurface::kMaxScratchFloats, false));
}

TEST(ImageSurface, ScratchFloatsGrowByAnEighthOrAtLeastAWholeBlock)
{
    ImageSurface s;
    EXPECT_FALSE(s.reserveFloats(0, true));
    EXPECT_EQ(s.floatsA(), nullptr);
    EXPECT_EQ(s.floatsB(), nullptr);
    s.releaseFloats();

    EXPECT_TRUE(s.reserveFloats(1, false));
    float* a = s.floatsA();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(s.floatsB(), nullptr);
    a[32768] = 1.0f; // the block holds 1 + 32768 floats
    // Smaller requests keep the buffer; B comes only when asked for, then stays.
    EXPECT_TRUE(s.reserveFloats(0, false));
    EXPECT_TRUE(s.reserveFloats(32769, true));
    EXPECT_EQ(s.floatsA(), a);
    float* b = s.floatsB();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(s.reserveFloats(32769, false));
    EXPECT_EQ(s.floatsB(), b);
    // Beyond the first block the buffer grows by an eighth of the request.
    EXPECT_TRUE(s.reserveFloats(1000000, false));
    s.floatsA()[1124999] = 1.0f;
    EXPECT_EQ(s.floatsB(), b);
}

// Every reserve counts a user up, a refused one too (its renderer still releases), and every
// release counts one down, with no floor: a release without its reserve shows as a count below 0.
TEST(ImageSurface, ScratchFloatUsersCountEveryReserveAndRelease)
{
    ImageSurface s;
    EXPECT_EQ(s.floatUsers(), 0);
    EXPECT_TRUE(s.reserveFloats(10, true));
    EXPECT_FALSE(s.reserveFloats(ImageSurface::kMaxScratchFloats + 1, false));
    EXPECT_EQ(s.floatUsers(), 2);
    s.releaseFloats();
    s.releaseFloats();
    EXPECT_EQ(s.floatUsers(), 0);
    s.releaseFloats();
    EXPECT_EQ(s.floatUsers(), -1);
    EXPECT_TRUE(s.reserveFloats(10, false));
    EXPECT_EQ(s.floatUsers(), 0);
}

TEST(ImageSurface, SpanArraysGrowTogetherAndPrimeFiveEntries)
{
    ImageSurface s;
    EXPECT_EQ(s.spansA(), nullptr);
    EXPECT_EQ(s.spanCapacity(), 0);
    // 4 x 10 + 8 entries each; five entries from 4 x 3 emptied in the first array only.
    SpanEntry* first = s.reserveSpans(3, 10, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, s.spansA());
    ASSERT_NE(s.spansB(), nullptr);
    ASSERT_NE(s.spansC(), nullptr);
    EXPECT_EQ(s.spanCapacity(), 48);
    for (int e = 12; e < 17; ++e) {
        EXPECT_EQ(s.spansA()[e].low, 1e7f) << e;
        EXPECT_EQ(s.spansA()[e].high, -1e7f) << e;
    }
    s.spansA()[17] = {1.0f, 2.0f};
    s.spansB()[12] = {1.0f, 2.0f};
    // A smaller end keeps the arrays (the capacity never shrinks); gated primes all three and
    // answers the second array.
    SpanEntry* kept = s.spansA();
    EXPECT_EQ(s.reserveSpans(3, 4, true), s.spansB());
    EXPECT_EQ(s.spansA(), kept);
    EXPECT_EQ(s.spanCapacity(), 48);
    EXPECT_EQ(s.spansB()[12].low, 1e7f);
    EXPECT_EQ(s.spansC()[16].high, -1e7f);
    EXPECT_EQ(s.spansA()[17].low, 1.0f) << "only five entries are emptied";
}

TEST(ImageSurface, TableAccessorsHandOutTheSurfacesOwnTables)
{
    ImageSurface s;
    const DrawingTables& t = *s.tables();
    EXPECT_TRUE(s.hasTables());
    EXPECT_EQ(s.tableValue(0), t.amplitudeLevels[0]);
    EXPECT_EQ(s.tableValue(129), t.amplitudeLevels[129]) << "the entry past full scale is there to interpolate";
    EXPECT_EQ(s.byteTable(), &t.dotWeights[0][0][0]);
    EXPECT_EQ(s.paletteA(), t.paletteA);
    EXPECT_EQ(s.paletteB(), t.paletteB);
    EXPECT_EQ(s.rampColours(), t.rampColours);
    EXPECT_EQ(s.paletteAFade(), t.paletteAFade);
    EXPECT_EQ(s.paletteBFade(), t.paletteBFade);
    EXPECT_EQ(s.levelTable(), t.paletteAComplement) << "the level table is the complement ramp of colours";
    EXPECT_EQ(s.levelTable()[255], 0x00FF0000u);
}

TEST(ImageSurface, TablesBlockFailureReportsTheBlockSizeAndLeavesNoTables)
{
    {
        ImageSurface s;
        ASSERT_TRUE(s.hasTables());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(s.tables()) % 64, 0u);
    }
    testing::internal::CaptureStderr();
    fail_aligned_allocation_after(0); // the tables block is the surface's first aligned allocation
    ImageSurface s;
    fail_aligned_allocation_after(-1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Memory allocation of size 114560 failed.\n");
    EXPECT_FALSE(s.hasTables());
    EXPECT_EQ(s.tables(), nullptr);
    EXPECT_EQ(s.paletteA(), nullptr);
}

TEST(DrawingTables, MatchReferenceValues)
{
    DrawingTables t;
    t.init();
    EXPECT_EQ(t.spanCapacity, 0);
    EXPECT_EQ(t.spansA, nullptr);
    EXPECT_EQ(t.spansB, nullptr);
    EXPECT_EQ(t.spansC, nullptr);
    struct Level {
        int i;
        float v;
    } levels[] = {{0, -1.7777778f},   {1, -0.93653774f},  {2, -0.80274665f},     {16, -0.40137333f},
                  {32, -0.26758221f}, {64, -0.13379110f}, {96, -0.055528328f},   {127, -0.0015138884f},
                  {128, 0.0f},        {129, 0.0015021069f}};
    for (const Level& l : levels)
        EXPECT_FLOAT_EQ(t.amplitudeLevels[l.i], l.v) << l.i;
    EXPECT_EQ(t.amplitudeLevels[128], 0.0f);

    struct Row {
        int i;
        uint32_t a, b, ramp, aFade, bFade, comp;
    } rows[] = {
        {0, 0xFF000000, 0xFF000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000},
        {1, 0xFF000001, 0xFF010000, 0x00000100, 0x00000001, 0x01010000, 0x00010000},
        {2, 0xFF000003, 0xFF030000, 0x00000200, 0x01000003, 0x02030000, 0x00030100},
        {21, 0xFF00011A, 0xFF1A0000, 0x00001500, 0x1400011A, 0x151A0000, 0x001A0C00},
        {100, 0xFF005A7B, 0xFF7B0000, 0x00006400, 0x63005A7B, 0x647B0000, 0x007B1000},
        {101, 0xFF015B7D, 0xFF7D0000, 0x00006500, 0x64015B7D, 0x657D0000, 0x007C1100},
        {128, 0xFF17799E, 0xFF9E0000, 0x00008000, 0x7F17799E, 0x809E0000, 0x00871200},
        {160, 0xFF329DC5, 0xFFC50000, 0x00008000, 0x9F329DC5, 0xA0C50000, 0x00931400},
        {192, 0xFF00C1ED, 0xFFED0000, 0x00008000, 0xBF00C1ED, 0xC0ED0000, 0x00ED1600},
        {207, 0xFF00D2FF, 0xFFFF0000, 0x00008000, 0xCE00D2FF, 0xCFFF0000, 0x00FF1600},
        {255, 0xFF00FFFF, 0xFFFF0000, 0x00008000, 0xFE00FFFF, 0xFFFF0000, 0x00FF0000},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(t.paletteA[r.i], r.a) << r.i;
        EXPECT_EQ(t.paletteB[r.i], r.b) << r.i;
        EXPECT_EQ(t.rampColours[r.i], r.ramp) << r.i;
        EXPECT_EQ(t.paletteAFade[r.i], r.aFade) << r.i;
        EXPECT_EQ(t.paletteBFade[r.i], r.bFade) << r.i;
        EXPECT_EQ(t.paletteAComplement[r.i], r.comp) << r.i;
    }

    const uint8_t row0[8][4] = {{207, 0, 0, 0},   {207, 30, 0, 0},  {207, 69, 0, 0}, {199, 119, 0, 0},
                                {188, 188, 0, 0}, {119, 199, 0, 0}, {69, 207, 0, 0}, {30, 207, 0, 0}};
    const uint8_t row4[8][4] = {{188, 0, 188, 0},     {182, 26, 182, 26},   {175, 58, 175, 58},
                                {167, 100, 167, 100}, {158, 158, 158, 158}, {100, 167, 100, 167},
                                {58, 175, 58, 175},   {26, 182, 26, 182}};
    for (int x = 0; x < 8; ++x)
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(t.dotWeights[0][x][k], row0[x][k]) << x << "," << k;
            EXPECT_EQ(t.dotWeights[4][x][k], row4[x][k]) << x << "," << k;
        }
    const uint8_t cell11[4] = {207, 29, 29, 4};
    const uint8_t cell77[4] = {4, 29, 29, 207};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(t.dotWeights[1][1][k], cell11[k]);
        EXPECT_EQ(t.dotWeights[7][7][k], cell77[k]);
    }
}

// The block holds the span descriptor and the level curve, then the room of the further colour
// tables of other displays, then the six ramps and the dot kernel, which close the block. The fill
// leaves that room zero-filled whatever the block held.
TEST(DrawingTables, TheFurtherTablesRoomLiesBetweenTheLevelCurveAndTheRamps)
{
    EXPECT_EQ(sizeof(DrawingTables), DrawingTables::kBlockBytes);
    struct Table {
        size_t offset;
        size_t expected;
    } tables[] = {
        {offsetof(DrawingTables, paletteA), 108160},           {offsetof(DrawingTables, paletteB), 109184},
        {offsetof(DrawingTables, rampColours), 110208},        {offsetof(DrawingTables, paletteAFade), 111232},
        {offsetof(DrawingTables, paletteBFade), 112256},       {offsetof(DrawingTables, paletteAComplement), 113280},
        {offsetof(DrawingTables, dotWeights), 114560 - 256},
    };
    for (const Table& t : tables)
        EXPECT_EQ(t.offset, t.expected);

    void* block = malloc_aligned(DrawingTables::kBlockBytes);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xAB, DrawingTables::kBlockBytes);
    static_cast<DrawingTables*>(block)->init();
    const auto* bytes = static_cast<const uint8_t*>(block);
    const size_t roomBegin = offsetof(DrawingTables, amplitudeLevels) + 130 * sizeof(float);
    size_t nonZero = 0;
    for (size_t i = roomBegin; i < 108160; ++i)
        nonZero += bytes[i] != 0 ? 1 : 0;
    EXPECT_EQ(nonZero, 0u) << "the room runs from byte " << roomBegin << " to the ramps";
    free_aligned(block);
}

// The window's fill takes the build of this processor, and both builds give the same tables byte
// for byte (the wide one only where it may run); the span descriptor starts empty in both.
TEST(DrawingTables, BothBuildsOfTheFillGiveTheSameTables)
{
    // Zero-filled records, so that the bytes between the fields compare equal as well.
    const auto chosen = std::make_unique<DrawingTables>();
    chosen->init();
    std::vector<ProcessorBuild::Build> builds {ProcessorBuild::Build::Baseline};
    if (ProcessorBuild::wideRuns())
        builds.push_back(ProcessorBuild::Build::Wide);
    for (ProcessorBuild::Build build : builds) {
        const auto t = std::make_unique<DrawingTables>();
        t->spanCapacity = 7;
        t->spansA = t->spansB = t->spansC = reinterpret_cast<SpanEntry*>(t.get());
        t->initAs(build);
        EXPECT_EQ(t->spanCapacity, 0) << static_cast<int>(build);
        EXPECT_EQ(t->spansA, nullptr) << static_cast<int>(build);
        EXPECT_EQ(t->spansC, nullptr) << static_cast<int>(build);
        EXPECT_EQ(t->paletteA[128], 0xFF17799Eu) << static_cast<int>(build);
        EXPECT_EQ(t->dotWeights[1][1][1], 29) << static_cast<int>(build);
        EXPECT_EQ(std::memcmp(t.get(), chosen.get(), sizeof(DrawingTables)), 0) << static_cast<int>(build);
    }
}
