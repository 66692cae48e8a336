// The widget map follows what the window shows: after the page scrolls (the wheel, the scroll
// bar, a widget kept in view) the next frame writes the widgets' new places, as a page change
// does.

#include "ScrollingPageFixture.h"

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

class WidgetMap : public ScrollingPageFixture {
protected:
    void beforeFirstFrame() override
    {
        mapFile_ = dir_.file("widgets.map");
        screen_->setWidgetMapFile(mapFile_);
    }

    bool inPanel(const Widget* w) const
    {
        while (w != nullptr && w != panel_)
            w = w->parent();
        return w != nullptr;
    }
    // The shown item widgets of the scrolled page, in the order made.
    std::vector<std::pair<SettingsItem*, Widget*>> pageWidgets() const
    {
        std::vector<std::pair<SettingsItem*, Widget*>> found;
        for (const auto& entry : screen_->itemWidgets())
            if (!entry.second->effectivelyHidden() && inPanel(entry.second))
                found.push_back(entry);
        return found;
    }
    // One frame as the window runs it, without a new window size.
    void frame()
    {
        screen_->updateLayout();
        screen_->draw(surface_, false);
    }
    // The rectangles of the map as the screen last wrote it, by key (the first of a key).
    std::map<std::string, Rect> readMap() const
    {
        std::map<std::string, Rect> rects;
        std::ifstream in(mapFile_);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string key;
            int left = 0, top = 0, width = 0, height = 0;
            if (fields >> key >> left >> top >> width >> height)
                rects.emplace(key, Rect {left, left + width, top, top + height});
        }
        return rects;
    }

    std::string mapFile_;
};

} // namespace

TEST_F(WidgetMap, AScrolledPageIsWrittenWhereItNowStands)
{
    const auto widgets = pageWidgets();
    ASSERT_GE(widgets.size(), 2u);
    // The first widget of the page, known by an item that no other widget shows.
    Widget* watched = nullptr;
    std::string key;
    for (const auto& [item, widget] : widgets) {
        const auto same = std::count_if(screen_->itemWidgets().begin(), screen_->itemWidgets().end(),
                                        [item = item](const auto& e) { return e.first == item; });
        if (same == 1 && !widget->outerRect().empty()) {
            watched = widget;
            key = std::to_string(item->id());
            break;
        }
    }
    ASSERT_NE(watched, nullptr);
    Widget* last = widgets.back().second;

    const struct {
        const char* gesture;
        std::function<void()> scroll;
    } cases[] = {
        {"the wheel",
         [&] {
             const Rect r = panel_->outerRect();
             input_->moveTo(Point {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
             input_->window().input().onWheel(0, -5);
         }},
        {"the scroll bar", [&] { panel_->bar(1).scroller().setFraction(1.0f); }},
        {"a widget kept in view", [&] { panel_->setScrollTarget(last, 1); }},
    };
    for (const auto& c : cases) {
        panel_->clearScrollTarget();
        panel_->scrollToStart();
        frame();
        ASSERT_EQ(panel_->offset().y, 0) << c.gesture;
        const Rect before = watched->outerRect();
        ASSERT_EQ(readMap()[key], before) << c.gesture;

        c.scroll();
        frame();
        ASSERT_NE(panel_->offset().y, 0) << c.gesture << " scrolled nothing";
        ASSERT_NE(watched->outerRect(), before) << c.gesture;
        EXPECT_EQ(readMap()[key], watched->outerRect()) << "after " << c.gesture;
    }
}
