// The scheduler's time schedule through the real window: a time typed into the first row and
// applied with Return adds no row; "Add item" adds one row at a time, and every row shown has
// its own remove button standing beside that row's cells; a remove button takes its own row
// away.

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
    bool listed(const std::string& key)
    {
        for (const MapEntry& e : readMap())
            if (e.key == key && e.width > 0 && e.height > 0)
                return true;
        return false;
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
