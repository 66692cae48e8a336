// The scheduler's time schedule through the real window: a time typed into the first row and
// applied with Return adds no row; "Add item" adds one row at a time, and every row shown has
// its own remove button standing beside that row's cells; a remove button takes its own row
// away. A schedule longer than the window shows every row and its remove button, and "Add
// item", when the wheel turns over the list; at the schedule's twelve rows "Add item" draws its
// icon dimmed with its caption. While the schedule is off its remove buttons, which cannot act,
// take the disabled look: their glyph is no longer drawn in its strong colour. A time is taken
// as it is typed, whatever its form, however the field is left (Return or a click elsewhere):
// no hint, no message, and the settings keep it.

#include "WindowDriver.h"

namespace {

using namespace windowtest;

constexpr int kConfigurationPage = 10178;
constexpr int kSchedulerPage = 10183;
constexpr int kScheduleSwitch = 6681;
constexpr int kScheduleList = 8140;
constexpr int kTimeBase = 11500;
constexpr int kFileBase = 11550;

class ScheduleListWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_schedule_"; }

    // The rows of the schedule shown now (their time entries in the map, from row 0 on).
    int rowsShown()
    {
        std::set<std::string> keys;
        for (const MapEntry& e : readMap())
            if (e.width > 0 && e.height > 0)
                keys.insert(e.key);
        int n = 0;
        while (n < 12 && keys.count(std::to_string(kTimeBase + n)) != 0)
            ++n;
        return n;
    }
    // The map's entry of a key (width 0 when it is not there or wholly out of view).
    MapEntry entryOf(const std::string& key)
    {
        for (const MapEntry& e : readMap())
            if (e.key == key)
                return e;
        return {};
    }
    // Turns the wheel over a point, one notch at a time (down: button 5, up: button 4).
    void wheel(Window window, int x, int y, bool down, int notches)
    {
        moveTo(window, x, y);
        sleepMs(100);
        for (int i = 0; i < notches; ++i) {
            XTestFakeButtonEvent(display_, down ? 5 : 4, True, CurrentTime);
            XTestFakeButtonEvent(display_, down ? 5 : 4, False, CurrentTime);
            XSync(display_, False);
            sleepMs(60);
        }
        sleepMs(300);
    }
    bool listed(const std::string& key)
    {
        for (const MapEntry& e : readMap())
            if (e.key == key && e.width > 0 && e.height > 0)
                return true;
        return false;
    }
    // Pixels of a strong colour inside a widget's rectangle, once the look has stayed the same
    // over a few frames: the remove button's red (the panels and a disabled glyph are greys).
    size_t strongPixels(Window window, const std::string& key)
    {
        const auto count = [&] {
            MapEntry e;
            if (!findRect(key, e, 5000))
                return size_t {0};
            const Capture c = capture(window);
            size_t n = 0;
            for (int y = std::max(e.top, 0); y < std::min(e.top + e.height, c.height); ++y)
                for (int x = std::max(e.left, 0); x < std::min(e.left + e.width, c.width); ++x) {
                    const uint32_t p = c.pixels[static_cast<size_t>(y * c.width + x)];
                    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
                    n += std::max({r, g, b}) - std::min({r, g, b}) > 64;
                }
            return n;
        };
        size_t last = count();
        const auto end = Clock::now() + std::chrono::seconds(20);
        for (int same = 0; same < 3 && Clock::now() < end;) {
            sleepMs(300);
            const size_t now = count();
            same = now == last ? same + 1 : 0;
            last = now;
        }
        return last;
    }
    // The brightest channel in a band of columns of a widget (fractions of its width), once the
    // look has stayed the same over a few frames, the pointer away from the list.
    int brightest(Window window, const std::string& key, double from, double to)
    {
        const auto measure = [&] {
            MapEntry e;
            if (!findRect(key, e, 5000))
                return -1;
            const Capture c = capture(window);
            int most = 0;
            for (int y = std::max(e.top, 0); y < std::min(e.top + e.height, c.height); ++y)
                for (int x = e.left + static_cast<int>(e.width * from); x < e.left + static_cast<int>(e.width * to); ++x) {
                    if (x < 0 || x >= c.width)
                        continue;
                    const uint32_t p = c.pixels[static_cast<size_t>(y * c.width + x)];
                    most = std::max({most, int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)});
                }
            return most;
        };
        moveTo(window, 5, geometry(window).height - 5);
        int last = measure();
        const auto end = Clock::now() + std::chrono::seconds(20);
        for (int same = 0; same < 3 && Clock::now() < end;) {
            sleepMs(300);
            const int now = measure();
            same = now == last ? same + 1 : 0;
            last = now;
        }
        return last;
    }
    // Types letters, digits, blanks and the colon of a time.
    void typeTime(const std::string& text)
    {
        for (char c : text) {
            if (c == ':')
                pressKey(XK_colon, true);
            else
                typeText(std::string(1, c));
        }
    }
    // The map's key that starts with the text, once it shows ("" when none does in the time).
    std::string keyStartingWith(const std::string& start, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (const MapEntry& e : readMap())
                if (e.key.rfind(start, 0) == 0)
                    return e.key;
            if (Clock::now() >= end)
                return {};
            sleepMs(50);
        }
    }
    // Turns the wheel beside the list, over the page, until the widget has its place in the
    // window: the Scheduler page stands taller than the window.
    bool wheelPageUntilShown(Window window, const std::string& key)
    {
        return wheelUntilShown(window, geometry(window).width - 10, geometry(window).height / 2, key, 30);
    }
    // Waits until the schedule shows the number of rows.
    bool waitRows(int wanted, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            if (rowsShown() == wanted)
                return true;
            sleepMs(50);
        }
        return rowsShown() == wanted;
    }
    // Each shown row has its own remove button, level with the row's time entry, and there is
    // no remove button past the rows.
    void expectOneButtonPerRow(int rows)
    {
        for (int r = 0; r < rows; ++r) {
            MapEntry time, button;
            ASSERT_TRUE(findRect(std::to_string(kTimeBase + r), time, 5000)) << "row " << r;
            ASSERT_TRUE(findRect("remove:" + std::to_string(kScheduleList) + ":" + std::to_string(r), button, 5000))
                << "row " << r << " has no remove button\n" << widgetMap();
            const int timeMiddle = time.top + time.height / 2;
            EXPECT_GE(timeMiddle, button.top) << "the remove button of row " << r << " stands below the row";
            EXPECT_LT(timeMiddle, button.top + button.height) << "the remove button of row " << r << " stands above the row";
            EXPECT_LT(button.left + button.width, time.left + 1) << "row " << r;
        }
        EXPECT_FALSE(listed("remove:" + std::to_string(kScheduleList) + ":" + std::to_string(rows)))
            << "a remove button stands past the " << rows << " rows\n" << widgetMap();
    }
};

} // namespace

TEST_F(ScheduleListWindowTest, RowsComeOnlyFromAddItemAndEachHasItsOwnRemoveButton)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    openPage(window, {kConfigurationPage, kSchedulerPage});
    ASSERT_TRUE(clickWidget(window, std::to_string(kScheduleSwitch))) << widgetMap();
    ASSERT_TRUE(wheelPageUntilShown(window, "add:" + std::to_string(kScheduleList))) << widgetMap();
    ASSERT_TRUE(waitRows(1, 30000)) << widgetMap();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);

    // A time and a file typed into the first row, each applied with Return.
    for (int column : {kTimeBase, kFileBase}) {
        MapEntry entry;
        ASSERT_TRUE(findRect(std::to_string(column), entry, 5000));
        click(window, entry.left + entry.width - 20, entry.top + entry.height / 2);
        sleepMs(300);
        typeText(column == kTimeBase ? "1200" : "morning");
        pressKey(XK_Return);
        sleepMs(800);
    }
    EXPECT_EQ(rowsShown(), 1) << "typing into the row added rows\n" << widgetMap();
    expectOneButtonPerRow(1);

    // "Add item" three times: one row more each time.
    for (int rows = 2; rows <= 4; ++rows) {
        ASSERT_TRUE(wheelPageUntilShown(window, "add:" + std::to_string(kScheduleList))) << widgetMap();
        ASSERT_TRUE(clickWidget(window, "add:" + std::to_string(kScheduleList))) << widgetMap();
        EXPECT_TRUE(waitRows(rows, 30000)) << widgetMap();
    }
    expectOneButtonPerRow(4);

    // The second row's button takes one row away.
    ASSERT_TRUE(clickWidget(window, "remove:" + std::to_string(kScheduleList) + ":1"));
    EXPECT_TRUE(waitRows(3, 30000)) << widgetMap();
    expectOneButtonPerRow(3);

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}

TEST_F(ScheduleListWindowTest, EveryRowOfALongScheduleAndItsRemoveButtonComeIntoViewInsideTheListsPanel)
{
    // A screen too low for the twelve rows of the schedule (some 440 pixels) below the top bar,
    // wherever the page is scrolled. The DPI given, so that the display's missing DPI is not said.
    extraEnvironment_ = {"ZORVIKRUREZ_DPI=96"};
    ASSERT_NO_FATAL_FAILURE(openDisplay("1024x500x24"));
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    // What the start had to tell (no sound device) is read and closed: the page has the
    // window's height below the top bar.
    closeMessageLine(window, program->output().find("No sound device found") != std::string::npos);
    const int windowHeight = geometry(window).height;
    openPage(window, {kConfigurationPage, kSchedulerPage});
    ASSERT_TRUE(clickWidget(window, std::to_string(kScheduleSwitch))) << widgetMap();
    ASSERT_TRUE(wheelPageUntilShown(window, std::to_string(kTimeBase))) << widgetMap();
    ASSERT_TRUE(waitRows(1, 30000)) << widgetMap();
    const std::string list = std::to_string(kScheduleList);
    const std::string panelKey = "listpanel:" + list;
    MapEntry panel, first;
    ASSERT_TRUE(findRect(panelKey, panel, 5000)) << "the rows stand in no panel of the list's own\n" << widgetMap();
    ASSERT_TRUE(findRect("remove:" + list + ":0", first, 5000)) << widgetMap();
    // A remove button and a time entry wholly in view: inside the list's panel and the window, at
    // their whole height.
    auto inView = [&](const std::string& key, int height) {
        const MapEntry e = entryOf(key);
        const MapEntry p = entryOf(panelKey);
        return e.width > 0 && e.height == height && p.width > 0 && e.top >= p.top
               && e.top + e.height <= p.top + p.height && e.left >= p.left && e.left + e.width <= p.left + p.width
               && e.top >= 0 && e.top + e.height <= windowHeight;
    };

    // "Add item" up to the schedule's twelve rows; whenever the button has gone below the window,
    // the wheel over the list brings it back.
    for (int rows = 2; rows <= 12; ++rows) {
        for (int turns = 0; turns < 20 && entryOf("add:" + list).height == 0; ++turns) {
            const MapEntry p = entryOf(panelKey);
            wheel(window, p.left + 20, std::min(p.top + p.height, windowHeight) - 20, true, 3);
        }
        if (rows == 12) {
            // Able to act, "Add item" draws its icon (left) and caption bright.
            EXPECT_GE(brightest(window, "add:" + list, 0.0, 0.2), 200) << "the icon of \"Add item\"";
            EXPECT_GE(brightest(window, "add:" + list, 0.3, 1.0), 200) << "the caption of \"Add item\"";
        }
        ASSERT_TRUE(clickWidget(window, "add:" + list)) << "\"Add item\" is out of reach at " << rows - 1 << " rows\n"
                                                        << widgetMap();
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (entryOf("remove:" + list + ":" + std::to_string(rows - 1)).key.empty() && Clock::now() < end)
            sleepMs(50);
    }
    sleepMs(500);
    // A row's whole height: that of the highest button (the first row may have stood cut by the
    // window's edge when it came).
    int rowHeight = 0;
    for (int r = 0; r < 12; ++r)
        rowHeight = std::max(rowHeight, entryOf("remove:" + list + ":" + std::to_string(r)).height);
    // Twelve rows do not fit: the last one is out of view.
    EXPECT_FALSE(inView("remove:" + list + ":0", rowHeight) && inView("remove:" + list + ":11", rowHeight))
        << "the whole schedule fits; the test shows nothing\n" << widgetMap();

    // Back to the top, then down notch by notch: every row's remove button and time entry come
    // wholly into view at some point, each button level with its row.
    for (int turns = 0; turns < 10; ++turns) {
        const MapEntry p = entryOf(panelKey);
        wheel(window, p.left + 20, std::max(p.top, 0) + 20, false, 5);
    }
    std::vector<bool> seen(12, false);
    for (int turns = 0; turns < 60 && std::find(seen.begin(), seen.end(), false) != seen.end(); ++turns) {
        for (int r = 0; r < 12; ++r) {
            const std::string button = "remove:" + list + ":" + std::to_string(r);
            const std::string time = std::to_string(kTimeBase + r);
            if (seen[r] || !inView(button, rowHeight) || !inView(time, entryOf(time).height))
                continue;
            const MapEntry b = entryOf(button), t = entryOf(time);
            EXPECT_GE(t.top + t.height / 2, b.top) << "row " << r;
            EXPECT_LT(t.top + t.height / 2, b.top + b.height) << "row " << r;
            seen[r] = true;
        }
        const MapEntry p = entryOf(panelKey);
        // Back at the page's top the list may stand wholly below the window: the wheel beside it,
        // over the page, brings it up.
        if (p.height == 0)
            wheel(window, geometry(window).width - 10, windowHeight / 2, true, 1);
        else
            wheel(window, p.left + 20, std::min(p.top + p.height, windowHeight) - 20, true, 1);
    }
    for (int r = 0; r < 12; ++r)
        EXPECT_TRUE(seen[r]) << "row " << r << " and its remove button never came wholly into view\n" << widgetMap();
    EXPECT_GT(entryOf("add:" + list).height, 0) << "\"Add item\" is out of view below the last row\n" << widgetMap();
    // At the maximum it cannot act: icon and caption both dimmed.
    EXPECT_LT(brightest(window, "add:" + list, 0.0, 0.2), 128) << "the icon of a disabled \"Add item\" is drawn bright";
    EXPECT_LT(brightest(window, "add:" + list, 0.3, 1.0), 128) << "the caption of a disabled \"Add item\"";

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}

TEST_F(ScheduleListWindowTest, TheRemoveButtonsOfASwitchedOffScheduleLookDisabled)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    openPage(window, {kConfigurationPage, kSchedulerPage});
    const std::string button = "remove:" + std::to_string(kScheduleList) + ":0";
    ASSERT_TRUE(shown(button, 30000)) << widgetMap();
    // Away from the buttons: no hover look.
    moveTo(window, 5, geometry(window).height - 5);

    // Off; on with a second row (a single row cannot be removed either); off again.
    EXPECT_EQ(strongPixels(window, button), 0u) << "a remove button looks active while the schedule is off";
    ASSERT_TRUE(clickWidget(window, std::to_string(kScheduleSwitch))) << widgetMap();
    ASSERT_TRUE(clickWidget(window, "add:" + std::to_string(kScheduleList))) << widgetMap();
    ASSERT_TRUE(waitRows(2, 30000)) << widgetMap();
    moveTo(window, 5, geometry(window).height - 5);
    EXPECT_GT(strongPixels(window, button), 0u) << "the remove button of a row that can go does not look active";
    ASSERT_TRUE(clickWidget(window, std::to_string(kScheduleSwitch))) << widgetMap();
    moveTo(window, 5, geometry(window).height - 5);
    EXPECT_EQ(strongPixels(window, button), 0u) << "a remove button looks active after the schedule went off";

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}

TEST_F(ScheduleListWindowTest, ATimeIsTakenAsTypedHoweverTheFieldIsLeft)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    openPage(window, {kConfigurationPage, kSchedulerPage});
    ASSERT_TRUE(clickWidget(window, std::to_string(kScheduleSwitch))) << widgetMap();
    ASSERT_TRUE(waitRows(1, 30000)) << widgetMap();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    // Types into an entry and leaves it with the key, or with a click on the empty page when
    // the key is 0.
    const auto typeInto = [&](int id, const std::string& text, KeySym leave = XK_Return) {
        int x = 0, y = 0;
        ASSERT_TRUE(settledWidget(std::to_string(id), x, y, 30000)) << widgetMap();
        MapEntry entry;
        ASSERT_TRUE(findRect(std::to_string(id), entry, 5000));
        click(window, entry.left + entry.width - 20, entry.top + entry.height / 2);
        sleepMs(300);
        typeTime(text);
        if (leave != 0)
            pressKey(leave);
        else
            click(window, geometry(window).width - 30, geometry(window).height - 30);
    };

    // Times in forms the schedule reads its own way ("25:99" is hour 25, minute 99 every day;
    // "ab" names no day and gives no event): taken as typed however the field is left, with no
    // hint and nothing on the message line.
    const struct {
        const char* typed;
        const char* way;
        KeySym leave;
    } tries[] = {
        {"25:99", "a click elsewhere", 0},
        {"ab", "a click elsewhere", 0},
        {"10:30:15", "Return", XK_Return},
        {"1 0:3 0", "Return", XK_Return},
    };
    for (const auto& t : tries) {
        SCOPED_TRACE(std::string(t.typed) + ", left by " + t.way);
        closeMessageLine(window, false);
        ASSERT_NO_FATAL_FAILURE(typeInto(kTimeBase, t.typed, t.leave));
        moveTo(window, 5, geometry(window).height - 5);
        sleepMs(1000);
        EXPECT_TRUE(keyStartingWith("hint:", 0).empty()) << "the time was refused\n" << widgetMap();
        EXPECT_EQ(messageLine(), "") << "the message line says something of it";
    }
    ASSERT_NO_FATAL_FAILURE(typeInto(kTimeBase, "mon 10:30 11:45"));
    sleepMs(1000);
    EXPECT_TRUE(keyStartingWith("hint:", 0).empty()) << "the time was refused\n" << widgetMap();

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
    EXPECT_EQ(settingsValue("Quello Tone Dynamic Settings", "Schedule time 0"), "mon 10:30 11:45");
}
