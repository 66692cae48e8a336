#include "TestFonts.h"

#include "gui/host/BitmapFace.h"
#include "gui/host/FaceDrawable.h"
#include "gui/host/FontFace.h"
#include "gui/host/FontFile.h"
#include "gui/host/FontUser.h"
#include "gui/host/GlyphEntry.h"
#include "gui/host/IconNameTable.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/PixelOps.h"
#include "gui/host/TextLayout.h"
#include "platform/FontLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<int32_t> cps(const std::string& s)
{
    return std::vector<int32_t>(s.begin(), s.end());
}

std::string textOf(const TextLayout& layout)
{
    std::string s;
    for (const PlacedGlyph& g : layout.glyphs())
        s += g.codePoint == 10 ? '|' : static_cast<char>(g.codePoint);
    return s;
}

struct CountingUser : FontUser {
    int calls = 0;
    void fontChanged() override { ++calls; }
};

class TextFixture : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TestFontFolder::available())
            GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed; run scripts/install-deps.sh";
        file = std::make_unique<FontFile>(0, folder.path());
        face = std::make_unique<FontFace>(&library);
        face->setSize(*file, 12.0f, 1.0f, 96.0f, 1.0f);
    }
    int32_t advance(char c) { return face->glyph(c)->advance(); }

    FontLibrary library;
    TestFontFolder folder;
    std::unique_ptr<FontFile> file;
    std::unique_ptr<FontFace> face;
};

} // namespace

TEST(FontFiles, IndexesNamesAndFolderOverride)
{
    EXPECT_EQ(FontFile::fileName(0), "segoeui.ttf");
    EXPECT_EQ(FontFile::fileName(5), "Consolas.ttf");
    EXPECT_EQ(FontFile::fileName(7), "segoeui.ttf");
    EXPECT_EQ(FontFile::fileName(65535), "segoeui.ttf");

    TestFontFolder folder;
    std::filesystem::create_directory(folder.dir() / "fas.otf"); // a folder does not count
    FontFile regular(0, folder.path());
    FontFile icons(2, folder.path());
    FontFile odd(9, folder.path());
    EXPECT_EQ(regular.path(), folder.path() + "segoeui.ttf");
    EXPECT_TRUE(regular.fromFolder());
    EXPECT_EQ(regular.data(), nullptr);
    EXPECT_FALSE(icons.fromFolder());
    EXPECT_EQ(odd.path(), folder.path() + "segoeui.ttf");
}

TEST(FontFiles, UnreadableFolderFileFallsBackToTheBuiltInCopyAndSaysSoOnce)
{
    TestFontFolder folder;
    std::ofstream(folder.dir() / "lcd.ttf") << "not a font";
    FontFile broken(6, folder.path());
    ASSERT_TRUE(broken.fromFolder());
    FontLibrary library;
    FontHandle a;
    FontHandle b;
    testing::internal::CaptureStderr();
    bool openedA = broken.openFace(library, a);
    bool openedB = broken.openFace(library, b);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Could not open the font file " + folder.path() + "lcd.ttf"), std::string::npos);
    EXPECT_EQ(err.find("lcd.ttf", err.find("lcd.ttf") + 7 + folder.path().size()), std::string::npos) << err;
    // Some face is open whenever the system has any of the program's fonts, and a face that
    // could not be opened is closed, never half open.
    EXPECT_EQ(openedA, a.isOpen());
    EXPECT_EQ(openedB, b.isOpen());
}

namespace {
std::vector<int> pausesTaken;
void recordPause(int milliseconds) { pausesTaken.push_back(milliseconds); }
} // namespace

TEST(FontFiles, EveryOpenEndsWithATenMillisecondPauseAlsoWhenTheFolderFileIsRefused)
{
    TestFontFolder folder;
    std::ofstream(folder.dir() / "lcd.ttf") << "not a font";
    FontFile broken(6, folder.path());
    FontFile builtIn(2, folder.path());
    FontLibrary library;
    FontHandle handle;
    pausesTaken.clear();
    const FontFile::Pause before = FontFile::setOpenPause(&recordPause);
    testing::internal::CaptureStderr();
    builtIn.openFace(library, handle);
    builtIn.openFace(library, handle); // the same face again: closed, opened, paused once more
    broken.openFace(library, handle);
    testing::internal::GetCapturedStderr();
    FontFile::setOpenPause(before);
    EXPECT_EQ(pausesTaken, (std::vector<int> {10, 10, 10}));
}

TEST_F(TextFixture, SizeChangesRebuildAndTellUsersOnlyOnChange)
{
    EXPECT_EQ(face->charWidth(), 768);
    CountingUser user;
    face->addUser(&user);
    EXPECT_EQ(user.calls, 1); // told at once
    face->setSize(*file, 12.0f, 1.0f, 96.0f, 1.0f);
    EXPECT_EQ(user.calls, 1);

    struct Case {
        float p, s, d, v;
        int32_t charWidth;
        uint32_t h, vres;
    } cases[] = {
        {10.0f, 1.0f, 96.0f, 1.0f, 640, 96, 96},
        {10.3f, 1.1f, 96.0f, 1.0f, 725, 96, 96},
        {10.0f, 1.0f, 120.7f, 1.0f, 640, 120, 121},
        {10.0f, 1.0f, 143.9f, 1.0f, 640, 143, 144},
    };
    int expectedCalls = 1;
    for (const Case& c : cases) {
        face->setSize(*file, c.p, c.s, c.d, c.v);
        EXPECT_EQ(face->charWidth(), c.charWidth);
        EXPECT_EQ(face->horizontalDpi(), c.h);
        EXPECT_EQ(face->verticalDpi(), c.vres);
        EXPECT_EQ(face->lineHeight() % 2, 0);
        EXPECT_EQ(user.calls, ++expectedCalls);
    }
    face->setSize(*file, 10.0f, 1.0f, 143.9f, 1.01f); // only the stretch
    EXPECT_EQ(user.calls, ++expectedCalls);
    face->setSize(*file, NAN, 1.0f, 96.0f, 1.0f);
    face->setSize(*file, NAN, 1.0f, 96.0f, 1.0f); // a NaN never equals
    EXPECT_EQ(user.calls, expectedCalls + 2);
    face->removeUser(&user);
}

TEST(FontFaceUsers, RemovingTakesTheFirstRegistrationAndKeepsTheOthersInOrder)
{
    struct NamedUser : FontUser {
        std::string* told;
        char name;
        NamedUser(std::string* t, char n) : told(t), name(n) {}
        void fontChanged() override { *told += name; }
    };
    struct NamedDrawable : FaceDrawable {
        std::string* told;
        char name;
        NamedDrawable(FontFace* f, std::string* t, char n) : FaceDrawable(f), told(t), name(n) {}
        void fontChanged() override { *told += name; }
        void drawAt(ImageSurface&, Point, uint32_t) override {}
    };
    const FontFile file(0, "no-such-folder/", false);
    FontFace face(nullptr);
    std::string told;
    NamedUser a(&told, 'a');
    NamedUser b(&told, 'b');
    NamedDrawable x(&face, &told, 'x');
    NamedDrawable y(&face, &told, 'y');
    face.addUser(&a);
    face.addUser(&b);
    face.addUser(&a);
    face.addDrawable(&x);
    face.addDrawable(&y);
    face.addDrawable(&x);
    EXPECT_EQ(told, "abaxyx"); // each told at once
    face.removeUser(&a);
    face.removeDrawable(&x);
    told.clear();
    face.setSize(file, 9.0f, 1.0f, 96.0f, 1.0f);
    EXPECT_EQ(told, "yxba"); // drawables first, each list in the order that is left
    face.removeUser(&a);
    face.removeUser(&b);
    face.removeUser(&b); // no longer there: nothing changes
    face.removeDrawable(&x);
}

// A user that another user sends away while the face tells them (a widget whose layouts go
// with an owner re-built in its callback) may be gone already: it is not told, and no one who is
// still registered is passed over, whoever leaves.
TEST(FontFaceUsers, AUserSentAwayWhileTheFaceTellsIsNotTold)
{
    struct Leaver {
        std::string* told;
        char name;
        std::function<void()> then;
        bool gone = false;
        void tell()
        {
            *told += gone ? '!' : name;
            if (then)
                then();
        }
    };
    struct User : FontUser {
        Leaver l;
        void fontChanged() override { l.tell(); }
    };
    struct Drawable : FaceDrawable {
        Leaver l;
        explicit Drawable(FontFace* f) : FaceDrawable(f) {}
        void fontChanged() override { l.tell(); }
        void drawAt(ImageSurface&, Point, uint32_t) override {}
    };
    const struct {
        const char* what;
        int leaving;  // the index of the one that sends another away
        int sentAway; // the index of the one sent away
        const char* told;
    } cases[] = {
        {"an earlier one sends a later one away", 0, 1, "ac"},
        {"one leaves in its own callback", 1, 1, "abc"},
        {"a later one sends an earlier one away", 2, 0, "abc"},
    };
    const FontFile file(0, "no-such-folder/", false);
    for (const auto& c : cases) {
        for (const bool drawables : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (drawables ? " (drawables)" : " (widgets)"));
            FontFace face(nullptr);
            std::string told;
            std::vector<std::unique_ptr<User>> users;
            std::vector<std::unique_ptr<Drawable>> drawn;
            std::vector<Leaver*> all;
            for (int i = 0; i < 3; ++i) {
                if (drawables) {
                    drawn.push_back(std::make_unique<Drawable>(&face));
                    all.push_back(&drawn.back()->l);
                } else {
                    users.push_back(std::make_unique<User>());
                    all.push_back(&users.back()->l);
                }
                all.back()->told = &told;
                all.back()->name = static_cast<char>('a' + i);
                if (drawables)
                    face.addDrawable(drawn.back().get());
                else
                    face.addUser(users.back().get());
            }
            const int away = c.sentAway;
            all[static_cast<size_t>(c.leaving)]->then = [&, away] {
                Leaver& l = *all[static_cast<size_t>(away)];
                if (l.gone)
                    return;
                l.gone = true;
                if (drawables)
                    face.removeDrawable(drawn[static_cast<size_t>(away)].get());
                else
                    face.removeUser(users[static_cast<size_t>(away)].get());
            };
            told.clear();
            face.setSize(file, 9.0f, 1.0f, 96.0f, 1.0f);
            EXPECT_EQ(told, c.told);
            for (size_t i = 0; i < users.size(); ++i)
                face.removeUser(users[i].get());
        }
    }
}

TEST(FontFaceUsers, DirectGlyphsExistOnlyOnceTheFaceIsSized)
{
    const FontFile file(0, "no-such-folder/", false);
    FontFace face(nullptr);
    EXPECT_EQ(face.glyph(65), nullptr);
    EXPECT_EQ(face.glyph(0), nullptr);
    EXPECT_EQ(face.glyph(127), nullptr);
    EXPECT_NE(face.glyph(128), nullptr); // the map builds its entries on first use
    face.setSize(file, 9.0f, 1.0f, 96.0f, 1.0f);
    EXPECT_NE(face.glyph(65), nullptr);
    EXPECT_NE(face.glyph(127), nullptr);
}

TEST_F(TextFixture, GlyphCacheKeepsMappedCodePointsAcrossSizes)
{
    GlyphEntry* e127 = face->glyph(127);
    EXPECT_EQ(face->glyph(127), e127);
    GlyphEntry* eAcute = face->glyph(0xE9);
    GlyphEntry* negative = face->glyph(-1);
    EXPECT_EQ(face->glyph(0xE9), eAcute);
    EXPECT_EQ(face->glyph(-1), negative);
    EXPECT_EQ(negative->glyphIndex(), 0u);
    int32_t small = eAcute->advance();
    face->setSize(*file, 24.0f, 1.0f, 96.0f, 1.0f);
    EXPECT_GT(face->glyph(0xE9)->advance(), small);

    const GlyphEntry* space = face->glyph(' ');
    EXPECT_EQ(space->bitmap().width, 0);
    EXPECT_EQ(space->bitmap().coverage, nullptr);
    EXPECT_GT(space->advance(), 0);
    EXPECT_EQ(face->ellipsisWidth(), 3 * face->glyph('.')->advance());
    const GlyphBitmap& o = face->glyph('O')->bitmap();
    EXPECT_EQ(face->baseline(), static_cast<int32_t>(std::floor(0.5f * (face->lineHeight() - o.height))) + o.top);
    EXPECT_EQ(space->kerningAfter(5000), 0);
}

TEST(FontFaceUsers, ASevenSegmentFaceMeasuresItsEllipsisByItsFullStop)
{
    // The seven-segment face draws '.' into the cell before it, with no advance of its own: its
    // ellipsis is three of those advances, not three digit cells.
    const FontFile lcd(6, "no-such-folder/");
    if (!lcd.available())
        GTEST_SKIP() << "the seven-segment font (fonts-dseg) is not installed; run scripts/install-deps.sh";
    FontLibrary library;
    FontFace face(&library);
    face.setSize(lcd, 12.0f, 1.0f, 96.0f, 1.0f);
    EXPECT_EQ(face.ellipsisWidth(), 3 * face.glyph('.')->advance());
    EXPECT_NE(face.ellipsisWidth(), 3 * face.glyph('0')->advance());
}

TEST_F(TextFixture, SingleLinePlacementAndLineFeeds)
{
    TextLayout empty(face.get(), {});
    EXPECT_TRUE(empty.glyphs().empty());
    EXPECT_EQ(empty.size(), (Size {0, face->lineHeight()}));
    LayoutCursor again = empty.freshCursor();
    empty.addGlyphs(nullptr, 0, again);
    EXPECT_FALSE(empty.finishLayout(again));

    TextLayout twoLines(face.get(), cps("A\nB"));
    ASSERT_EQ(twoLines.glyphs().size(), 3u);
    EXPECT_EQ(twoLines.glyphs()[2].lineTop, face->lineAdvance());
    EXPECT_EQ(twoLines.glyphs()[1].x, 0);
    EXPECT_EQ(twoLines.height(), face->lineAdvance() + face->lineHeight());
    EXPECT_EQ(twoLines.width(), std::max(advance('A'), advance('B')));
}

TEST_F(TextFixture, PassesAreIncremental)
{
    std::vector<int32_t> text = cps("Hello");
    TextLayout layout(face.get(), text);
    LayoutCursor same = layout.freshCursor();
    layout.addGlyphs(text.data(), 5, same);
    EXPECT_FALSE(layout.finishLayout(same));

    LayoutCursor prefix = layout.freshCursor();
    layout.addGlyphs(text.data(), 3, prefix);
    EXPECT_TRUE(layout.finishLayout(prefix));
    EXPECT_EQ(textOf(layout), "Hel");

    std::vector<int32_t> changed = cps("HeXlo");
    LayoutCursor middle = layout.freshCursor();
    layout.addGlyphs(changed.data(), 5, middle);
    EXPECT_TRUE(layout.finishLayout(middle));
    EXPECT_EQ(textOf(layout), "HeXlo");
    EXPECT_EQ(layout.glyphs()[4].x, layout.width());
}

TEST_F(TextFixture, WrappingBreaksBetweenUnitsAndDropsBlankRuns)
{
    const int32_t a3 = 3 * advance('a');
    const int32_t space = advance(' ');
    struct Case {
        std::string text;
        std::vector<TextSpan> units;
        int32_t width;
        std::string expected;
        int32_t lines;
    } cases[] = {
        {"aaa bbb", {{0, 3}, {4, 7}}, a3, "aaa|bbb", 2},
        {"aaa bbb", {{0, 3}, {4, 7}}, a3 + space, "aaa |bbb", 2},
        {"aaa-bbb", {{0, 4}, {4, 7}}, a3 + advance('-'), "aaa-|bbb", 2},
        {"  aa", {{2, 4}}, 1000, "  aa", 1},
        // Each run after an over-wide line starts a new line, but the empty tail adds no blank
        // line at the end.
        {"aaaaaaaa b c", {{0, 8}, {9, 10}, {11, 12}}, a3, "aaaaaaaa|b|c", 3},
        {"aaaaaa", {{0, 6}}, a3, "aaaaaa", 1},
        // The empty gap after an over-wide line breaks it; the unit then stands at a line start
        // and is placed whole, its leading blank included.
        {"aaaa bb", {{0, 4}, {4, 7}}, 2 * advance('a'), "aaaa| bb", 2},
        {"aaa bbb", {}, a3, "aaa bbb", 1},
    };
    for (const Case& c : cases) {
        TextLayout layout(face.get(), {});
        LayoutCursor cursor = layout.freshCursor();
        layout.layoutWrapped(cps(c.text), c.units, cursor, Size {c.width, 1000});
        layout.finishLayout(cursor);
        EXPECT_EQ(textOf(layout), c.expected) << c.text << " at " << c.width;
        EXPECT_EQ(layout.height(), (c.lines - 1) * face->lineAdvance() + face->lineHeight()) << c.text;
    }
}

TEST_F(TextFixture, ElidingKeepsAPrefixAndAddsThreeStops)
{
    std::vector<int32_t> text = cps("abcdefgh");
    TextLayout whole(face.get(), {});
    LayoutCursor keepAll = whole.freshCursor();
    whole.layoutElided(text, keepAll, Size {0, 0}, 8);
    whole.finishLayout(keepAll);
    EXPECT_EQ(textOf(whole), "abcdefgh");

    TextLayout cut(face.get(), {});
    LayoutCursor keep2 = cut.freshCursor();
    cut.layoutElided(text, keep2, Size {0, 0}, 2);
    cut.finishLayout(keep2);
    EXPECT_EQ(textOf(cut), "ab...");

    // The last character fits the width but not the width less the ellipsis: it is replaced.
    std::vector<int32_t> ab = cps("ab");
    TextLayout last(face.get(), {});
    LayoutCursor tight = last.freshCursor();
    last.layoutElided(ab, tight, Size {advance('a') + advance('b'), 1000}, 0);
    last.finishLayout(tight);
    EXPECT_NE(textOf(last), "ab");
    EXPECT_EQ(textOf(last).substr(textOf(last).size() - 3), "...");
}

TEST_F(TextFixture, MaskedLayoutsHoldBulletsAndDrawingHonoursAlpha)
{
    TextLayout secret(face.get(), {});
    secret.setMasked(true);
    std::vector<int32_t> abc = cps("abc");
    LayoutCursor cursor = secret.freshCursor();
    secret.addGlyphs(abc.data(), 3, cursor);
    secret.finishLayout(cursor);
    ASSERT_EQ(secret.glyphs().size(), 3u);
    for (const PlacedGlyph& g : secret.glyphs())
        EXPECT_EQ(g.codePoint, TextLayout::kBullet);

    TextLayout word(face.get(), cps("Hg"));
    ImageSurface surface;
    ASSERT_TRUE(surface.resize(Size {64, 32}));
    word.drawAt(surface, Point {2, 2}, 0x00FFFFFF);
    int lit = 0;
    for (int i = 0; i < 64 * 32; ++i)
        lit += surface.pixels()[i] != 0;
    EXPECT_EQ(lit, 0);
    word.drawAt(surface, Point {2, 2}, 0xFFFFFFFF);
    for (int i = 0; i < 64 * 32; ++i)
        lit += surface.pixels()[i] != 0;
    EXPECT_GT(lit, 20);
    EXPECT_EQ(surface.clip(), (Rect {0, 64, 0, 32}));
}

TEST_F(TextFixture, LayoutsFollowTheirFaceWithoutAPass)
{
    TextLayout layout(face.get(), cps("Wide text"));
    const int32_t before = layout.width();
    face->setSize(*file, 24.0f, 1.0f, 96.0f, 1.0f);
    EXPECT_GT(layout.width(), before);
    EXPECT_EQ(layout.glyphs().back().x, layout.width());
    EXPECT_EQ(layout.height(), face->lineHeight());
}

TEST_F(TextFixture, IconGlyphTopLeftLandsOnItsPosition)
{
    IconGlyph icon(face.get(), 'H');
    const GlyphBitmap& b = face->glyph('H')->bitmap();
    EXPECT_EQ(icon.size(), (Size {b.width, b.height}));
    ImageSurface surface;
    ASSERT_TRUE(surface.resize(Size {40, 40}));
    icon.drawAt(surface, Point {10, 12}, 0xFFFFFFFF);
    int minX = 40, minY = 40;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (surface.pixels()[y * 40 + x] != 0) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
            }
    EXPECT_EQ(minX, 10);
    EXPECT_EQ(minY, 12);
}

TEST(GlyphEntryKerning, CorrectionIsTheFontsWholePixelKerningPlusOneAndNothingForMinusOneOrZero)
{
    struct Case {
        int32_t kerning26_6;
        int32_t stored; // 0: nothing stored
    } cases[] = {{-64, 0}, {-1, 0}, {0, 0}, {63, 0}, {-65, -1}, {-128, -1},
                 {-129, -2}, {-192, -2}, {64, 2}, {127, 2}, {128, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(GlyphEntry::kerningCorrection(c.kerning26_6), c.stored) << c.kerning26_6;
    // Coverage bytes scale linearly: 255 is full, 128 just over half.
    EXPECT_EQ(255.0f * kInv255, 1.0f);
    EXPECT_FLOAT_EQ(128.0f * kInv255, 0.50196081f);
}

TEST(IconNames, TheTableHoldsEveryNameOfItsStyles)
{
    EXPECT_EQ(std::size(IconNameTable::kSolidRows), 106u);
    EXPECT_STREQ(IconNameTable::kSolidRows[0].name, "0");
    EXPECT_STREQ(IconNameTable::kSolidRows[105].name, "xmark");
    EXPECT_EQ(IconNameTable::instance().find("far", "eraser"), 0xF12D);
    EXPECT_EQ(IconNameTable::instance().find("fas", "eraser"), -1);
}

TEST(BitmapFace, CharactersScalesAndTheStandInForTheRest)
{
    const uint8_t* h = BitmapFace::rows('H');
    EXPECT_EQ(h[0], 0x11);
    EXPECT_EQ(h[3], 0x1F);
    EXPECT_EQ(h[7], 0);
    const uint8_t* g = BitmapFace::rows('g');
    EXPECT_NE(g[7] | g[8], 0) << "descenders reach below the baseline";
    EXPECT_EQ(BitmapFace::rows(0x20AC), BitmapFace::rows('?'));
    EXPECT_EQ(BitmapFace::rows(0x1F), BitmapFace::rows('?'));
    for (int32_t c = 0x21; c <= 0x7E; ++c) {
        int ink = 0;
        for (int r = 0; r < BitmapFace::kRows; ++r)
            ink |= BitmapFace::rows(c)[r];
        EXPECT_NE(ink, 0) << "U+" << std::hex << c << " has no drawing";
        EXPECT_EQ(ink & ~0x1F, 0) << "U+" << std::hex << c << " is wider than the cell";
    }
    const struct {
        float pixels;
        int32_t scale;
    } scales[] = {{12.0f, 1}, {24.0f, 2}, {4.0f, 1}, {0.0f, 1}, {NAN, 1}, {1.0e9f, 64}};
    for (const auto& c : scales)
        EXPECT_EQ(BitmapFace::scaleFor(c.pixels), c.scale) << c.pixels;
}

TEST(BitmapFace, FaceThatOpensNoFontDrawsLegibleTextWithIt)
{
    const FontFile file(0, "no-such-folder/", false);
    // Without a FreeType library the face opens nothing, as on a machine without any font.
    FontFace plain(nullptr);
    plain.setSize(file, 9.0f, 1.0f, 96.0f, 1.0f);
    EXPECT_EQ(plain.bitmapScale(), 0) << "off unless asked for without a library";
    EXPECT_EQ(plain.glyph('H')->advance(), 0);

    const struct {
        float points;
        int32_t scale;
    } sizes[] = {{9.0f, 1}, {18.0f, 2}};
    for (const auto& c : sizes) {
        FontFace face(nullptr);
        face.allowBitmapFace(true);
        face.setSize(file, c.points, 1.0f, 96.0f, 1.0f);
        ASSERT_EQ(face.bitmapScale(), c.scale) << c.points;
        EXPECT_EQ(face.glyph('H')->advance(), 6 * c.scale);
        EXPECT_EQ(face.ascender(), 8 * c.scale);
        EXPECT_EQ(face.descender(), -2 * c.scale);
        EXPECT_GE(face.lineAdvance(), face.ascender() - face.descender());

        // "HI" draws the capitals' 17 and 11 pixels, each grown to scale x scale, inside the line.
        TextLayout word(&face, cps("HI"));
        ImageSurface surface;
        ASSERT_TRUE(surface.resize(Size {64, 48}));
        word.drawAt(surface, Point {2, 2}, 0xFFFFFFFF);
        int lit = 0;
        int lowest = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                if (surface.pixels()[y * 64 + x] != 0) {
                    ++lit;
                    lowest = y;
                }
        EXPECT_EQ(lit, (17 + 11) * c.scale * c.scale) << c.points;
        EXPECT_LT(lowest, 2 + face.lineHeight()) << c.points;
    }
}
