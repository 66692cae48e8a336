// A list group of the screen description: an advanced table shows its "Add item" bar with its
// columns, only while expanded, and its chevron offers that; an ordinary table always shows it.

#include "ScreenFixture.h"

#include "gui/toolkit/ListManagerGroup.h"
#include "gui/toolkit/PageRegistry.h"

#include <fstream>

namespace {

class ListGroupScreen : public ScreenFixture {
protected:
    // The list group of a one-page description whose only section holds it.
    ListManagerGroup* load(bool advanced)
    {
        const std::string user = dir_.file(advanced ? "advanced" : "plain");
        std::filesystem::create_directories(user);
        std::ofstream(user + "/layout.json")
            << R"({"pages": [{"page": 13218, "url": "/x", "pageContents": [{"section": 14104, "sectionContents": [
                   {"listGroup": 8140, "advanced": )"
            << (advanced ? "true" : "false") << R"(, "listGroupWidgets": [{"widgets": [{"widget": 8090}]}]}]}]}]})";
        ScreenLoader loader(loaderSetup({user}));
        screen_ = loader.load();
        EXPECT_EQ(loader.problem(), "");
        for (const auto& [item, widget] : screen_->itemWidgets())
            if (auto* group = dynamic_cast<ListManagerGroup*>(widget))
                return group;
        return nullptr;
    }

    // The screen goes before the settings tree its widgets are bound to.
    void TearDown() override
    {
        screen_.reset();
        ScreenFixture::TearDown();
    }

    std::unique_ptr<Screen> screen_;
};

} // namespace

TEST_F(ListGroupScreen, AnAdvancedTableShowsItsAddBarOnlyWhileExpanded)
{
    ListManagerGroup* group = load(true);
    ASSERT_NE(group, nullptr);
    Widget* bar = group->addButton().parent();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(group->expanded());
    EXPECT_TRUE(bar->forcedHidden()) << "collapsed, the bar is hidden with the advanced columns";
    ASSERT_NE(group->expander(), nullptr);
    EXPECT_FALSE(group->expander()->forcedHidden()) << "the chevron offers to expand";
    group->setExpanded(true);
    EXPECT_FALSE(bar->forcedHidden()) << "expanded, the bar shows below the columns";
    group->setExpanded(false);
    EXPECT_TRUE(bar->forcedHidden());
}

TEST_F(ListGroupScreen, AnOrdinaryTableAlwaysShowsItsAddBar)
{
    ListManagerGroup* group = load(false);
    ASSERT_NE(group, nullptr);
    Widget* bar = group->addButton().parent();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->forcedHidden());
    group->setExpanded(true);
    group->setExpanded(false);
    EXPECT_FALSE(bar->forcedHidden());
}
