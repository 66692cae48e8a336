// Groups of widgets in a menu column: their row joins the popup's content, and an advanced
// widget of a plain group hides with the menu's other advanced entries while it is collapsed.

#include "ScreenFixture.h"

#include "gui/toolkit/ListHeaderRow.h"
#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"

#include <filesystem>
#include <fstream>

namespace {

const char* const kLayout = R"({"pages": [
  {"page": 13218, "url": "/first", "pageContents": [{"section": 14104, "sectionContents": [
    {"menu": 13045, "menuWidgets": [
      {"widget": 8090},
      {"group": "simple", "widgets": [{"widget": 8047}, {"widget": 8091, "advanced": true}]}]}]}]}]})";

class ListHeaderRowTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        const std::string folder = dir_.file("layout");
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/layout.json") << kLayout;
        ScreenLoader loader(loaderSetup({folder}));
        screen_ = loader.load();
        ASSERT_NE(screen_, nullptr);
        ASSERT_TRUE(loader.problem().empty()) << loader.problem();
        ASSERT_TRUE(screen_->pageRegistry().showPage(screen_->pageRegistry().pageByUrl("/first"), true));
    }
    void TearDown() override
    {
        screen_.reset();
        ScreenFixture::TearDown();
    }
    Widget* widgetOf(int32_t id) const
    {
        for (const auto& [item, widget] : screen_->itemWidgets())
            if (item != nullptr && item->id() == id)
                return widget;
        return nullptr;
    }
    template <typename T> static T* ancestor(Widget* w)
    {
        for (Widget* p = w != nullptr ? w->parent() : nullptr; p != nullptr; p = p->parent())
            if (auto* t = dynamic_cast<T*>(p))
                return t;
        return nullptr;
    }

    std::unique_ptr<Screen> screen_;
};

} // namespace

TEST_F(ListHeaderRowTest, AnAdvancedWidgetOfAPlainGroupHidesWhileTheMenuIsCollapsed)
{
    Widget* plain = widgetOf(8047);
    Widget* advanced = widgetOf(8091);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(advanced, nullptr);
    auto* row = dynamic_cast<ListHeaderRow*>(advanced->parent());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->region(), screen_->creationContext().region(RegionId::gapSpaced)) << "the popup's content region";
    ListWidget* menu = ancestor<ListWidget>(advanced);
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->expanded());
    ASSERT_NE(menu->expander(), nullptr) << "the advanced widget gives the menu its expander";
    EXPECT_TRUE(advanced->forcedHidden());
    EXPECT_FALSE(plain->forcedHidden());
    menu->setExpanded(true);
    EXPECT_FALSE(advanced->forcedHidden());
    menu->setExpanded(false);
    EXPECT_TRUE(advanced->forcedHidden());
}

// A group made for a menu joins the content region of the menu's page or popup by itself, whether
// it is given the popup or finds it through its list.
TEST_F(ListHeaderRowTest, AGroupJoinsTheContentRegionOfItsPopupWhenItIsMade)
{
    ListWidget* menu = ancestor<ListWidget>(widgetOf(8047));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->popup(), nullptr);
    const struct {
        const char* name;
        PopupDialog* popup;
    } cases[] = {
        {"given the popup", menu->popup()},
        {"through its list", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListHeaderRow row(menu, 1, false, nullptr, c.popup);
        EXPECT_EQ(row.region(), screen_->creationContext().region(RegionId::gapSpaced));
    }
}
