#include "tests/gui/host/StateColourChain.h"
#include "FakeGuiSettings.h"
#include "TestFonts.h"

#include "gui/host/ColourTheme.h"
#include "gui/host/FontFace.h"
#include "gui/host/GlyphEntry.h"
#include "gui/host/LayoutRegion.h"
#include "gui/host/NumberLabelCache.h"
#include "gui/host/RegionSet.h"
#include "gui/host/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct RecordingMember : RegionMember {
    std::string log;
    bool onSizeChanged() override
    {
        log += "S";
        return false;
    }
    void refresh(bool frame) override { log += frame ? "F" : "f"; }
    bool requestLayout() override
    {
        log += "L";
        return false;
    }
    void layoutParamChanged() override { log += "P"; }
    void propagateLayoutChange() override { log += "H"; }
};

struct StyleRecorder : StyleMember {
    std::string log;
    void updateFillColour(bool, bool zeroCrossing) override { log += zeroCrossing ? "Z" : "f"; }
    void updateContentColour(bool, bool zeroCrossing) override { log += zeroCrossing ? "Y" : "c"; }
    void colourChanged(bool) override { log += "t"; }
};

// A region set over the test font folder (DejaVu Sans for the regular face).
class RegionSetFixture : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TestFontFolder::available())
            GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed; run scripts/install-deps.sh";
        for (uint32_t i = 0; i < 7; ++i) {
            files[i] = std::make_unique<FontFile>(i, folder.path());
            filePointers[i] = files[i].get();
        }
        set = std::make_unique<RegionSet>(filePointers);
    }
    TestFontFolder folder;
    std::unique_ptr<FontFile> files[7];
    const FontFile* filePointers[7] {};
    std::unique_ptr<RegionSet> set;
};

} // namespace

TEST(LayoutRegions, NewRegionAndSetterNotifications)
{
    LayoutRegion r;
    EXPECT_EQ(r.size(), (Size {0, 0}));
    EXPECT_EQ(r.sizeHint(), (Size {-1000, -1000}));
    EXPECT_FALSE(r.sizeSet() || r.paddingSet() || r.marginsSet() || r.sizeHintSet() || r.spacingSet()
                 || r.layoutParamSet());

    RecordingMember a, b;
    r.addWidget(&a);
    r.addWidget(&b);
    r.setSize(Size {10, 20});
    r.setSizeComponent(1, 40);
    EXPECT_EQ(r.size(), (Size {10, 40}));
    r.setMargins(Insets {1, 0, 0, 0});
    r.setMargins(Insets {2, 0, 0, 0});
    r.setPaddingComponent(1, 0, 3);
    r.setSizeHintComponent(0, 5);
    r.setUniformSpacing(4);
    r.setLayoutParam(9);
    r.setLayoutParam(9); // unchanged: flag only
    EXPECT_EQ(a.log, "SSFffHLP");
    EXPECT_EQ(b.log, a.log);

    LayoutRegion same;
    RecordingMember quiet;
    same.addWidget(&quiet);
    same.setUniformSpacing(0);
    EXPECT_TRUE(same.spacingSet());
    EXPECT_EQ(quiet.log, "");

    r.removeWidget(&quiet); // not a member
    RecordingMember c;
    r.addWidget(&c);
    r.removeWidget(&b);
    ASSERT_EQ(r.members().size(), 2u);
    EXPECT_EQ(r.members()[0], &a);
    EXPECT_EQ(r.members()[1], &c);
}

// A member that writes its number into a shared list whenever its region tells it something.
struct CountedMember : RegionMember {
    int number = 0;
    std::vector<int>* told = nullptr;
    bool onSizeChanged() override { return false; }
    void refresh(bool) override {}
    bool requestLayout() override
    {
        told->push_back(number);
        return false;
    }
    void layoutParamChanged() override {}
    void propagateLayoutChange() override {}
};

// Members leave a region in any order, a big screen's tens of thousands among them: those left
// keep the order they joined in, and are told in it.
TEST(LayoutRegions, MembersLeaveInAnyOrderAndTheOthersKeepTheirOrder)
{
    constexpr int kCount = 300;
    std::vector<int> told;
    std::vector<CountedMember> members(kCount);
    for (int i = 0; i < kCount; ++i) {
        members[static_cast<size_t>(i)].number = i;
        members[static_cast<size_t>(i)].told = &told;
    }
    std::vector<int> front(kCount), back(kCount), odd, shuffled(kCount);
    for (int i = 0; i < kCount; ++i)
        front[static_cast<size_t>(i)] = back[static_cast<size_t>(kCount - 1 - i)] = shuffled[static_cast<size_t>(i)] = i;
    for (int i = 0; i < kCount; ++i)
        odd.push_back(i % 2 == 1 ? i : -1);
    odd.erase(std::remove(odd.begin(), odd.end(), -1), odd.end());
    for (int i = 0; i < kCount; i += 2)
        odd.push_back(i);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(68));
    const struct {
        const char* name;
        const std::vector<int>* order;
    } cases[] = {{"first first", &front}, {"last first", &back}, {"odd, then even", &odd}, {"shuffled", &shuffled}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRegion region;
        for (CountedMember& m : members)
            region.addWidget(&m);
        std::vector<int> left = front;
        int spacing = 0;
        for (size_t step = 0; step < c.order->size(); ++step) {
            const int gone = (*c.order)[step];
            region.removeWidget(&members[static_cast<size_t>(gone)]);
            left.erase(std::find(left.begin(), left.end(), gone));
            if (step % 37 != 0 && step + 1 != c.order->size())
                continue;
            told.clear();
            region.setUniformSpacing(++spacing);
            ASSERT_EQ(told, left) << "after " << step + 1 << " left";
            ASSERT_EQ(region.members().size(), left.size());
        }
        EXPECT_TRUE(region.members().empty());
        // Emptied, it takes members again.
        region.addWidget(&members[5]);
        region.addWidget(&members[3]);
        told.clear();
        region.setUniformSpacing(100);
        EXPECT_EQ(told, (std::vector<int> {5, 3}));
        region.removeWidget(&members[5]);
        region.removeWidget(&members[3]);
    }
}

// A member that joins twice stands twice and leaves its first place first; one in more regions
// than it keeps places for is still found in each; one whose region went first joins others.
TEST(LayoutRegions, AMemberTwiceOrInManyRegionsLeavesItsFirstPlace)
{
    std::vector<int> told;
    CountedMember a, b, c;
    a.number = 1;
    b.number = 2;
    c.number = 3;
    for (CountedMember* m : {&a, &b, &c})
        m->told = &told;
    LayoutRegion region;
    region.addWidget(&a);
    region.addWidget(&b);
    region.addWidget(&a);
    region.addWidget(&c);
    region.removeWidget(&a);
    region.setUniformSpacing(1);
    EXPECT_EQ(told, (std::vector<int> {2, 1, 3}));
    region.removeWidget(&a);
    region.removeWidget(&a); // no member any more
    told.clear();
    region.setUniformSpacing(2);
    EXPECT_EQ(told, (std::vector<int> {2, 3}));

    std::vector<std::unique_ptr<LayoutRegion>> regions;
    for (int i = 0; i < 5; ++i) {
        regions.push_back(std::make_unique<LayoutRegion>());
        regions.back()->addWidget(&b);
        regions.back()->addWidget(&c);
    }
    regions[3]->removeWidget(&b);
    regions[0]->removeWidget(&b);
    for (size_t i = 0; i < regions.size(); ++i) {
        told.clear();
        regions[i]->setUniformSpacing(1);
        const std::vector<int> expected = (i == 0 || i == 3) ? std::vector<int> {3} : std::vector<int> {2, 3};
        EXPECT_EQ(told, expected) << i;
    }
    // The regions go while b and c are in them; both join and leave new ones as before.
    regions.clear();
    for (int round = 0; round < 3; ++round) {
        LayoutRegion next;
        next.addWidget(&c);
        next.addWidget(&b);
        told.clear();
        next.setUniformSpacing(1);
        EXPECT_EQ(told, (std::vector<int> {3, 2}));
        next.removeWidget(&c);
        told.clear();
        next.setUniformSpacing(2);
        EXPECT_EQ(told, (std::vector<int> {2}));
        next.removeWidget(&b);
    }
    region.removeWidget(&b);
    region.removeWidget(&c);
}

TEST(LayoutRegions, MergeCopiesOnlySetGroupsAndLaterSourcesWin)
{
    LayoutRegion empty, b, c, target;
    RecordingMember m;
    target.addWidget(&m);
    target.mergeFrom(empty);
    EXPECT_EQ(m.log, "");
    b.setPadding(Insets::uniform(3));
    b.setUniformSpacing(2);
    c.setUniformSpacing(7);
    c.setSize(Size {0, 0}); // set to its current value: still copied
    target.mergeFrom(b).mergeFrom(c);
    EXPECT_EQ(target.padding(), Insets::uniform(3));
    EXPECT_EQ(target.spacing(), (Size {7, 7}));
    EXPECT_TRUE(target.sizeSet());
    EXPECT_EQ(target.insets().left, 3);
}

TEST_F(RegionSetFixture, DefaultMeasuresAndHigherDpi)
{
    const RegionSet::Measures& m = set->measures();
    EXPECT_FLOAT_EQ(m.scale, 1.0f);
    EXPECT_EQ(m.gap, 7);
    EXPECT_EQ(m.u1, 1);
    EXPECT_EQ(m.u2, 2);
    EXPECT_EQ(m.u5, 5);
    EXPECT_EQ(m.u7, 7);
    EXPECT_EQ(m.wide, 200);
    EXPECT_EQ(m.extra, 0);
    EXPECT_EQ(m.tall, 7 + 2 * m.rowH);
    EXPECT_EQ((m.rowH & 1), (set->font(14)->lineHeight() & 1));
    EXPECT_EQ(set->region(RegionId::gapSpaced).spacing(), (Size {7, 7}));
    EXPECT_EQ(set->region(RegionId::blockGrid).layoutParam(), 3);
    EXPECT_EQ(set->region(RegionId::popupBody).size().width, 200);
    EXPECT_EQ(set->region(RegionId::popupBody).margins(), Insets::uniform(1)); // from framed
    const int32_t rowH96 = m.rowH;

    RecordingMember watcher;
    set->region(RegionId::gapSpaced).addWidget(&watcher);
    set->setDpi(96);
    EXPECT_EQ(watcher.log, "");
    set->setDpi(144);
    EXPECT_FLOAT_EQ(set->measures().scale, 1.5f);
    EXPECT_EQ(set->measures().wide, 300);
    EXPECT_EQ(set->measures().gap, 11);
    EXPECT_GT(set->measures().rowH, rowH96);
    EXPECT_EQ(set->region(RegionId::scrollBar).padding(), Insets::uniform(2)); // 11 / 4
    EXPECT_EQ(watcher.log, "L");
    set->region(RegionId::gapSpaced).removeWidget(&watcher);
}

TEST_F(RegionSetFixture, AnIconGlyphTakesTheFaceOfItsIndexInTheFaceTable)
{
    FakeGuiSettings settings;
    set->update(&settings);
    for (const int32_t index : {0, 1, 3}) {
        FontFace* face = set->font(index);
        const size_t before = face->drawableCount();
        {
            IconGlyph icon(*set, index, 'H');
            EXPECT_EQ(icon.face(), face) << index;
            EXPECT_EQ(face->drawableCount(), before + 1) << index;
            const GlyphBitmap& b = face->glyph('H')->bitmap();
            EXPECT_EQ(icon.size(), (Size {b.width, b.height})) << index;
        }
        EXPECT_EQ(face->drawableCount(), before) << index;
    }
}

TEST_F(RegionSetFixture, SettingsPassThePlausibilityTest)
{
    FakeGuiSettings s;
    s.floats[RegionSet::kZoomId] = {0.1f, 0.5f, 4.0f, 1.0f};   // below half the minimum: default
    s.floats[RegionSet::kCompactId] = {0.25f, 0.5f, 2.0f, 1.0f}; // exactly half: accepted
    s.ints[RegionSet::kBlocksPerLineId] = 6;
    set->update(&s);
    EXPECT_FLOAT_EQ(set->zoom(), 1.0f);
    EXPECT_FLOAT_EQ(set->compact(), 0.25f);
    EXPECT_EQ(set->region(RegionId::blockGrid).layoutParam(), 0);
    s.ints[RegionSet::kBlocksPerLineId] = 5;
    set->update(&s);
    EXPECT_EQ(set->region(RegionId::blockGrid).layoutParam(), 5);

    RecordingMember watcher;
    for (int i = 0; i < RegionSet::kRegionCount; ++i)
        set->region(static_cast<RegionId>(i)).addWidget(&watcher);
    set->update(&s);
    EXPECT_EQ(watcher.log, ""); // same settings: no region tells anyone
    for (int i = 0; i < RegionSet::kRegionCount; ++i)
        set->region(static_cast<RegionId>(i)).removeWidget(&watcher);
}

TEST_F(RegionSetFixture, NumberLabelsAreMadeOncePerValueAndKind)
{
    NumberLabelCache& cache = set->numberLabels();
    auto text = [](TextLayout* l) {
        std::string s;
        for (const PlacedGlyph& g : l->glyphs())
            s += static_cast<char>(g.codePoint);
        return s;
    };
    TextLayout* percent = cache.get(50, 2);
    EXPECT_EQ(text(percent), "50%");
    EXPECT_EQ(text(cache.get(50, 0)), "50");
    EXPECT_NE(cache.get(50, 0), percent);
    EXPECT_EQ(cache.get(50, 2), percent);
    EXPECT_EQ(text(cache.get(-3, 1)), "-3");
    EXPECT_EQ(text(cache.get(0, 2)), "0%");
    EXPECT_EQ(cache.get(7, 0), cache.get(7, 3));
    EXPECT_EQ(text(cache.get(INT32_MIN, 0)), "-2147483648");
    EXPECT_EQ(cache.layoutCount(), 6u);
}

TEST(ColourThemes, LightnessThreshold)
{
    struct Case {
        uint32_t colour;
        bool light;
    } cases[] = {{0xFF757575, false}, {0xFF767676, true}, {0xFFFF0000, true}, {0x0000FF00, true},
                 {0xFF0000FF, false}, {0xFF000000, false}, {0x00FFFFFF, true}};
    for (const Case& c : cases)
        EXPECT_EQ(isLightColour(c.colour), c.light) << std::hex << c.colour;
}

TEST(ColourThemes, RecordKeepsColoursAndTableBetweenTheStyleRuns)
{
    ColourTheme theme;
    const auto at = [](const void* p) { return reinterpret_cast<uintptr_t>(p); };
    // Styles 0 .. 4, the six colour members, styles 5 .. 10, the colour table, styles 11 .. 141.
    EXPECT_LT(at(&theme.style(4)), at(&theme.mainDark));
    EXPECT_LT(at(&theme.blockFade), at(&theme.style(5)));
    EXPECT_LT(at(&theme.style(10)), at(&theme.colourTable));
    EXPECT_LT(at(&theme.colourTable), at(&theme.style(11)));
    EXPECT_LT(at(&theme.style(11)), at(&theme.style(141)));
}

TEST(ColourThemes, StyleSettersAndMerge)
{
    WidgetStyle style;
    StyleRecorder r;
    style.addWidget(&r);
    struct Alpha {
        float x;
        uint8_t byte;
    } alphas[] = {{0.5f, 127}, {0.8f, 204}, {0.2f, 51}, {-1.0f, 0}, {2.0f, 255}};
    for (const Alpha& a : alphas) {
        style.setAlpha(a.x);
        EXPECT_EQ(style.fillAlpha(), a.byte);
    }
    EXPECT_EQ(r.log, "fffZZ"); // to 0 and from 0 are zero crossings
    style.setAlpha(1.0f);
    EXPECT_EQ(r.log, "fffZZ"); // unchanged: nobody told
    style.setColour(0xFF112233, 0, 0, false);
    EXPECT_TRUE(chainOf(style.fill()).empty());
    style.setColour(0xFF000001, 8, 0, false);
    style.setColour(0xFF000002, 8, 0, false);
    ASSERT_EQ(chainOf(style.fill()).size(), 1u);
    EXPECT_EQ(chainOf(style.fill())[0]->colour, 0xFF000002u);

    WidgetStyle noBase, transparent;
    transparent.setAlpha(0.0f);
    style.mergeFrom(noBase);
    EXPECT_EQ(style.fill().base(), 0xFF112233u);
    EXPECT_EQ(style.fillAlpha(), 255);
    style.mergeFrom(transparent);
    EXPECT_EQ(style.fillAlpha(), 0);
    style.removeWidget(&r);
    style.removeWidget(&r);
    EXPECT_TRUE(style.members().empty());
}

TEST(ColourThemes, InitialColoursGiveLightInkOnDarkPanel)
{
    ColourTheme theme;
    const ColourTheme::Terms& t = theme.terms();
    EXPECT_EQ(t.blockFaded >> 24, 38u);
    EXPECT_EQ(t.panel, 0xFF262626u);
    EXPECT_FALSE(t.panelLight);
    EXPECT_FALSE(t.darkLight);
    EXPECT_EQ(theme.style(23).text().base(), 0xFFFFFFFFu);
    ASSERT_FALSE(chainOf(theme.style(23).text()).empty());
    EXPECT_EQ(theme.style(23).text().resolve(2, 0), 0x33FFFFFFu);
    EXPECT_EQ(theme.style(28).text().base(), 0xFFFFFFFFu);
    ASSERT_EQ(chainOf(theme.style(19).fill()).size(), 1u);
    EXPECT_EQ(chainOf(theme.style(19).fill())[0]->colour, 0x33FFFFFFu);
    EXPECT_TRUE(chainOf(theme.style(19).fill())[0]->blend);
    // Entry 131 keeps its initial state.
    EXPECT_EQ(theme.style(131).fillAlpha(), 255);
    EXPECT_EQ(theme.style(131).fill().base(), 0u);
    EXPECT_TRUE(chainOf(theme.style(131).text()).empty());
    EXPECT_EQ(theme.colour(5), theme.colour(9));
    for (int i : {10, 16, 20})
        EXPECT_EQ(theme.colour(i), 0xFF00D2FFu);
    EXPECT_EQ(theme.colour(0), 0x4C808080u);
    EXPECT_EQ(theme.colour(27), 0xCC999999u);
    // Style 4's text shows the table's values, not the zeros it held before the first application.
    EXPECT_EQ(theme.style(4).text().base(), 0x7FFFFFFFu);
    EXPECT_EQ(theme.style(74).fillAlpha(), 204);
}

TEST(ColourThemes, SettingsChangeInkAndComplement)
{
    ColourTheme theme;
    FakeGuiSettings s;
    s.ints[8586] = 0xFFFFFF; // white background
    s.floats[8588] = {0.0f, 0.0f, 1.0f, 0.15f};
    theme.applySettings(&s);
    EXPECT_EQ(theme.terms().panel, 0xFFFFFFFFu);
    EXPECT_EQ(theme.style(23).text().base(), 0xFF000000u);
    EXPECT_EQ(theme.style(23).text().resolve(2, 0), 0x33000000u);
    EXPECT_EQ(chainOf(theme.style(19).fill())[0]->colour, 0x33000000u);

    s.ints[8586] = 0x123456;
    theme.applySettings(&s);
    EXPECT_EQ(theme.style(44).content().base(), 0xFFEDCBA9u);
    EXPECT_EQ(theme.style(44).text().base(), 0xFFEDCBA9u);

    s.floats[8588] = {1.5f, 0.0f, 1.0f, 0.15f};
    s.ints[8587] = 0x00FF00;
    theme.applySettings(&s);
    EXPECT_EQ(theme.terms().panel, 0xFF00FF00u);

    // Entry 65: text ink(panel), fill red with the inactive rule blockFaded, entry 22 over it,
    // content red.
    EXPECT_EQ(theme.style(65).content().base(), 0xFFFF0000u);
    EXPECT_EQ(theme.style(65).fill().base(), 0xFFFF0000u);
    EXPECT_EQ(theme.style(65).fill().resolve(2, 0), theme.terms().blockFaded);
}

TEST(ColourThemes, LightDependentEntriesFollowTheApplicationsStoredDecisions)
{
    struct Case {
        uint32_t dark, background, block;
        float fade;
        bool panelLight, backgroundLight, darkShadeLight;
    };
    const Case cases[] = {
        {0x821E82, 0x000000, 0xFFFFFF, 0.15f, false, false, false},
        {0xFFFFFF, 0x000000, 0xFFFFFF, 1.0f, true, false, true},
        {0x000000, 0xFFFFFF, 0x000000, 1.0f, false, true, false},
        {0x000000, 0xFFFFFF, 0x000000, 0.0f, true, true, false},
    };
    for (const Case& c : cases) {
        ColourTheme theme;
        FakeGuiSettings s;
        s.ints[8583] = c.dark;
        s.ints[8586] = c.background;
        s.ints[8587] = c.block;
        s.floats[8588] = {c.fade, 0.0f, 1.0f, 0.15f};
        theme.applySettings(&s);
        EXPECT_EQ(theme.lightDecision(ThemeTerm::Panel), c.panelLight);
        EXPECT_EQ(theme.lightDecision(ThemeTerm::Background), c.backgroundLight);
        EXPECT_EQ(theme.lightDecision(ThemeTerm::Dark), isLightColour(theme.terms().dark));
        EXPECT_EQ(theme.lightDecision(ThemeTerm::DarkShade), c.darkShadeLight);
        // Entries 19, 20, 21 take entry 18 (dark hover) on light colours and 17 (light hover) else.
        const bool light[3] = {c.panelLight, c.backgroundLight, c.darkShadeLight};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(chainOf(theme.style(19 + i).fill())[0]->colour, light[i] ? 0x33000000u : 0x33FFFFFFu)
                << "entry " << 19 + i << " dark " << std::hex << c.dark;
    }
    ColourTheme theme;
    for (ThemeTerm t : {ThemeTerm::Fixed, ThemeTerm::Light, ThemeTerm::Accent, ThemeTerm::PanelShade,
             ThemeTerm::InkPanel})
        EXPECT_FALSE(theme.lightDecision(t).has_value());
    // Every light-dependent step names a term whose decision the application stored.
    for (size_t i = 0; i < ColourTheme::kProgramSize; ++i) {
        if (ColourTheme::kProgram[i].op == ThemeOp::InheritIfLight) {
            EXPECT_TRUE(theme.lightDecision(ColourTheme::kProgram[i].term).has_value()) << "step " << i;
        }
    }
}

TEST(ColourThemes, ProgramTranscription)
{
    EXPECT_EQ(ColourTheme::kProgramSize, 346u);
    // Every inherit names an earlier entry; no step targets 131 or entries 0 .. 4.
    for (size_t i = 0; i < ColourTheme::kProgramSize; ++i) {
        const ThemeStep& s = ColourTheme::kProgram[i];
        EXPECT_GE(s.entry, 5);
        EXPECT_NE(s.entry, 131);
        if (s.op == ThemeOp::Inherit || s.op == ThemeOp::InheritIfLight) {
            EXPECT_LT(s.source, s.entry);
        }
        if (i > 0) {
            EXPECT_LE(ColourTheme::kProgram[i - 1].entry, s.entry);
        }
    }
    const ThemeStep& last = ColourTheme::kProgram[ColourTheme::kProgramSize - 1];
    EXPECT_EQ(last.entry, 141);
    EXPECT_EQ(last.term, ThemeTerm::Panel);
}
