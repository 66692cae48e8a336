// The value context menu, the help box, an open list, the buttons without an address and the
// title bar in the real program's window, in one run, as an operator meets them: the first menu
// after the start opens at the pointer and a menu opened near the window's edge stays inside it;
// "What is this?" on two controls one after the other shows each one's caption and whole help
// text in a box of the notices' size whose title keeps clear of its cross; the keys walk an open
// drop-down and every row they leave or reach is drawn anew at once; "Help" and "Visit our web
// site" without an address say so in the window at every press; the instance's title bar info
// reaches the window's title. A picture of the second help box is kept under the build folder
// (gui-test/help-box.png).

#include "WindowDriver.h"

#include "params/ParamIds.h"
#include "tables/help/HelpTextTable.h"

namespace {

using namespace windowtest;

constexpr int kRurezPage = 13218;
constexpr int kIoPage = 11294;
constexpr int kSoundCardsPage = 10185;
constexpr int kSampleRatePage = 10186;
constexpr int kButtonsPage = 10361;
constexpr int kConfigurationPage = 10178;
constexpr int kSystemPage = 12217;

class ValueMenuWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_value_menu_"; }

    // The map's entry whose key starts with prefix, once there is one (key empty: none).
    MapEntry waitForPrefix(const std::string& prefix, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            for (const MapEntry& e : readMap())
                if (e.key.rfind(prefix, 0) == 0)
                    return e;
            sleepMs(50);
        } while (Clock::now() < end);
        return {};
    }

    // A text as the widget map writes it.
    static std::string mapText(const std::string& text)
    {
        std::string field;
        for (char c : text)
            field += c == '\n' ? std::string("\\n") : std::string(1, c == ' ' ? '_' : c);
        return field;
    }

    // Right-clicks the control, chooses "What is this?" and waits for the help box to show the
    // control's caption; the box, its title, message and cross.
    struct HelpBox {
        MapEntry box, title, message, cross;
    };
    HelpBox askWhatThisIs(Window window, const std::string& control, const std::string& caption)
    {
        HelpBox h;
        MapEntry c;
        EXPECT_TRUE(findRect(control, c, 30000)) << "no control " << control;
        rightClick(window, c.left + c.width / 4, c.top + c.height / 2);
        MapEntry entry;
        EXPECT_TRUE(findRect("menu:5", entry, 10000)) << control << " offers no \"What is this?\"\n" << widgetMap();
        click(window, entry.left + entry.width / 2, entry.top + entry.height / 2);
        const std::string title = "notice-title:" + std::to_string(ID_KpHelpBox) + ":" + mapText(caption);
        EXPECT_TRUE(findRect(title, h.title, 10000)) << "the help box does not show " << caption << "\n" << widgetMap();
        findRect(std::to_string(ID_KpHelpBox), h.box, 1000);
        h.message = waitForPrefix("notice-message:" + std::to_string(ID_KpHelpBox) + ":", 1000);
        findRect("notice-close:" + std::to_string(ID_KpHelpBox), h.cross, 1000);
        return h;
    }
};

} // namespace

TEST_F(ValueMenuWindowTest, MenusHelpListsAndAddresslessButtonsAnswerInTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    const XWindowAttributes area = geometry(window);

    // The first value menu after the start, on "Target server IP/name", and one near the bottom
    // edge, on the RadioText: the top-left corner at the pointer, the menu inside the window.
    ASSERT_NO_FATAL_FAILURE(openPage(window, {kRurezPage}));
    MapEntry host, radioText;
    ASSERT_TRUE(findRect(std::to_string(PARAM_RurezIP), host, 30000)) << widgetMap();
    // The RadioText is the page's lowest row in view once the page is turned down to it.
    ASSERT_TRUE(wheelUntilShown(window, host.left + 20, host.top + host.height / 2, "8527")) << widgetMap();
    ASSERT_TRUE(findRect(std::to_string(PARAM_RurezIP), host, 30000)) << widgetMap();
    ASSERT_TRUE(findRect("8527", radioText, 30000)) << widgetMap();
    sleepMs(500);
    const struct {
        const MapEntry& control;
        const char* what;
    } places[] = {{host, "the first menu"}, {radioText, "a menu at the bottom edge"}};
    for (const auto& p : places) {
        const int x = p.control.left + p.control.width - 60, y = p.control.top + p.control.height / 2;
        rightClick(window, x, y);
        MapEntry menu;
        ASSERT_TRUE(findRect("menu", menu, 10000)) << p.what << " did not open\n" << widgetMap();
        EXPECT_EQ(menu.left, x) << p.what;
        EXPECT_EQ(menu.top, std::min(y, area.height - menu.height)) << p.what;
        EXPECT_LE(menu.top + menu.height, area.height) << p.what;
        pressKey(XK_Escape);
        EXPECT_TRUE(gone("menu", 10000)) << "Escape did not close " << p.what;
    }

    // The display synchronisation's list opened with the mouse, the pointer then resting on its
    // top row (which takes the focus): each Down draws the row it reaches and the row it leaves in
    // the same frame.
    ASSERT_NO_FATAL_FAILURE(openPage(window, {kIoPage, kSoundCardsPage}));
    MapEntry dropDown;
    ASSERT_TRUE(findRect(std::to_string(PARAM_DISPLAY_SYNC), dropDown, 30000));
    click(window, dropDown.left + 20, dropDown.top + dropDown.height / 2);
    std::vector<MapEntry> rows;
    for (int i = 0; i < 200 && rows.size() < 3; ++i) {
        rows.clear();
        for (const MapEntry& e : readMap())
            if (e.key.rfind("option:" + std::to_string(PARAM_DISPLAY_SYNC) + ":", 0) == 0)
                rows.push_back(e);
        sleepMs(50);
    }
    ASSERT_GE(rows.size(), 3u) << "the list did not open\n" << widgetMap();
    std::sort(rows.begin(), rows.end(), [](const MapEntry& a, const MapEntry& b) { return a.top < b.top; });
    moveTo(window, rows.front().left + rows.front().width / 2, rows.front().top + rows.front().height / 2);
    sleepMs(500);
    const auto changed = [&](const Capture& a, const Capture& b, const MapEntry& row) {
        size_t n = 0;
        for (int y = row.top; y < row.top + row.height; ++y)
            for (int x = row.left; x < row.left + row.width; ++x)
                n += a.pixels[static_cast<size_t>(y * a.width + x)] != b.pixels[static_cast<size_t>(y * b.width + x)];
        return n > static_cast<size_t>(row.width * row.height / 4);
    };
    // The rows (of those given) drawn anew since before, once one is, within the time.
    const auto drawnAnew = [&](const Capture& before, const std::vector<size_t>& wanted) {
        std::vector<size_t> found;
        const auto end = Clock::now() + std::chrono::seconds(5);
        do {
            const Capture now = capture(window);
            found.clear();
            for (size_t i : wanted)
                if (changed(before, now, rows[i]))
                    found.push_back(i);
            if (found.size() == wanted.size() || (wanted.size() == rows.size() && !found.empty()))
                break;
            sleepMs(50);
        } while (Clock::now() < end);
        return found;
    };
    // Down from the top row, then Down again.
    for (size_t next = 1; next <= 2; ++next) {
        const size_t left = next - 1;
        const Capture before = capture(window);
        pressKey(XK_Down);
        const std::vector<size_t> redrawn = drawnAnew(before, {next, left});
        EXPECT_NE(std::find(redrawn.begin(), redrawn.end(), next), redrawn.end())
            << "the row the key reached is not drawn as highlighted";
        EXPECT_NE(std::find(redrawn.begin(), redrawn.end(), left), redrawn.end())
            << "the row the key left is not drawn anew";
        sleepMs(300);
    }
    pressKey(XK_Escape);
    EXPECT_TRUE(gone(rows.front().key, 10000)) << "Escape left the list open";

    // "What is this?" on the display synchronisation, then on the sample rate with its long
    // text: each time the caption and the whole help text, in a box three times as wide as the
    // notice box region (200 pixels at the window's scale), the title clear of the cross.
    const struct {
        int page;
        int control;
        const char* caption;
    } helps[] = {
        {0, PARAM_DISPLAY_SYNC, "Synchronize display with"},
        {kSampleRatePage, PARAM_INPUT_SampleRate, "Sample rate"},
    };
    for (const auto& h : helps) {
        if (h.page != 0) {
            ASSERT_NO_FATAL_FAILURE(openPage(window, {h.page}));
        }
        const HelpBox box = askWhatThisIs(window, std::to_string(h.control), h.caption);
        const std::string text = HelpTextTable::instance().helpText(h.control);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(box.message.key, "notice-message:" + std::to_string(ID_KpHelpBox) + ":" + mapText(text))
            << h.caption;
        EXPECT_EQ(box.box.width, 600) << h.caption;
        EXPECT_LE(box.title.left + box.title.width, box.cross.left) << "the title runs into the cross";
        EXPECT_GE(box.message.top, box.title.top + box.title.height);
        EXPECT_LE(box.message.top + box.message.height, box.box.top + box.box.height) << "the text leaves the box";
        EXPECT_LE(box.box.top + box.box.height, area.height) << "the box leaves the window";
        if (h.page != 0) {
            const fs::path artefacts = fs::path(ZR_BINARY_DIR) / "gui-test";
            fs::create_directories(artefacts);
            const Capture shot = capture(window);
            EXPECT_TRUE(writePng((artefacts / "help-box.png").string(), shot.pixels, shot.width, shot.height));
        }
        EXPECT_TRUE(clickWidget(window, "answer:" + std::to_string(ID_KpHelpBox) + ":4"));
        EXPECT_TRUE(gone(std::to_string(ID_KpHelpBox), 10000)) << "Close did not close the help box";
    }

    // The help and home page buttons without an address say so in the window at every press:
    // Help, then the web site button, then Help again.
    const auto press = [&](const std::vector<int>& path, const char* button, const char* notice) {
        ASSERT_NO_FATAL_FAILURE(openPage(window, path));
        // A page taller than the window brings its lower buttons into view under the wheel.
        ASSERT_TRUE(wheelUntilShown(window, geometry(window).width - 20, geometry(window).height / 2, button))
            << "no button " << button << "\n" << widgetMap();
        ASSERT_TRUE(clickWidget(window, button)) << "no button " << button;
        int x = 0, y = 0;
        EXPECT_TRUE(findWidget("notice-line:" + mapText(notice), x, y, 10000))
            << button << " said nothing in the window\n" << widgetMap();
    };
    ASSERT_NO_FATAL_FAILURE(press({kButtonsPage}, "10376", "No address is known for the help page."));
    ASSERT_NO_FATAL_FAILURE(press({kConfigurationPage}, "14172", "No home page address is set."));

    // The instance's "Title bar info" names it in the window's title bar as well.
    ASSERT_NO_FATAL_FAILURE(openPage(window, {kSystemPage}));
    MapEntry info;
    ASSERT_TRUE(findRect(std::to_string(PARAM_NOVST_TITLE_EXTRA_INFO), info, 30000)) << widgetMap();
    click(window, info.left + info.width - 20, info.top + info.height / 2);
    sleepMs(300);
    typeText("Studio A");
    pressKey(XK_Return);
    std::string title;
    for (int i = 0; i < 200 && title.rfind("[Studio A]", 0) != 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display_, window, &name) && name != nullptr) {
            title = name;
            XFree(name);
        }
        sleepMs(50);
    }
    EXPECT_EQ(title.rfind("[Studio A]    Zorvik Rurez", 0), 0u) << title;

    ASSERT_NO_FATAL_FAILURE(press({kButtonsPage}, "10376", "No address is known for the help page."));

    ASSERT_TRUE(closeWithAnswer(window, 3)) << "the close question did not show";
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}
