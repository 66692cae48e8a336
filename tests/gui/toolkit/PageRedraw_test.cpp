// What a frame draws after a change on a page equals what a whole redraw draws: the CPU & Latency
// page, its advanced settings open, as the number of processing threads goes up and down. The
// panel of the processing threads grows and shrinks with the rows of the threads, so the thread
// count's drop-down, centred in it, moves; a window that cuts the panel off draws the drop-down's
// text once, where it now is.

#include "ScreenFixture.h"

#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/RectOps.h"
#include "params/ParamIds.h"

namespace {

class PageRedraw : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        screen_ = loadBuiltInScreen();
        ASSERT_NE(screen_, nullptr);
        ASSERT_TRUE(screen_->pageRegistry().showPageById(ID_SUBLEVEL_GLOBAL_CPU));
        openAdvanced(screen_.get());
    }
    void TearDown() override
    {
        screen_.reset();
        ScreenFixture::TearDown();
    }

    // Opens every menu's advanced settings, as a click on its chevron does.
    static void openAdvanced(Widget* w)
    {
        if (auto* menu = dynamic_cast<ListWidget*>(w))
            menu->setExpanded(true);
        for (Widget* child : w->children())
            openAdvanced(child);
    }
    // Frames as the program runs them: the items' passes, the change pass, the layout and the
    // drawing of what changed.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            model_->updateParset();
            model_->prepareParSet(0);
            model_->processParameterChanges();
            screen_->updateLayout();
            screen_->draw(surface_, false);
        }
    }
    // The menu that holds the item's widget.
    ListWidget* menuOf(int32_t id) const
    {
        for (const auto& [item, widget] : screen_->itemWidgets())
            if (item->id() == id && !widget->effectivelyHidden())
                for (Widget* w = widget; w != nullptr; w = w->parent())
                    if (auto* menu = dynamic_cast<ListWidget*>(w))
                        return menu;
        return nullptr;
    }
    // Pixels in the area that differ between the frame drawn now and a whole redraw.
    size_t differingAfterWholeRedraw(Rect area)
    {
        const std::vector<uint32_t> drawn(surface_.pixels(),
                                          surface_.pixels() + static_cast<size_t>(surface_.width()) * surface_.height());
        screen_->draw(surface_, true);
        size_t n = 0;
        for (int y = std::max(area.top, 0); y < std::min(area.bottom, surface_.height()); ++y)
            for (int x = std::max(area.left, 0); x < std::min(area.right, surface_.width()); ++x) {
                const size_t at = static_cast<size_t>(y) * surface_.width() + x;
                n += drawn[at] != surface_.pixels()[at];
            }
        return n;
    }

    std::unique_ptr<Screen> screen_;
};

} // namespace

TEST_F(PageRedraw, ThreadCountChangesDrawTheProcessingPanelAsAWholeRedrawDoes)
{
    // Tall enough that the panel's bottom, and the drop-down centred in it, are cut off by the
    // window from four threads on.
    drawFrame(*screen_, Size {1302, 1080});
    SettingsItem* threads = model_->itemById(PARAM_cpu_nof_threads);
    ASSERT_NE(threads, nullptr);
    for (int32_t count : {1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1}) {
        const ListWidget* before = menuOf(PARAM_cpu_nof_threads);
        ASSERT_NE(before, nullptr);
        Rect area = before->outerRect();
        ASSERT_TRUE(threads->setIntValue(count) || threads->currentValue() == count);
        frames(3);
        const ListWidget* menu = menuOf(PARAM_cpu_nof_threads);
        ASSERT_NE(menu, nullptr);
        area.unite(menu->outerRect());
        EXPECT_EQ(differingAfterWholeRedraw(area), 0u) << count << " threads";
    }
}
