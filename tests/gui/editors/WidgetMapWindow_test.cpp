// The widget map of the real program's window under a virtual X server tells where each thing
// stands: a navigation row of a page is that row alone (an expanded parent's child rows are
// rows of their own), the buttons of a shown popup are listed, and so are the entries of an open
// list that no setting's control owns (the presets popup's filter).

#include "tests/gui/editors/PresetWindowFixture.h"

#include <algorithm>
#include <map>

namespace {

using namespace windowtest;

constexpr int kAboutButton = 10375;
constexpr int kWebsiteButton = 14172;

class WidgetMapWindow : public PresetWindowFixture {
protected:
    const char* homePrefix() const override { return "zr_widget_map_"; }

    std::vector<MapEntry> pageRows()
    {
        std::vector<MapEntry> rows;
        for (const MapEntry& e : readMap())
            if (e.key.rfind("page:", 0) == 0)
                rows.push_back(e);
        return rows;
    }
    size_t linesStarting(const std::string& prefix)
    {
        size_t n = 0;
        for (const MapEntry& e : readMap())
            n += e.key.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(WidgetMapWindow, ListsEachRowAndEveryControlOfWhatIsShownWhereItStands)
{
    std::unique_ptr<Child> program;
    Window window = 0;
    ASSERT_NO_FATAL_FAILURE(startInWindow(program, window));
    MapEntry first;
    ASSERT_TRUE(findRect("page:" + std::to_string(kButtonsPage), first, 30000)) << widgetMap();

    // Every top row opened, which unfolds the parents: each row one line high, none over another.
    std::vector<std::string> topRows;
    for (const MapEntry& e : pageRows())
        topRows.push_back(e.key);
    for (const std::string& key : topRows)
        ASSERT_TRUE(clickWidget(window, key)) << widgetMap();
    sleepMs(500);
    std::vector<MapEntry> rows = pageRows();
    ASSERT_GT(rows.size(), topRows.size()) << "no parent unfolded\n" << widgetMap();
    const int line = std::min_element(rows.begin(), rows.end(), [](const MapEntry& a, const MapEntry& b) {
                         return a.height < b.height;
                     })->height;
    std::sort(rows.begin(), rows.end(), [](const MapEntry& a, const MapEntry& b) { return a.top < b.top; });
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_LT(rows[i].height, 2 * line) << rows[i].key << " covers more than its own row";
        if (i + 1 < rows.size()) {
            EXPECT_LE(rows[i].top + rows[i].height, rows[i + 1].top) << rows[i].key << " lies over " << rows[i + 1].key;
        }
    }

    // The About popup's button.
    ASSERT_TRUE(clickWidget(window, std::to_string(kAboutButton))) << widgetMap();
    EXPECT_TRUE(shown(std::to_string(kWebsiteButton), 30000)) << "the About popup's button is not listed\n" << widgetMap();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    const KeyCode escape = XKeysymToKeycode(display_, XK_Escape);
    XTestFakeKeyEvent(display_, escape, True, CurrentTime);
    XTestFakeKeyEvent(display_, escape, False, CurrentTime);
    XSync(display_, False);
    ASSERT_TRUE(gone(std::to_string(kWebsiteButton), 30000)) << "Escape left the About popup open";

    // The presets popup's filter: its list's entries while it is open.
    ASSERT_NO_FATAL_FAILURE(openPresetsPopup(window));
    ASSERT_TRUE(clickWidget(window, "presets:filter")) << widgetMap();
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (linesStarting("option:presets:filter:") == 0 && Clock::now() < end)
        sleepMs(100);
    EXPECT_GE(linesStarting("option:presets:filter:"), 2u) << widgetMap();
}
