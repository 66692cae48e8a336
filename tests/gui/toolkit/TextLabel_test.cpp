// Text labels: how a text is cut into words and character runs, what each presentation mode
// reports to the layout, the text-change rules (same text, line feeds, the decode limit), and
// the hint that shows a cut text whole.

#include "ScreenFixture.h"
#include "ScreenInput.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/HintLabel.h"
#include "gui/toolkit/TextLabel.h"
#include "gui/toolkit/TopBar.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<int32_t> codes(const std::string& ascii)
{
    return std::vector<int32_t>(ascii.begin(), ascii.end());
}

std::string ranges(const std::vector<CharRange>& list)
{
    std::string out;
    for (const CharRange& r : list)
        out += (out.empty() ? "" : " ") + std::to_string(r.start) + "-" + std::to_string(r.end);
    return out;
}

std::string shownText(const TextLayout& layout)
{
    std::string out;
    for (const PlacedGlyph& g : layout.glyphs())
        out += static_cast<char>(g.codePoint);
    return out;
}

class TextLabelTest : public testing::Test {
protected:
    std::unique_ptr<TextLabel> make(const std::string& text, int32_t mode, bool hideWhenEmpty = false,
                                    int32_t minimumCharacters = 0, int32_t glyphCapacity = -1)
    {
        return std::make_unique<TextLabel>(context_, kFace, codes(text), mode, hideWhenEmpty, minimumCharacters,
                                           glyphCapacity);
    }
    // Puts the label in a shown root box of the size and lays it out.
    void place(TextLabel& label, Size size)
    {
        root_.addChild(&label);
        root_.setForcedShown(true);
        root_.resize(size, false);
    }
    void TearDown() override { root_.removeAllChildren(); }

    static constexpr int32_t kFace = 2;
    RegionSet regions_;
    ColourTheme theme_;
    GuiContext context_ {&regions_, &theme_, nullptr};
    BoxContainer root_ {1};
};

} // namespace

TEST_F(TextLabelTest, WordsAndRunsFollowTheBreakRules)
{
    struct Case {
        const char* text;
        const char* words;
        const char* runs;
    };
    const Case cases[] = {
        {"", "", "0-0"},
        {"a-b c", "0-2 2-3 4-5", "0-1 1-2 2-3 4-5"},
        {"a\nb", "0-2 2-3", "0-1 1-2 2-3"},
        {"  ab  cd ", "2-4 6-8", "2-4 6-8 8-9"},
        {"x- y", "0-2 3-4", "0-1 1-2 3-4"},
        {" \n", "", "1-2"},
        {"a--b", "0-3 3-4", "0-1 1-3 3-4"},
        {"ab\tcd", "0-2 3-5", "0-2 3-5"},
        {"a\n\nb", "0-2 3-4", "0-1 1-2 2-3 3-4"},
    };
    for (const Case& c : cases) {
        auto label = make(c.text, LABEL_WRAPPED);
        ASSERT_NE(label->wordBreaks(), nullptr);
        EXPECT_EQ(ranges(label->wordBreaks()->words), c.words) << '"' << c.text << '"';
        EXPECT_EQ(ranges(label->wordBreaks()->runs), c.runs) << '"' << c.text << '"';
    }
}

TEST_F(TextLabelTest, WordAnalysisExistsOnlyInTheModesThatUseIt)
{
    for (int32_t mode : {LABEL_PLAIN, LABEL_WRAPPED, LABEL_CLIPPED, LABEL_ELIDED, LABEL_ELIDED_COMPACT}) {
        auto label = make("one two", mode);
        const bool expected = mode == LABEL_WRAPPED || mode == LABEL_CLIPPED;
        EXPECT_EQ(label->wordBreaks() != nullptr, expected) << "mode " << mode;
    }
}

TEST_F(TextLabelTest, EmptyTextIsOneLineHighAndHidesOnlyWhenAsked)
{
    auto plain = make("", LABEL_PLAIN);
    EXPECT_EQ(plain->naturalSize().width, 0);
    EXPECT_GT(plain->naturalSize().height, 0);
    auto line = make("x", LABEL_PLAIN);
    EXPECT_EQ(plain->naturalSize().height, line->naturalSize().height);
    EXPECT_FALSE(plain->isInvisible());

    auto hiding = make("", LABEL_PLAIN, true);
    EXPECT_TRUE(hiding->hidden());
    EXPECT_TRUE(hiding->isInvisible());
    EXPECT_TRUE(hiding->setText("shown"));
    EXPECT_FALSE(hiding->isInvisible());
    EXPECT_TRUE(hiding->setText(""));
    EXPECT_TRUE(hiding->isInvisible());
}

TEST_F(TextLabelTest, SetTextAnswersWhetherTheTextChanged)
{
    auto label = make("level", LABEL_PLAIN);
    EXPECT_FALSE(label->setText("level"));
    EXPECT_TRUE(label->setText("level 2"));
    EXPECT_EQ(label->text(), "level 2");

    EXPECT_TRUE(label->setText("a\nb", true));
    EXPECT_EQ(label->codePoints(), codes("a b")) << "a line feed shows as a space when asked";
    EXPECT_TRUE(label->setText("a\nb", false));
    EXPECT_EQ(label->codePoints(), codes("a\nb"));

    EXPECT_TRUE(label->setText("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(label->codePoints(), (std::vector<int32_t> {0xE9, 't', 0xE9}));
}

TEST_F(TextLabelTest, OnlyTheFirst8192BytesAreDecoded)
{
    auto label = make("", LABEL_PLAIN);
    EXPECT_TRUE(label->setText(std::string(9000, 'a')));
    EXPECT_EQ(label->codePoints().size(), 8192u);
}

TEST_F(TextLabelTest, GlyphReservationCoversTheTextItsBreaksAndTheEllipsis)
{
    struct Case {
        int32_t mode;
        int32_t minimumCharacters;
        std::string text;
        int32_t reserved;
    };
    const Case cases[] = {
        {LABEL_PLAIN, 0, "abcd", 4},
        {LABEL_WRAPPED, 0, "ab cd ef", 10},       // eight characters and room for two line breaks
        {LABEL_ELIDED, 10, std::string(30, 'x'), 32},
        {LABEL_ELIDED, 40, std::string(30, 'x'), 30}, // never cut: no ellipsis needed
        {LABEL_ELIDED_COMPACT, 3, "abcdef", 8},
    };
    for (const Case& c : cases) {
        auto label = make(c.text, c.mode, false, c.minimumCharacters, -1);
        EXPECT_EQ(label->glyphCapacity(), c.reserved) << "mode " << c.mode << " \"" << c.text << '"';
        EXPECT_GE(label->reservedGlyphs(), c.reserved);
    }
    auto fixed = make("ab", LABEL_PLAIN, false, 0, 64);
    EXPECT_EQ(fixed->reservedGlyphs(), 64) << "a larger capacity is kept";
    EXPECT_FALSE(fixed->setGlyphCapacity(64));
    EXPECT_TRUE(fixed->setGlyphCapacity(80));
    EXPECT_EQ(fixed->reservedGlyphs(), 80);
}

TEST_F(TextLabelTest, ModesReportTheirMinimumAndPreferredSizes)
{
    const std::string text(30, 'm');
    auto plain = make(text, LABEL_PLAIN, false, 10);
    auto clipped = make(text, LABEL_CLIPPED, false, 10);
    auto elided = make(text, LABEL_ELIDED, false, 10);
    auto compact = make(text, LABEL_ELIDED_COMPACT, false, 10);
    auto ten = make(std::string(10, 'm'), LABEL_PLAIN);
    auto tenDots = make(std::string(10, 'm') + "...", LABEL_PLAIN);
    for (TextLabel* l : {plain.get(), clipped.get(), elided.get(), compact.get()})
        l->arrangeChildren();
    const Size natural = plain->naturalSize();

    EXPECT_EQ(plain->minimumSize(), natural);
    EXPECT_EQ(plain->preferredSize(), natural);
    EXPECT_EQ(clipped->minimumSize(), ten->naturalSize()) << "the first minimumCharacters characters";
    EXPECT_EQ(clipped->preferredSize(), natural);
    EXPECT_EQ(elided->minimumSize(), tenDots->naturalSize()) << "the kept characters and the ellipsis";
    EXPECT_EQ(elided->preferredSize(), natural) << "a mode 3 label asks for its full size";
    EXPECT_EQ(compact->minimumSize(), tenDots->naturalSize());
    EXPECT_EQ(compact->preferredSize(), tenDots->naturalSize()) << "a mode 4 label asks for its elided size";
    EXPECT_EQ(compact->maximumSize(), natural);
}

TEST_F(TextLabelTest, ElidedLabelKeepsItsMinimumCharactersThenTheEllipsis)
{
    auto label = make(std::string(30, 'w'), LABEL_ELIDED, false, 10);
    label->setSizePolicy(3, 3);
    auto ten = make(std::string(10, 'w') + "...", LABEL_PLAIN);
    // Narrower than the full text but wider than the kept characters: some more fit.
    place(*label, Size {ten->naturalSize().width * 2, label->naturalSize().height});
    const std::string shown = shownText(label->layout());
    ASSERT_GE(shown.size(), 13u) << shown;
    EXPECT_LT(shown.size(), 33u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_EQ(shown.substr(0, shown.size() - 3), std::string(shown.size() - 3, 'w'));
}

TEST_F(TextLabelTest, WrappedLabelGrowsInHeightWhenNarrowed)
{
    auto label = make("alpha beta gamma delta", LABEL_WRAPPED);
    label->setSizePolicy(3, 3);
    const Size natural = label->naturalSize();
    auto widest = make("gamma", LABEL_PLAIN);
    EXPECT_EQ(label->wordBreaks()->widestWord, widest->naturalSize().width);
    place(*label, Size {widest->naturalSize().width + 2, natural.height * 8});
    EXPECT_EQ(label->minimumSize().width, widest->naturalSize().width);
    EXPECT_GE(label->preferredSize().height, natural.height * 3) << "four words in a column of one word";
    int32_t lines = 0;
    int32_t lastTop = -1;
    for (const PlacedGlyph& g : label->layout().glyphs())
        if (g.lineTop != lastTop) {
            ++lines;
            lastTop = g.lineTop;
        }
    EXPECT_GE(lines, 4);
}

TEST_F(TextLabelTest, AWrappedLabelWrapsIntoItsCurrentSizeNotAnOfferStoredBeforeIt)
{
    // The wrapped height is measured against the size the label has: with none yet (0 x 0) the
    // text stands on one line, and a size offered but not yet taken changes nothing.
    auto label = make("alpha beta gamma delta", LABEL_WRAPPED);
    const Size natural = label->naturalSize();
    auto widest = make("gamma", LABEL_PLAIN);
    const Size narrow {widest->naturalSize().width + 2, natural.height * 8};
    ASSERT_TRUE(label->setPreferredSize(narrow, false));
    label->arrangeChildren();
    EXPECT_EQ(label->preferredSize().height, natural.height) << "no size yet: one line";
    place(*label, Size {natural.width * 2, natural.height * 8});
    const int32_t wide = label->preferredSize().height;
    EXPECT_EQ(wide, natural.height);
    label->setPreferredSize(narrow, false);
    label->arrangeChildren();
    EXPECT_EQ(label->preferredSize().height, wide) << "the offer is not the size";
}

TEST_F(TextLabelTest, TheLayoutIsTheWidgetsDrawableAndDrawsInTheWidgetsContentColour)
{
    auto label = make("alpha", LABEL_PLAIN);
    const Widget& widget = *label;
    EXPECT_EQ(widget.drawable(), static_cast<const Drawable*>(&label->layout()));
    EXPECT_EQ(widget.drawableSize(), label->layout().size());
    EXPECT_EQ(widget.contentColour(), label->textColour()) << "the style's text colour for the state";
}

TEST_F(TextLabelTest, WrappedRelayoutWithinItsCapacityTouchesNoHeap)
{
    auto label = make("alpha beta gamma delta", LABEL_WRAPPED);
    label->setSizePolicy(3, 3);
    auto widest = make("gamma", LABEL_PLAIN);
    place(*label, Size {widest->naturalSize().width + 2, label->naturalSize().height * 8});
    ASSERT_GT(label->layout().size().height, label->naturalSize().height) << "the text is wrapped";

    HeapCallCounter counter;
    label->refreshText();     // analysis, reservation, measuring and a placing wrapped pass
    label->arrangeChildren(); // the size hints: a measuring wrapped pass
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
}

namespace {

// A root that counts as shown, as the screen does, so that what it holds is laid out and drawn.
class ShownLabelRoot : public BoxContainer {
public:
    ShownLabelRoot() : BoxContainer(1) { effectivelyHidden_ = false; }
    bool isEffectivelyHidden() const override { return hidden_; }
};

} // namespace

// A label draws its text whatever its look's fill: the meters' text look, laid over their bar,
// has none (drawn only where a look fills, such a label once covered nothing and never showed).
TEST_F(TextLabelTest, ALabelIsDrawnWhetherOrNotItsLookFills)
{
    const struct {
        const char* look;
        int style;
    } looks[] = {{"the meter text look (no fill)", 7}, {"the panel text look", GuiContext::kPanelTextStyle}};
    for (const auto& l : looks) {
        SCOPED_TRACE(l.look);
        auto label = make("Thread 1", LABEL_ELIDED);
        label->setStyle(context_.style(l.style));
        label->setSizePolicy(3, 3);
        const Size size {label->naturalSize().width + 10, label->naturalSize().height};
        ShownLabelRoot root;
        root.addChild(label.get());
        root.setForcedShown(true);
        root.resize(size, false);
        root.refreshCoveredAreas();
        ASSERT_FALSE(label->outerRect().empty());
        EXPECT_EQ(label->paintedRect(), label->outerRect()) << "the label covers less than its box";

        ImageSurface surface;
        surface.resize(size);
        surface.setClip(Rect {0, size.width, 0, size.height});
        surface.fillClip(0xFF000000u);
        root.drawAt(surface, root.outerRect(), 3, true);
        const std::vector<uint32_t> pixels(surface.pixels(), surface.pixels() + size.width * size.height);
        EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFFFFFFu) != 0; }), 0)
            << "no letter of the text was drawn";
        root.removeAllChildren();
    }
}

namespace {

class TextLabelHintTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        screen_ = loadBuiltInScreen();
        ASSERT_NE(screen_, nullptr);
    }
    void TearDown() override
    {
        screen_.reset();
        ScreenFixture::TearDown();
    }
    std::unique_ptr<Screen> screen_;
};

} // namespace

TEST_F(TextLabelHintTest, ResizingUnderARestingPointerRechecksTheHint)
{
    constexpr Size kWindow {1280, 720};
    TextLabel label(screen_->creationContext(), 2, std::vector<int32_t>(20, 'w'), LABEL_ELIDED, false, 3, -1);
    label.setSizePolicy(0, 3);
    screen_->topBar()->addChild(&label);
    drawFrame(*screen_, kWindow);
    ScreenInput input(*screen_);
    HintLabel& hint = *screen_->hintLabel();
    const Rect whole = label.outerRect();
    const int32_t middle = (whole.top + whole.bottom) / 2;

    // Narrowed to 48 px, then given its whole width again, with the pointer resting on the label
    // throughout: the bar's layout keeps the label's right edge in place (and moves the label);
    // a resize by its parent alone keeps its left edge (the label does not move).
    struct Sequence {
        const char* how;
        bool byTheBar;
        Point pointer;
    };
    const Sequence sequences[] = {
        {"the bar lays it out", true, Point {whole.right - 4, middle}},
        {"its parent resizes it", false, Point {whole.left + 4, middle}},
    };
    for (const Sequence& q : sequences) {
        input.moveTo(q.pointer);
        ASSERT_TRUE(hint.forcedHidden()) << q.how << ": a label shown whole shows no hint";
        for (const bool narrow : {true, false}) {
            if (q.byTheBar) {
                label.setFixedSize(Size {narrow ? 48 : Widget::kUnset, Widget::kUnset});
                drawFrame(*screen_, kWindow);
            } else {
                label.resize(Size {narrow ? 48 : whole.width(), whole.height()}, false);
            }
            const char* step = narrow ? "narrowed" : "widened again";
            EXPECT_EQ(hint.owner(), &label) << q.how << ", " << step;
            EXPECT_EQ(!hint.forcedHidden(), narrow) << q.how << ", " << step << " (no pointer move)";
        }
    }
    screen_->topBar()->removeChild(&label);
}

namespace {

// A label whose active range a test can name, as a text entry does while the user extends it.
class SelectableLabel : public TextLabel {
public:
    using TextLabel::TextLabel;
    void setActive(int32_t index) { activeSelection_ = index; }
};

} // namespace

TEST_F(TextLabelTest, AddedRangesMergeWhenTheyOverlapOrTouchExceptTheActiveOne)
{
    struct Case {
        std::vector<CharRange> start;
        int32_t active;
        CharRange added;
        const char* ranges;
        int32_t activeAfter;
    };
    const Case cases[] = {
        {{{0, 2}}, -1, {2, 5}, "0-5", -1},
        {{{0, 5}}, -1, {6, 8}, "0-5 6-8", -1},
        {{{0, 5}}, 0, {3, 8}, "0-5 3-8", 0},
        {{{0, 1}, {5, 6}, {2, 3}}, -1, {1, 2}, "0-3 5-6", -1},
        // A range merged away before the active one moves the active index down with it.
        {{{0, 2}, {5, 6}, {10, 12}}, 2, {2, 5}, "0-6 10-12", 1},
    };
    for (const Case& c : cases) {
        SelectableLabel label(context_, kFace, codes("abcdefghijklmnopqrstuvwxyz"), LABEL_PLAIN, false, 0, -1);
        for (const CharRange& r : c.start)
            label.addSelectionRange(r);
        label.setActive(c.active);
        label.addSelectionRange(c.added);
        EXPECT_EQ(ranges(label.selections()), c.ranges) << c.added.start << "-" << c.added.end;
        EXPECT_EQ(label.activeSelection(), c.activeAfter) << c.added.start << "-" << c.added.end;
    }
}

TEST_F(TextLabelTest, CollapsingKeepsOnlyTheActiveRangeOrDropsThemAll)
{
    struct Case {
        std::vector<CharRange> start;
        int32_t active;
        const char* ranges;
        int32_t activeAfter;
    };
    const Case cases[] = {
        {{{0, 1}, {4, 6}, {8, 9}}, 1, "4-6", 0},
        {{{0, 1}, {4, 6}, {8, 9}}, -1, "", -1},
        {{{4, 6}}, 0, "4-6", 0},
        {{}, -1, "", -1},
    };
    for (const Case& c : cases) {
        SelectableLabel label(context_, kFace, codes("abcdefghij"), LABEL_PLAIN, false, 0, -1);
        for (const CharRange& r : c.start)
            label.addSelectionRange(r);
        label.setActive(c.active);
        label.collapseSelection();
        EXPECT_EQ(ranges(label.selections()), c.ranges) << c.active;
        EXPECT_EQ(label.activeSelection(), c.activeAfter) << c.active;
    }
}

TEST_F(TextLabelTest, ALabelWithARangeSizesAsAPlainLabel)
{
    auto label = make("abcdefghijklmnop", LABEL_ELIDED, false, 1);
    place(*label, Size {400, 100});
    const int32_t elided = label->labelMinimum().width;
    label->addSelectionRange(CharRange {0, 2});
    const int32_t plain = label->labelMinimum().width;
    EXPECT_GT(plain, elided) << "the first range re-measures the label as mode 0";
    label->collapseSelection();
    EXPECT_EQ(label->labelMinimum().width, elided) << "dropping the last range re-measures it again";
}
