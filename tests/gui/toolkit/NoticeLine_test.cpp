// The line that tells of a broken "layout.json": its text can be read, wraps to the window, and
// never makes the page wider than the window; the built-in screen that stands in is the one a
// start without the broken file shows. A notice the user has read is dismissed with its cross;
// several at once are all kept and shown in turn.

#include "ScreenFixture.h"
#include "ScreenInput.h"

#include "gui/host/FontFace.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "params/ParamIds.h"

#include "gui/host/FontFile.h"

#include <fstream>
#include <functional>
#include <set>
#include <map>
#include <string>
#include <tuple>

namespace {

// A description that fails half-way: its first page is read, then a widget is not a number.
const char* const kBrokenLayout =
    R"({"pages": [{"page": 13218, "url": "/mine", "pageContents": [{"section": 14104, "sectionContents": [
        {"menu": 13045, "menuWidgets": [{"widget": 8090}, {"widget": "this-is-no-number-but-a-very-long-word-that-goes-on-and-on-past-any-reasonable-line-length-of-a-narrow-window"}]}]}]}]})";

class NoticeLineTest : public ScreenFixture {
protected:
    std::unique_ptr<Screen> loadBroken(std::string& problem)
    {
        std::ofstream(dir_.file("layout.json"), std::ios::trunc) << kBrokenLayout;
        ScreenLoader loader(loaderSetup({dir_.path()}));
        testing::internal::CaptureStderr();
        std::unique_ptr<Screen> screen = loader.load();
        testing::internal::GetCapturedStderr();
        problem = loader.problem();
        return screen;
    }
    // Closes every line the notice line holds, each with its cross.
    void closeAllNotices(Screen& screen, ScreenInput& input)
    {
        for (int i = 0; i < 64 && !screen.noticeLine().lines().empty(); ++i) {
            drawFrame(screen, Size {900, 600});
            input.click(screen.noticeLine().closeIcon());
        }
        ASSERT_TRUE(screen.noticeLine().lines().empty()) << "the cross closes nothing";
    }
    // The colours drawn inside a rectangle of the surface.
    std::map<uint32_t, int> colours(const Rect& r) const
    {
        std::map<uint32_t, int> seen;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, surface_.height()); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, surface_.width()); ++x)
                ++seen[surface_.pixels()[static_cast<size_t>(y * surface_.width() + x)] & 0xFFFFFFu];
        return seen;
    }
};

} // namespace

TEST_F(NoticeLineTest, TheProblemIsLegibleWrapsAndNeverWidensThePage)
{
    std::string problem;
    std::unique_ptr<Screen> screen = loadBroken(problem);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(problem, "");
    EXPECT_EQ(screen->notice().text(), problem);

    for (int width : {1280, 640, 420}) {
        SCOPED_TRACE(width);
        drawFrame(*screen, Size {width, 720});
        const Rect line = screen->noticeLine().outerRect();
        const Rect text = screen->notice().outerRect();
        ASSERT_FALSE(line.empty()) << "the notice is not shown";
        // Never wider than the window, and the page keeps to the window too.
        EXPECT_LE(line.right, width);
        EXPECT_LE(screen->minimumClientSize().width, width) << "the notice asks for more width than the window has";
        EXPECT_LE(screen->pageRegistry().outerRect().right, width);
        // The text wraps: more than one line of the face, and all of it inside the line.
        EXPECT_GT(text.height(), 2 * screen->notice().face()->lineHeight());
        EXPECT_LE(text.right, line.right);
        // Legible: the text is drawn in a colour of its own on the line's fill, in a good share
        // of the pixels (not one flat bar).
        const std::map<uint32_t, int> seen = colours(text);
        const uint32_t fill = screen->noticeLine().fillColour() & 0xFFFFFFu;
        const uint32_t ink = screen->notice().textColour() & 0xFFFFFFu;
        EXPECT_NE(ink, fill) << "text in the colour of its background";
        int inked = 0;
        for (const auto& [colour, count] : seen)
            inked += colour != fill ? count : 0;
        EXPECT_GT(inked, text.width() * text.height() / 50) << "hardly any text drawn";
    }
}

TEST_F(NoticeLineTest, NothingOfTheFailedDescriptionLeaksIntoTheBuiltInScreen)
{
    // What a start without the broken file builds and what its items hold then.
    using ItemState = std::tuple<bool, bool, bool, int64_t, int32_t>;
    auto itemStates = [this] {
        std::map<int32_t, ItemState> states;
        for (SettingsItem* i : model_->tree()->items())
            states[i->id()] = {i->effectiveVisible(), i->effectiveEnabled(), i->isShownInSlot(-1), i->currentValue(),
                               i->shownWidgetCount()};
        return states;
    };
    auto widgetsOf = [](const Screen& screen) {
        std::vector<std::pair<int32_t, bool>> made;
        for (const auto& [item, widget] : screen.itemWidgets())
            made.emplace_back(item->id(), widget->effectivelyHidden());
        return made;
    };
    std::vector<std::pair<int32_t, bool>> clean;
    std::vector<std::string> cleanPages;
    std::map<int32_t, ItemState> cleanStates;
    {
        std::unique_ptr<Screen> screen = loadBuiltInScreen();
        drawFrame(*screen, Size {1280, 720});
        clean = widgetsOf(*screen);
        for (Page* p : screen->pageRegistry().pages())
            cleanPages.push_back(p->url());
        cleanStates = itemStates();
    }
    std::string problem;
    std::unique_ptr<Screen> screen = loadBroken(problem);
    ASSERT_NE(problem, "");
    drawFrame(*screen, Size {1280, 720});
    EXPECT_EQ(screen->pageRegistry().pageByUrl("/mine"), nullptr) << "a page of the failed description";
    std::vector<std::string> pages;
    for (Page* p : screen->pageRegistry().pages())
        pages.push_back(p->url());
    EXPECT_EQ(pages, cleanPages);
    EXPECT_EQ(widgetsOf(*screen), clean) << "the widgets differ from those of a start without the broken file";
    const std::map<int32_t, ItemState> states = itemStates();
    std::string differing;
    for (const auto& [id, state] : cleanStates)
        if (states.at(id) != state)
            differing += " " + std::to_string(id);
    EXPECT_EQ(differing, "") << "items left changed by the failed description:" << differing;
}

TEST_F(NoticeLineTest, WithoutAnyOfTheFontFilesTheWindowSaysSoInAFaceTheSystemHas)
{
    // A machine without the program's font packages: no folder files, no built-in copies.
    ScratchFolder empty;
    std::vector<std::unique_ptr<FontFile>> files;
    std::vector<const FontFile*> table;
    for (uint32_t i = 0; i < FontFile::kCount; ++i) {
        files.push_back(std::make_unique<FontFile>(i, empty.path() + "/", false));
        table.push_back(files.back().get());
    }
    testing::internal::CaptureStderr();
    RegionSet bare(table.data());
    ScreenLoader::Setup setup = loaderSetup();
    setup.regions = &bare;
    ScreenLoader loader(setup);
    std::unique_ptr<Screen> screen = loader.load();
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_NE(screen, nullptr);
    const std::string notice = screen->notice().text();
    EXPECT_NE(notice.find("The font files segoeui.ttf, segoeuib.ttf, fas.otf, far.otf, fab.otf, Consolas.ttf, lcd.ttf "
                          "are missing"),
              std::string::npos)
        << notice;
    EXPECT_NE(notice.find("scripts/install-deps.sh"), std::string::npos);
    if (!bare.font(0)->handle().isOpen())
        GTEST_SKIP() << "this machine has no font file FreeType opens at all";
    EXPECT_NE(errors.find("None of the program's fonts is installed"), std::string::npos) << errors;
    // The text is drawn in the face found, not as a row of empty boxes: many distinct glyph
    // shapes give many distinct columns of ink.
    surface_.resize(Size {900, 600});
    screen->layout(Size {900, 600});
    screen->updateLayout();
    screen->draw(surface_, true);
    const Rect text = screen->notice().outerRect();
    ASSERT_FALSE(text.empty());
    const uint32_t fill = screen->noticeLine().fillColour() & 0xFFFFFFu;
    std::set<std::vector<bool>> columns;
    for (int x = text.left; x < std::min(text.right, surface_.width()); ++x) {
        std::vector<bool> column;
        for (int y = text.top; y < std::min(text.top + screen->notice().face()->lineHeight(), surface_.height()); ++y)
            column.push_back((surface_.pixels()[static_cast<size_t>(y * surface_.width() + x)] & 0xFFFFFFu) != fill);
        columns.insert(column);
    }
    EXPECT_GT(columns.size(), 20u) << "the notice's first line looks like boxes or nothing";
}

TEST_F(NoticeLineTest, WithEveryFontFileInPlaceNothingIsSaidAboutFonts)
{
    RegionSet regions;
    if (!regions.missingFontsNotice().empty())
        GTEST_SKIP() << "this machine lacks some of the program's fonts: " << regions.missingFontsNotice();
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    EXPECT_EQ(screen->notice().text().find("font"), std::string::npos);
}

// A notice quotes what it cannot cut, a path or a value as typed: a word wider than the window is
// broken between its characters, so the notice keeps to the window and shows the word's end.
TEST_F(NoticeLineTest, AWordWiderThanTheWindowIsBrokenAndTheNoticeKeepsToTheWindow)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    ScreenInput input(*screen);
    closeAllNotices(*screen, input);
    const std::string path = "Cannot read /home/operator/.config/zorvikrurez/screens/studio-b/"
                             "very-long-folder-name-of-the-evening-show/layout.json";
    screen->showNotice(path, NoticeLine::Kind::Report);
    drawFrame(*screen, Size {420, 480});
    const Rect line = screen->noticeLine().outerRect();
    const Rect text = screen->notice().outerRect();
    ASSERT_FALSE(line.empty()) << "the notice is not shown";
    EXPECT_LE(screen->minimumClientSize().width, 420) << "the notice asks for more width than the window has";
    EXPECT_LE(line.right, 420);
    EXPECT_LE(text.right, line.right);
    EXPECT_LE(screen->notice().layout().width(), text.width()) << "the word runs past the line's end";
    EXPECT_GT(screen->notice().layout().size().height, 2 * screen->notice().face()->lineHeight());
}

TEST_F(NoticeLineTest, TheCrossDismissesAReadNoticeAndGivesThePageItsRoomBack)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    ScreenInput input(*screen);
    closeAllNotices(*screen, input);
    drawFrame(*screen, Size {640, 480});
    const int pageTop = screen->pageRegistry().outerRect().top;
    EXPECT_TRUE(screen->noticeLine().closeIcon().effectivelyHidden()) << "no notice, no cross";

    for (const char* notice : {"Transmit error 111", "Could not resolve host rds-encoder.invalid"}) {
        SCOPED_TRACE(notice);
        screen->showNotice(notice, NoticeLine::Kind::Report);
        drawFrame(*screen, Size {640, 480});
        const Rect line = screen->noticeLine().outerRect();
        const Rect cross = screen->noticeLine().closeIcon().outerRect();
        ASSERT_FALSE(cross.empty()) << "the notice has no cross";
        EXPECT_TRUE(cross.left >= line.left && cross.right <= line.right && cross.top >= line.top
                    && cross.bottom <= line.bottom)
            << "the cross lies outside the line";
        EXPECT_GT(screen->pageRegistry().outerRect().top, pageTop) << "the notice takes its room";

        input.click(screen->noticeLine().closeIcon());
        drawFrame(*screen, Size {640, 480});
        EXPECT_EQ(screen->notice().text(), "");
        EXPECT_TRUE(screen->noticeLine().outerRect().height() == 0 || screen->noticeLine().effectivelyHidden());
        EXPECT_EQ(screen->pageRegistry().outerRect().top, pageTop) << "the page moves back up";
    }
}

TEST_F(NoticeLineTest, AWebPageWithoutAnAddressOrWhoseOpenerCannotStartIsSaidInTheNoticeLine)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> opened;
    const auto opener = [&](const std::string& a, std::string& problem) {
        if (a.find("unstartable") != std::string::npos) {
            problem = "The opener could not be started for " + a + ".";
            return false;
        }
        opened.push_back(a);
        return true;
    };
    screen->setHomePage("", opener);
    screen->setSocialPages("https://example.invalid/profile", "");
    const struct {
        std::function<bool()> open;
        const char* notice; // "" when the address is opened
    } cases[] = {
        {[&] { return screen->openHomePage(); }, "No home page address is set."},
        {[&] { return screen->openSocialPage(0); }, ""},
        {[&] { return screen->openSocialPage(1); }, "No social-media hashtag page address is set."},
    };
    ScreenInput input(*screen);
    for (const auto& c : cases) {
        closeAllNotices(*screen, input);
        testing::internal::CaptureStderr();
        const bool done = c.open();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(done, c.notice[0] == '\0') << c.notice;
        EXPECT_EQ(screen->notice().text(), c.notice);
        EXPECT_EQ(said, c.notice[0] == '\0' ? std::string() : std::string(c.notice) + "\n");
    }
    EXPECT_EQ(opened, (std::vector<std::string> {"https://example.invalid/profile"}));
    screen->setSocialPages("", "https://example.invalid/tag");
    EXPECT_TRUE(screen->openSocialPage(1));
    EXPECT_EQ(opened.back(), "https://example.invalid/tag");
    EXPECT_FALSE(screen->openSocialPage(0));
    EXPECT_EQ(screen->notice().text(), "No social-media profile page address is set.");

    // An opener that cannot start says why, in the same places.
    screen->setHomePage("https://example.invalid/unstartable", opener);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(screen->openHomePage());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(screen->notice().text(), "The opener could not be started for https://example.invalid/unstartable.");
    EXPECT_EQ(said, screen->notice().text() + "\n");
}

// Several lines at once: the most pressing shows first (the oldest among equals) with the count of
// the others, and closing it brings up the next; the answer to a press shows at once and takes the
// place of an earlier answer; a line already held is not held twice; beyond the lines kept the
// oldest of the least pressing goes, never the one shown.
TEST_F(NoticeLineTest, LinesToldTogetherAreShownInTurnTheMostPressingFirst)
{
    using Kind = NoticeLine::Kind;
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    NoticeLine& line = screen->noticeLine();
    ScreenInput input(*screen);
    // Closes the line shown and says what shows then, with its count ("text|count").
    const auto now = [&] {
        drawFrame(*screen, Size {900, 600});
        return screen->notice().text() + "|" + line.countLabel().text();
    };
    const auto close = [&] {
        input.click(line.closeIcon());
        return now();
    };

    const struct {
        const char* name;
        std::vector<std::pair<std::string, Kind>> told;
        std::vector<std::string> shown; // after the telling, then after each close
    } cases[] = {
        {"in the order told", {{"A", Kind::Told}, {"B", Kind::Told}, {"C", Kind::Told}},
         {"A|(2 more)", "B|(1 more)", "C|", "|"}},
        {"a report before the lines told", {{"No sound device", Kind::Told}, {"Damaged file", Kind::Report},
                                            {"No DPI", Kind::Told}, {"Backup damaged", Kind::Report}},
         {"Damaged file|(3 more)", "Backup damaged|(2 more)", "No sound device|(1 more)", "No DPI|", "|"}},
        {"an answer at once, in place of the one before",
         {{"Damaged file", Kind::Report}, {"No home page", Kind::Answer}, {"No help page", Kind::Answer}},
         {"No help page|(1 more)", "Damaged file|", "|"}},
        {"a text held once, as its most pressing kind",
         {{"A", Kind::Told}, {"B", Kind::Told}, {"B", Kind::Report}, {"A", Kind::Told}},
         {"B|(1 more)", "A|", "|"}},
        {"nothing for an empty text", {{"", Kind::Report}, {"A", Kind::Told}, {"", Kind::Answer}}, {"A|", "|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeAllNotices(*screen, input);
        for (const auto& [text, kind] : c.told)
            screen->showNotice(text, kind);
        std::vector<std::string> shown {now()};
        while (shown.size() < c.shown.size())
            shown.push_back(close());
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(line.lines().empty());
    }

    // More than are kept: the one shown stays, the oldest lines told make room for the newer.
    closeAllNotices(*screen, input);
    screen->showNotice("Damaged file", Kind::Report);
    for (size_t i = 0; i < NoticeLine::kKept + 3; ++i)
        screen->showNotice("Line " + std::to_string(i), Kind::Told);
    ASSERT_EQ(line.lines().size(), NoticeLine::kKept);
    EXPECT_EQ(now(), "Damaged file|(" + std::to_string(NoticeLine::kKept - 1) + " more)");
    EXPECT_EQ(close(), "Line 4|(" + std::to_string(NoticeLine::kKept - 2) + " more)");
}
