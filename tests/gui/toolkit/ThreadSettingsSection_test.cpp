// The CPU page of the built-in screen holds its thread settings in two sections of the same
// caption, one for the Manual thread distribution and one for the other choices. A section hides
// itself while its title's item is hidden, so whatever the distribution, the thread settings
// stand on the page once, under the section of that choice.

#include "ScreenFixture.h"

#include "gui/toolkit/ItemRow.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/ItemTitleBar.h"
#include "params/ParamIds.h"

#include <string>
#include <vector>

namespace {

class ThreadSettingsSection : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        screen_ = loadBuiltInScreen();
        ASSERT_NE(screen_, nullptr);
        ASSERT_TRUE(screen_->pageRegistry().showPageById(ID_SUBLEVEL_GLOBAL_CPU));
        drawFrame(*screen_, Size {1280, 720});
        frames(2);
    }
    void TearDown() override
    {
        screen_.reset();
        ScreenFixture::TearDown();
    }
    // Frames as the program runs them: the items' passes, the change pass, the layout, the drawing.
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
    // The section of the shown page whose title names the item.
    ItemRow* sectionOf(int32_t titleId) const
    {
        ItemRow* found = nullptr;
        findSection(screen_->pageRegistry().currentPage(), titleId, found);
        return found;
    }
    static void findSection(Widget* w, int32_t titleId, ItemRow*& found)
    {
        if (auto* row = dynamic_cast<ItemRow*>(w))
            if (row->titleArea() != nullptr && row->titleArea()->binding() != nullptr
                && row->titleArea()->binding()->item() != nullptr
                && row->titleArea()->binding()->item()->id() == titleId)
                found = row;
        for (Widget* child : w->children())
            findSection(child, titleId, found);
    }
    // The widgets of the item that the user sees.
    std::vector<Widget*> shownWidgetsOf(int32_t id) const
    {
        std::vector<Widget*> shown;
        for (const auto& [item, widget] : screen_->itemWidgets())
            if (item->id() == id && !widget->effectivelyHidden())
                shown.push_back(widget);
        return shown;
    }
    static bool isInside(const Widget* w, const Widget* ancestor)
    {
        for (; w != nullptr; w = w->parent())
            if (w == ancestor)
                return true;
        return false;
    }

    std::unique_ptr<Screen> screen_;
};

} // namespace

TEST_F(ThreadSettingsSection, TheThreadSettingsStandOnceUnderTheSectionOfTheChosenDistribution)
{
    SettingsItem* preference = model_->itemById(PARAM_CPU_PREFERENCES);
    ASSERT_NE(preference, nullptr);
    ItemRow* manual = sectionOf(ID_OPEN_PER_THREAD_SETTINGS_ALWAYS);
    ItemRow* other = sectionOf(ID_OPEN_PER_THREAD_SETTINGS);
    ASSERT_NE(manual, nullptr);
    ASSERT_NE(other, nullptr);

    struct Case {
        int32_t preference;
        const char* name;
        bool manual;
    };
    const Case cases[] = {
        {-1, "as the program starts", false},
        {3, "Manual", true},
        {0, "None", false},
        {3, "Manual again", true},
        {2, "Latency", false},
        {1, "Throughput", false},
    };
    for (const Case& c : cases) {
        if (c.preference >= 0) {
            preference->setIntValue(c.preference);
            frames(3);
            ASSERT_EQ(preference->currentValue(), c.preference) << c.name;
        }
        ItemRow* shownSection = c.manual ? manual : other;
        ItemRow* hiddenSection = c.manual ? other : manual;
        EXPECT_FALSE(shownSection->effectivelyHidden()) << c.name;
        EXPECT_FALSE(shownSection->titleArea()->effectivelyHidden()) << c.name;
        EXPECT_EQ(shownSection->titleArea()->caption().text(), "Threads and CPU core selection") << c.name;
        EXPECT_TRUE(hiddenSection->effectivelyHidden()) << c.name << ": the section whose title is hidden";
        for (int32_t id : {PARAM_cpu_nof_threads, PARAM_ALLOW_MULTICORE_new}) {
            const std::vector<Widget*> shown = shownWidgetsOf(id);
            ASSERT_EQ(shown.size(), 1u) << c.name << ": item " << id;
            EXPECT_TRUE(isInside(shown[0], shownSection)) << c.name << ": item " << id;
        }
    }
}
