// A list group of the screen description: an advanced table shows its "Add item" bar with its
// columns, only while expanded, and its chevron offers that; an ordinary table always shows it.

#include "ScreenFixture.h"

#include "gui/toolkit/ItemRow.h"
#include "gui/toolkit/ListManagerGroup.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/PopupDialog.h"
#include "app/Model.h"
#include "params/LabelPair.h"
#include "params/ListManagerItem.h"
#include "params/SettingsKey.h"

#include "tests/params/FakeItemHost.h"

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

namespace {

// A list of four entries with its own limits, in a group of its own; the item is open in every
// slot, as the first refresh of a page leaves it.
struct OwnList {
    OwnList(ItemHost* model, ItemData* data, int32_t keptRows, int32_t minimum,
            int32_t maximum, int32_t count, GuiContext context)
        : item(model, data, 99901, keptRows, minimum, maximum, 127, count, SettingsKey("TestList"),
               LabelPair("Test"), LabelPair("List"), "List|%d", [](int64_t) {}, [](int64_t, int64_t) {},
               [](int64_t, bool) {}),
          popup(context), group(&popup, &item, &host, false, false)
    {
        openInEverySlot(item);
        for (int i = 0; i < 4; ++i)
            group.addEntry();
    }
    ListManagerItem item;
    PopupDialog popup;
    Widget host;
    ListManagerGroup group;
};

class ListGroupLimits : public ScreenFixture {
protected:
    GuiContext context() { return GuiContext {&regions_, &theme_, nullptr}; }
};

} // namespace

// The buttons follow the count and the limits: "Add item" stops at the maximum, no remove
// button acts at the minimum or below the first removable entry, and entries at or beyond the
// count have their remove buttons hidden.
TEST_F(ListGroupLimits, ButtonsFollowTheCountAndTheLimits)
{
    const struct {
        int32_t keptRows, minimum, maximum, count;
        bool addEnabled;
        const char* remove; // per entry: 'e' enabled, 'd' disabled, '-' hidden
    } cases[] = {
        {0, 1, 4, 1, true, "d---"},  // at the minimum
        {0, 1, 4, 4, false, "eeee"}, // at the maximum
        {2, 0, 4, 4, false, "ddee"}, // the first two cannot be removed
        {2, 0, 4, 3, true, "dde-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keptRows << ' ' << c.minimum << ' ' << c.maximum << ' ' << c.count);
        OwnList list(model_.get(), model_->tree()->itemData(), c.keptRows, c.minimum, c.maximum, c.count,
                     context());
        list.group.update();
        EXPECT_EQ(list.group.addButton().enabledFlag(), c.addEnabled);
        std::string remove;
        for (const auto& b : list.group.removeButtons())
            remove += b->isHideRequested() ? '-' : b->enabledFlag() ? 'e' : 'd';
        EXPECT_EQ(remove, c.remove);
    }
}

// "Add item" is a wide button with its glyph and caption in its inner box, alone in the bar
// under the table; each remove button is an icon-only delegate button that holds the item.
TEST_F(ListGroupLimits, ButtonsAreBuiltAsWideButtons)
{
    OwnList list(model_.get(), model_->tree()->itemData(), 0, 0, 4, 2, context());
    TextButton& add = list.group.addButton();
    ASSERT_NE(add.parent(), nullptr);
    EXPECT_EQ(add.parent()->children(), std::vector<Widget*> {&add}) << "the button bar holds the button alone";
    ASSERT_NE(add.icon(), nullptr);
    ASSERT_NE(add.caption(), nullptr);
    EXPECT_EQ(add.caption()->text(), "Add item");
    EXPECT_EQ(add.caption()->style(), context().style(117));
    EXPECT_EQ(add.innerBox().children(), (std::vector<Widget*> {add.icon(), add.caption()}));
    ASSERT_EQ(list.group.removeButtons().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const EntryRemoveButton& b = *list.group.removeButtons()[i];
        EXPECT_EQ(b.item(), &list.item);
        EXPECT_EQ(b.index(), static_cast<int32_t>(i));
        EXPECT_EQ(list.group.removeButtons()[i]->caption(), nullptr);
    }
    EXPECT_EQ(list.group.removeButtons()[0]->icon()->style(), context().style(118));
    // A remove button is a delegate button in the side-button look: its icon is its own and
    // only child, with no inner box between them.
    EntryRemoveButton& remove = *list.group.removeButtons()[0];
    EXPECT_NE(dynamic_cast<DelegateButton*>(&remove), nullptr);
    EXPECT_EQ(dynamic_cast<TextButton*>(static_cast<ItemButton*>(&remove)), nullptr);
    EXPECT_EQ(remove.style(), context().style(64));
    EXPECT_EQ(remove.children(), std::vector<Widget*> {remove.icon()});
}

// The buttons take the inactive look from the item's own enabled state alone: an item that the
// bypass withholds while it runs keeps its buttons' ordinary look.
TEST_F(ListGroupLimits, ButtonsAreInactiveOnlyWithTheItemsEnabledState)
{
    ModelHooks hooks;
    hooks.bypassProcessing = [] { return true; };
    Model bypassing(hooks);
    const struct {
        const char* name;
        bool enabled, withheldByBypass, inactive;
    } cases[] = {
        {"enabled", true, false, false},
        {"enabled, withheld while the bypass runs", true, true, false},
        {"disabled", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnList list(&bypassing, model_->tree()->itemData(), 0, 0, 4, 2, context());
        if (c.withheldByBypass)
            list.item.refreshEnabled();
        list.item.setEnabled(c.enabled);
        ASSERT_EQ(list.item.bypassActive(), true);
        list.group.update();
        EXPECT_EQ(list.group.addButton().inactive(), c.inactive);
        for (const auto& b : list.group.removeButtons())
            EXPECT_EQ(b->inactive(), c.inactive) << b->index();
    }
}

TEST_F(ListGroupScreen, ASectionKeepsItsTableAmongItsOwnedListsAndExpandsItWithThem)
{
    ListManagerGroup* group = load(true);
    ASSERT_NE(group, nullptr);
    ItemRow* row = nullptr;
    for (Widget* w = group->parent(); w != nullptr && row == nullptr; w = w->parent())
        row = dynamic_cast<ItemRow*>(w);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->lists().size(), 1u) << "the table is one of the section's owned lists";
    EXPECT_EQ(row->lists()[0].get(), group);
    ASSERT_FALSE(group->expanded());
    row->setExpandedAll(true);
    EXPECT_TRUE(group->expanded());
    row->setExpandedAll(false);
    EXPECT_FALSE(group->expanded());
}

// A table in its section's line of equal blocks, on a window narrower than its columns: it takes
// the room the line has, and its rows scroll sideways inside it; where the line is wider, its
// content stays as wide as its columns, at the start of its block.
TEST_F(ListGroupScreen, ATableTakesTheRoomOfALineNarrowerThanItsColumns)
{
    ListManagerGroup* group = load(false);
    ASSERT_NE(group, nullptr);
    auto* line = dynamic_cast<BoxContainer*>(group->parent());
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->packing(), 2) << "the blocks of a line share its width equally";
    const int32_t columns = group->measuredPreferred().width;
    const int32_t least = group->measuredMinimum().width;
    ASSERT_LT(least + 20, columns) << "the table can stand narrower than its columns";
    const int32_t height = std::max(line->measuredMinimum().height, 200);
    const int32_t narrow = least + 10;
    line->resize(Size {narrow, height}, false);
    EXPECT_EQ(line->size().width, narrow);
    EXPECT_EQ(group->size().width, narrow) << "the table stands inside the line, not past its end";
    line->resize(Size {columns + 100, height}, false);
    EXPECT_LE(group->contentSize().width, columns) << "no wider than its columns";
}
