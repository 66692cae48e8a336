// The title row: a bar whose only child is a row box holding the caption and then the monitor
// group, with the regions, looks and policies of its plain, large and narrow forms; and, on the
// built-in screen, where the captions and the title switches stand: a title alone is centred,
// a title with controls has its caption end and its controls begin at the middle of the bar, and
// a popup's close icon closes the bar.

#include "ScreenFixture.h"

#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/CloseButton.h"
#include "gui/toolkit/TextLabel.h"
#include "gui/toolkit/ItemTitleBar.h"
#include "params/ParamIds.h"
#include "params/TextItem.h"
#include "tests/params/FakeItemHost.h"

#include <cstdlib>

namespace {

class ItemTitleBarTest : public ScreenFixture {
protected:
    GuiContext context() { return GuiContext {&regions_, &theme_, nullptr}; }

    static void collectTitles(Widget* widget, std::vector<ItemTitleBar*>& out)
    {
        if (auto* title = dynamic_cast<ItemTitleBar*>(widget))
            out.push_back(title);
        for (Widget* child : widget->children())
            collectTitles(child, out);
    }
    static bool holdsShownControl(ItemTitleBar& title)
    {
        for (const Widget* w : title.controlBox().children())
            if (!w->effectivelyHidden())
                return true;
        return false;
    }
    // The middle of a text label's text, in window pixels.
    static int32_t textMiddle(const TextLabel& label)
    {
        return label.contentOrigin().x + label.contentSize().width / 2;
    }
};

} // namespace

TEST_F(ItemTitleBarTest, TheBarHoldsOneRowBoxWithTheCaptionThenTheControlBoxInEachForm)
{
    SettingsItem* item = model_->itemById(PARAM_Rurez_on);
    ASSERT_NE(item, nullptr);
    const GuiContext ctx = context();
    struct Policy {
        int32_t x, y;
    };
    const struct {
        const char* what;
        bool large, compact, withControl;
        RegionId barRegion;
        int32_t font;
        Policy caption, group;
        int32_t rowPacking;
    } cases[] = {
        {"a section's title", false, false, false, RegionId::iconButton, 4, {3, 3}, {1, 4}, 2},
        {"a section's title with its expander", false, false, true, RegionId::iconButton, 4, {2, 3}, {1, 4}, 2},
        {"a page's title", true, false, false, RegionId::largeIconButton, 5, {3, 3}, {1, 4}, 2},
        {"a page's title with its switch", true, false, true, RegionId::largeIconButton, 5, {2, 3}, {1, 4}, 2},
        {"a popup's own narrow title", true, true, false, RegionId::largeIconButton, 5, {0, 3}, {0, 4}, 3},
    };
    for (const auto& c : cases) {
        Widget control;
        ItemTitleBar row(ctx, item, c.large);
        if (c.compact)
            row.makeCompact();
        if (c.withControl)
            row.addWidget(&control);
        ASSERT_EQ(row.children().size(), 1u) << c.what;
        EXPECT_EQ(row.children().front(), &row.rowBox()) << c.what;
        const std::vector<Widget*> inRow {&row.caption(), &row.controlBox()};
        EXPECT_EQ(row.rowBox().children(), inRow) << c.what;
        EXPECT_EQ(row.packing(), 1) << c.what;
        EXPECT_EQ(row.region(), ctx.region(c.barRegion)) << c.what;
        EXPECT_EQ(row.style(), ctx.style(GuiContext::kTopBarStyle)) << c.what;
        EXPECT_EQ(row.rowBox().region(), ctx.region(RegionId::gapSpaced)) << c.what;
        EXPECT_EQ(row.rowBox().packing(), c.rowPacking) << c.what;
        EXPECT_EQ(row.rowBox().sizePolicyX(), 3) << c.what;
        EXPECT_EQ(row.rowBox().sizePolicyY(), 4) << c.what;
        EXPECT_EQ(row.caption().region(), nullptr) << c.what;
        EXPECT_EQ(row.caption().style(), ctx.style(32)) << c.what;
        EXPECT_EQ(row.caption().face(), ctx.font(c.font)) << c.what;
        EXPECT_EQ(row.caption().minimumCharacters(), 2) << c.what << ": elided, the caption keeps two characters";
        EXPECT_EQ(row.caption().sizePolicyX(), c.caption.x) << c.what;
        EXPECT_EQ(row.caption().sizePolicyY(), c.caption.y) << c.what;
        EXPECT_EQ(row.controlBox().region(), nullptr) << c.what;
        EXPECT_EQ(row.controlBox().sizePolicyX(), c.group.x) << c.what;
        EXPECT_EQ(row.controlBox().sizePolicyY(), c.group.y) << c.what;
    }
}

// The caption is the bar's: it shows the item's short label as the bar was built with it and
// takes its dimmed look from the bar alone, so an item held off by the processing bypass gives
// bar and caption one look whatever order its observers are told in.
TEST_F(ItemTitleBarTest, TheCaptionIsDimmedWithTheBarAndHoldsTheShortLabel)
{
    const struct {
        const char* what;
        bool enabled, bypass, dimmed;
    } cases[] = {
        {"enabled", true, false, false},
        {"held off by the bypass", true, true, true},
        {"disabled", false, false, true},
    };
    for (const auto& c : cases) {
        FakeItemHost host;
        host.bypass = c.bypass;
        std::unique_ptr<ItemData> data = makeItemData();
        TextItem gain(&host, data.get(), 900, TYPE_DISPLAYTEXT, 16, "", ItemLabels("Gain|3 dB"));
        gain.refreshEnabled(); // follows the bypass from here
        gain.setEnabled(c.enabled);
        ItemTitleBar bar(context(), &gain, false);
        EXPECT_EQ(bar.caption().text(), "Gain") << c.what;
        EXPECT_EQ(gain.stateObservers().size(), 1u) << c.what << ": the bar's binding alone follows the item";
        EXPECT_EQ(bar.hasState(2), c.dimmed) << c.what;
        EXPECT_EQ(bar.caption().hasState(2), c.dimmed) << c.what;
        // Each observer told again, last first: the look stays the bar's.
        const std::vector<ItemBinding*> observers = gain.stateObservers();
        for (auto it = observers.rbegin(); it != observers.rend(); ++it) {
            (*it)->notifyStateChanged();
            EXPECT_EQ(bar.caption().hasState(2), bar.hasState(2)) << c.what;
        }
        bar.binding()->refresh();
        EXPECT_EQ(bar.caption().hasState(2), c.dimmed) << c.what;
    }
}

TEST_F(ItemTitleBarTest, CaptionsStandCentredAndTitleSwitchesBeginAtTheMiddle)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->pageRegistry().showPageById(ID_SUBLEVEL_RUREZ));
    drawFrame(*screen, Size {1280, 720});
    Page* rurez = nullptr;
    for (Page* page : screen->pageRegistry().pages())
        if (page->item() != nullptr && page->item()->id() == ID_SUBLEVEL_RUREZ)
            rurez = page;
    ASSERT_NE(rurez, nullptr);
    std::vector<ItemTitleBar*> titles;
    collectTitles(rurez, titles);
    ASSERT_FALSE(titles.empty());

    // The page's title holds the Rurez switch: the caption ends at the middle, the switch
    // begins there, one spacing of the row box apart.
    ItemTitleBar* pageTitle = rurez->titleBar();
    ASSERT_NE(pageTitle, nullptr);
    ASSERT_TRUE(holdsShownControl(*pageTitle));
    const Rect bar = pageTitle->outerRect();
    const int32_t middle = (bar.left + bar.right) / 2;
    const Rect caption = pageTitle->caption().outerRect();
    const Rect group = pageTitle->controlBox().outerRect();
    const int32_t spacing = pageTitle->rowBox().spacing();
    EXPECT_LE(std::abs(caption.width() - group.width()), 1) << "the row box shares its width equally";
    EXPECT_EQ(caption.right + spacing, group.left);
    EXPECT_LE(std::abs(group.left - spacing / 2 - middle), 1) << "the controls begin at the middle";
    const TextLabel& text = pageTitle->caption();
    EXPECT_EQ(text.contentOrigin().x + text.contentSize().width, caption.right) << "the caption's text ends there";
    EXPECT_EQ(pageTitle->controlBox().children().front()->outerRect().left, group.left);

    // The section titles without controls ("Server settings", "RDS data") are centred.
    int alone = 0;
    for (ItemTitleBar* title : titles) {
        if (title == pageTitle || title->effectivelyHidden() || holdsShownControl(*title))
            continue;
        const Rect r = title->outerRect();
        EXPECT_LE(std::abs(textMiddle(title->caption()) - (r.left + r.right) / 2), 1) << title->caption().text();
        ++alone;
    }
    EXPECT_GE(alone, 2);
}

TEST_F(ItemTitleBarTest, APopupsCloseIconClosesItsTitleBar)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    CloseButton& frame = *screen->popupFrame();
    const GuiContext& ctx = screen->creationContext();
    auto popup = std::make_unique<PopupDialog>(ctx, static_cast<SettingsItem*>(nullptr), &frame);
    PopupDialog* p = popup.get();
    frame.adopt(std::move(popup));
    auto row = std::make_unique<TextLabel>(ctx, 2, std::string("Contents"), LABEL_PLAIN, true, 0, -1);
    p->contentBox().addChild(row.get());
    p->own(std::move(row));
    ItemTitleBar* title = p->createTitleBar(nullptr);
    title->makeCompact();
    title->caption().setText("About");
    p->setFillMode(0);
    p->updateHidden(true);
    frame.showPage(nullptr);
    ASSERT_TRUE(frame.showPage(p));
    ASSERT_EQ(title->children().size(), 2u);
    EXPECT_EQ(title->children()[0], &title->rowBox());
    EXPECT_EQ(title->children()[1], &frame.closeIcon()) << "the icon follows the row box in the bar";

    drawFrame(*screen, Size {1280, 720});
    const Rect bar = title->outerRect();
    const Rect icon = frame.closeIcon().outerRect();
    ASSERT_FALSE(icon.empty());
    EXPECT_EQ(icon.right, bar.right - title->regionInsets().right) << "at the bar's end";
    const Rect caption = title->caption().outerRect();
    const Rect rowBox = title->rowBox().outerRect();
    EXPECT_EQ(rowBox.right + title->spacing(), icon.left);
    EXPECT_LE(std::abs((caption.left + caption.right) / 2 - (rowBox.left + rowBox.right) / 2), 1)
        << "the narrow caption stands in the middle of the room beside the icon";
}
