// Lists of pages and popups: each mode's header, caption, rows and looks; the expander that the
// first selectable entry makes, and what collapsing and expanding show; selectable entries that
// their own items hide and bring back; an empty list; the dimmed look; a list's answers to its
// column group.

#include "ScreenFixture.h"

#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/PopupDialog.h"
#include "params/ItemBinding.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The menu item "RDS data when rurez is open" and one without a caption.
constexpr int32_t kCaptionedItem = 14106;
constexpr int32_t kCaptionlessItem = 13045;

class ListWidgetTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        context_ = GuiContext {&regions_, &theme_, nullptr};
        popup_ = std::make_unique<PopupDialog>(context_);
    }
    void TearDown() override
    {
        lists_.clear();
        cells_.clear();
        popup_.reset();
        ScreenFixture::TearDown();
    }
    ListWidget& makeList(int32_t mode, bool rowCaptions = true, int32_t item = kCaptionedItem,
                         const std::string& url = std::string(), MeterBarLayout* group = nullptr)
    {
        lists_.push_back(std::make_unique<ListWidget>(popup_.get(), model_->itemById(item), nullptr, url,
                                                      rowCaptions, mode, group));
        return *lists_.back();
    }
    // A cell of text in a row.
    Widget& addCell(ListRow& row, bool selectable = false)
    {
        cells_.push_back(std::make_unique<TextLabel>(context_, 2, std::string("cell"), LABEL_PLAIN, true, 0, -1));
        row.addToRow(cells_.back().get(), selectable, 0.0f, nullptr);
        return *cells_.back();
    }
    LayoutRegion* region(RegionId id) { return context_.region(id); }
    WidgetStyle* style(int n) { return context_.style(n); }

    GuiContext context_;
    std::unique_ptr<PopupDialog> popup_;
    std::vector<std::unique_ptr<Widget>> cells_;
    std::vector<std::unique_ptr<ListWidget>> lists_;
};

} // namespace

TEST_F(ListWidgetTest, EachModeBuildsItsHeaderCaptionAndRowsAsItsTableGives)
{
    const struct Case {
        int32_t mode;
        bool rowCaptions;
        bool caption;
        int captionFont;
        RegionId captionRegion;
        int captionStyle;
        RegionId headerRegion;
        int headerStyle;
        RegionId rowsRegion;
        RegionId rowRegion;
        int rowAxis;
        bool listInUnderHeader;
    } cases[] = {
        {0, true, true, 4, RegionId::gapSides, 86, RegionId::headerLine, -1, RegionId::panelBox, RegionId::gapSpaced, 1,
         false},
        {0, false, true, 4, RegionId::indentedRow, 86, RegionId::headerLine, -1, RegionId::panelBox,
         RegionId::gapSpaced, 1, false},
        {3, true, true, 4, RegionId::gapSides, 86, RegionId::headerLine, -1, RegionId::panelBox, RegionId::gapSpaced, 1,
         false},
        {1, true, true, 3, RegionId::labelCell, 32, RegionId::iconLine, 87, RegionId::tight, RegionId::list, 0, false},
        {2, true, false, 0, RegionId::count, 0, RegionId::count, -1, RegionId::panelBox, RegionId::gapSpaced, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", row captions " << c.rowCaptions);
        ListWidget& list = makeList(c.mode, c.rowCaptions);
        // The list: its header box, then its rows box.
        ASSERT_EQ(list.children().size(), 2u);
        EXPECT_EQ(list.children()[0], &list.headerBox());
        EXPECT_EQ(list.children()[1], &list.rowsBox());
        EXPECT_EQ(list.headerBox().axis(), 0);
        EXPECT_EQ(list.rowsBox().axis(), 0);
        EXPECT_EQ(list.rowsBox().region(), region(c.rowsRegion));
        EXPECT_EQ(list.rowsBox().packing(), 0);
        EXPECT_EQ(list.region(), c.listInUnderHeader ? region(RegionId::underHeader) : nullptr);
        EXPECT_EQ(list.style(), style(ListWidget::kPopupContentStyle));
        if (c.caption) {
            ASSERT_NE(list.caption(), nullptr);
            EXPECT_EQ(list.caption()->parent(), &list.headerBox());
            EXPECT_EQ(list.caption()->text(), "RDS data when rurez is open");
            EXPECT_EQ(list.caption()->face(), context_.font(c.captionFont));
            EXPECT_EQ(list.caption()->region(), region(c.captionRegion));
            EXPECT_EQ(list.caption()->style(), style(c.captionStyle));
            EXPECT_EQ(list.headerBox().region(), region(c.headerRegion));
        } else {
            EXPECT_EQ(list.caption(), nullptr);
            EXPECT_EQ(list.headerBox().region(), nullptr);
        }
        EXPECT_EQ(list.headerBox().style(), c.headerStyle < 0 ? nullptr : style(c.headerStyle));
        // Rows: their caption part first (floating, so it shows nothing by itself), then the cells.
        ListRow* row = list.addRow(false, true);
        EXPECT_EQ(row->parent(), &list.rowsBox());
        EXPECT_EQ(row->axis(), c.rowAxis);
        EXPECT_EQ(row->region(), region(c.rowRegion));
        ASSERT_EQ(row->children().size(), c.rowCaptions ? 1u : 0u);
        if (c.rowCaptions) {
            EXPECT_TRUE(row->caption().floating());
        }
        Widget& cell = addCell(*row);
        EXPECT_EQ(cell.parent(), row);
        EXPECT_EQ(list.expander(), nullptr) << "no selectable entry, no expander";
    }
}

TEST_F(ListWidgetTest, ALinkListTakesTheLinkLookAndTheHand)
{
    ListWidget& link = makeList(0, true, kCaptionedItem, "/elsewhere");
    EXPECT_EQ(link.style(), style(ListWidget::kLinkListStyle));
    EXPECT_EQ(link.cursorShape(), CURSOR_HAND);
    EXPECT_TRUE(link.subscribes(EVENT_LEFT_PRESS));
    ListWidget& plain = makeList(0);
    EXPECT_FALSE(plain.subscribes(EVENT_LEFT_PRESS));
}

TEST_F(ListWidgetTest, TheFirstSelectableEntryMakesTheExpanderOfTheMode)
{
    const struct Case {
        int32_t mode;
        int32_t collapsedGlyph;
        int32_t expandedGlyph;
        int face;
        RegionId region;
        int collapsedStyle;
        int expandedStyle;
        bool spacer;
        bool square;  // the icons keep a square cell
    } cases[] = {
        {0, 0xF054, 0xF078, 16, RegionId::list, 59, 57, true, true},
        {2, 0xF054, 0xF078, 16, RegionId::list, 59, 57, true, true},
        {3, 0xF054, 0xF078, 16, RegionId::list, 59, 57, true, true},
        {1, 0xF141, 0xF053, 13, RegionId::labelCell, 30, 60, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
        ListWidget& list = makeList(c.mode);
        addCell(*list.addRow(false, true));
        ListRow* advanced = list.addRow(true, true);
        addCell(*advanced);
        IconSwitch* expander = list.expander();
        ASSERT_NE(expander, nullptr);
        EXPECT_EQ(expander->parent(), &list.headerBox());
        EXPECT_EQ(expander->region(), region(c.region));
        EXPECT_FALSE(expander->forcedHidden()) << "a shown selectable entry shows the expander";
        // Page 0 collapsed, page 1 expanded; the list starts collapsed.
        ASSERT_EQ(expander->pages().size(), 2u);
        auto* collapsed = static_cast<IconWidget*>(expander->pages()[0]);
        auto* expandedIcon = static_cast<IconWidget*>(expander->pages()[1]);
        EXPECT_EQ(collapsed->codePoint(), c.collapsedGlyph);
        EXPECT_EQ(expandedIcon->codePoint(), c.expandedGlyph);
        EXPECT_EQ(collapsed->face(), context_.font(c.face));
        EXPECT_EQ(collapsed->style(), style(c.collapsedStyle));
        EXPECT_EQ(expandedIcon->style(), style(c.expandedStyle));
        EXPECT_EQ(collapsed->keepSquare(), c.square);
        EXPECT_EQ(expandedIcon->keepSquare(), c.square);
        EXPECT_EQ(expander->currentIndex(), 0);
        EXPECT_FALSE(list.expanded());
        EXPECT_TRUE(advanced->forcedHidden()) << "collapsed, the selectable row is hidden";
        EXPECT_EQ(list.spacer() != nullptr, c.spacer);
        EXPECT_EQ(list.headerBox().cursorShape(), CURSOR_HAND);
        if (c.spacer) {
            EXPECT_EQ(list.headerBox().style(), style(ListWidget::kHeaderStyle));
        } else {
            EXPECT_TRUE(list.headerBox().hasState(8)) << "the collapsed menu is its highlighted header";
        }

        list.setExpanded(true);
        EXPECT_EQ(expander->currentIndex(), 1);
        EXPECT_FALSE(advanced->forcedHidden());
        list.setExpanded(false);
        EXPECT_EQ(expander->currentIndex(), 0);
        EXPECT_TRUE(advanced->forcedHidden());
    }
}

TEST_F(ListWidgetTest, ACompactMenuShowsItsCaptionOnlyWhileExpanded)
{
    ListWidget& menu = makeList(1);
    addCell(*menu.addRow(true, true));
    ASSERT_NE(menu.expander(), nullptr);
    // Collapsed: the highlighted header with the ellipsis, no caption.
    EXPECT_TRUE(menu.caption()->forcedHidden());
    EXPECT_TRUE(menu.headerBox().hasState(8));
    menu.setExpanded(true);
    EXPECT_FALSE(menu.caption()->forcedHidden());
    EXPECT_FALSE(menu.headerBox().hasState(8));
    EXPECT_FALSE(menu.expander()->hasState(8));
    menu.setExpanded(false);
    EXPECT_TRUE(menu.caption()->forcedHidden());
    EXPECT_TRUE(menu.headerBox().hasState(8));
    EXPECT_TRUE(menu.expander()->hasState(8));
}

TEST_F(ListWidgetTest, TheSpacerStandsInForTheRowsOnlyWhileTheListIsCollapsed)
{
    ListWidget& list = makeList(0);
    addCell(*list.addRow(true, true));
    ASSERT_NE(list.spacer(), nullptr);
    EXPECT_EQ(list.spacer()->parent(), &list);
    EXPECT_FALSE(list.spacer()->forcedHidden());
    list.setExpanded(true);
    EXPECT_TRUE(list.spacer()->forcedHidden());
    list.setExpanded(false);
    EXPECT_FALSE(list.spacer()->forcedHidden());
}

TEST_F(ListWidgetTest, SelectableEntriesHiddenByTheirOwnItemsTakeTheExpanderAwayAndBringItBackCollapsed)
{
    ListWidget& list = makeList(0);
    Widget& plain = addCell(*list.addRow(false, true));
    ListRow* row = list.addRow(false, true);
    Widget& first = addCell(*row, true);
    Widget& second = addCell(*row, true);
    ASSERT_NE(list.expander(), nullptr);
    list.setExpanded(true);
    ASSERT_TRUE(list.expanded());

    first.setHidden(true);
    EXPECT_FALSE(list.expander()->forcedHidden()) << "one selectable entry still shows";
    EXPECT_TRUE(list.expanded());
    second.setHidden(true);
    EXPECT_TRUE(list.expander()->forcedHidden()) << "no selectable entry shows: no expander";
    EXPECT_FALSE(list.expanded()) << "and the list collapses";
    EXPECT_FALSE(plain.forcedHidden()) << "the other rows stay";
    EXPECT_FALSE(list.hiddenApplied());

    second.setHidden(false);
    EXPECT_FALSE(list.expander()->forcedHidden()) << "the expander returns";
    EXPECT_FALSE(list.expanded()) << "with the list collapsed";
    EXPECT_TRUE(second.forcedHidden());
}

TEST_F(ListWidgetTest, AListWithoutAShownRowHidesItself)
{
    ListWidget& empty = makeList(0);
    EXPECT_TRUE(empty.isHideRequested()) << "an empty list";
    ListWidget& list = makeList(0);
    Widget& cell = addCell(*list.addRow(false, true));
    EXPECT_FALSE(list.isHideRequested());
    cell.setHidden(true);
    EXPECT_TRUE(list.isHideRequested()) << "its only cell is hidden by its item";
    EXPECT_TRUE(list.hiddenApplied());
    cell.setHidden(false);
    EXPECT_FALSE(list.hiddenApplied());
}

TEST_F(ListWidgetTest, AnItemWithoutAShortLabelLeavesTheCaptionEmptyAndHiddenBesideTheExpander)
{
    ListWidget& list = makeList(0, true, kCaptionlessItem);
    ASSERT_NE(list.caption(), nullptr);
    addCell(*list.addRow(true, true));
    ASSERT_NE(list.expander(), nullptr);
    EXPECT_FALSE(list.expander()->forcedHidden());
    EXPECT_TRUE(list.caption()->codePoints().empty());
    EXPECT_TRUE(list.caption()->isInvisible()) << "an empty caption takes no room";
}

TEST_F(ListWidgetTest, ADisabledItemDimsTheListItsCaptionAndItsExpander)
{
    ListWidget& list = makeList(0);
    addCell(*list.addRow(true, true));
    SettingsItem* item = model_->itemById(kCaptionedItem);
    item->setEnabled(false);
    ASSERT_NE(list.binding(), nullptr);
    list.binding()->refresh();
    EXPECT_TRUE(list.hasState(2));
    EXPECT_TRUE(list.caption()->hasState(2));
    EXPECT_TRUE(list.expander()->hasState(2));
    item->setEnabled(true);
    list.binding()->refresh();
    EXPECT_FALSE(list.hasState(2));
    EXPECT_FALSE(list.caption()->hasState(2));
    EXPECT_FALSE(list.expander()->hasState(2));
}

TEST_F(ListWidgetTest, AListAnswersItsColumnGroupByItsLayoutRegionAndItsFoldedEntries)
{
    MeterBarLayout group;
    ListWidget& outside = makeList(0);
    EXPECT_EQ(outside.extent(), -1) << "no column group";
    ListWidget& lane = makeList(0, true, kCaptionedItem, std::string(), &group);
    ListRow* row = lane.addRow(false, true);
    addCell(*row);
    lane.updateHidden(true);
    EXPECT_EQ(lane.extent(), 0) << "a list in no layout region claims nothing";
    EXPECT_TRUE(lane.participates());
    // The width of the region that holds the list, not what its contents measure.
    LayoutRegion own;
    own.setSize(Size {140, 0});
    lane.attachToRegion(&own);
    EXPECT_EQ(lane.extent(), 140);
    // A collapsed list with a shown selectable entry sits the distribution out.
    addCell(*row, true);
    EXPECT_FALSE(lane.expanded());
    EXPECT_FALSE(lane.participates());
    lane.setExpanded(true);
    EXPECT_TRUE(lane.participates());
    lane.detachFromRegion();
}

// A list hands its controls' weights to its column group as they are, negative ones too: those
// count in the total weight and in the lane's weight, though they get no width themselves. With
// X (weight 1) and Y (weight -1) the total is 0, so the unit is the minimum unit, X's own
// minimum width, whatever width the bar has.
TEST_F(ListWidgetTest, ANegativeWeightCountsInTheColumnGroup)
{
    MeterBarLayout group;
    ListWidget& lane = makeList(0, true, kCaptionedItem, std::string(), &group);
    LayoutRegion own;
    own.setSize(Size {100, 0});
    lane.attachToRegion(&own);
    ListRow* row = lane.addRow(false, true);
    cells_.push_back(std::make_unique<TextLabel>(context_, 2, std::string("x"), LABEL_PLAIN, true, 0, -1));
    Widget& x = *cells_.back();
    cells_.push_back(std::make_unique<TextLabel>(context_, 2, std::string("y"), LABEL_PLAIN, true, 0, -1));
    Widget& y = *cells_.back();
    row->addToRow(&x, false, 1.0f, nullptr);
    row->addToRow(&y, false, -1.0f, nullptr);
    lane.setExpanded(true);
    lane.updateHidden(true);
    ASSERT_TRUE(lane.participates());
    group.update(400);
    EXPECT_EQ(group.minimumUnit(), x.measuredMinimum().width);
    EXPECT_EQ(x.fixedSize().width, x.measuredMinimum().width);
    EXPECT_EQ(y.fixedSize().width, Widget::kUnset) << "a negative weight gives no width";
    lane.detachFromRegion();
}

// The column group knows a control by the widget itself: reporting the same widget again with
// a new weight replaces its weight and lists it twice in the lane, so its weight and minimum
// width count twice at the new weight. With the lane 100 wide, minimum width m and weight 2
// listed twice: lane weight 4, overhead 100 - 2m, unit (400 - overhead) / 4, width 2 x unit.
TEST_F(ListWidgetTest, AControlReportedTwiceKeepsOneWeightAndCountsTwice)
{
    MeterBarLayout group;
    ListWidget& lane = makeList(0, true, kCaptionedItem, std::string(), &group);
    LayoutRegion own;
    own.setSize(Size {100, 0});
    lane.attachToRegion(&own);
    ListRow* row = lane.addRow(false, true);
    cells_.push_back(std::make_unique<TextLabel>(context_, 2, std::string("x"), LABEL_PLAIN, true, 0, -1));
    Widget& x = *cells_.back();
    row->addToRow(&x, false, 1.0f, nullptr);
    lane.reportToColumnGroup(&x, 2.0f);
    lane.setExpanded(true);
    lane.updateHidden(true);
    ASSERT_TRUE(lane.participates());
    const int32_t m = x.measuredMinimum().width;
    ASSERT_GT(m, 0);
    ASSERT_LT(2 * m, 100) << "the case needs the lane to claim more than the control's minimum";
    group.update(400);
    EXPECT_EQ(group.overhead(), 100 - 2 * m);
    EXPECT_EQ(group.minimumUnit(), std::max((m + 1) / 2, 25));
    const float unit = static_cast<float>(400 - (100 - 2 * m)) * (1.0f / 4.0f);
    EXPECT_EQ(x.fixedSize().width, static_cast<int32_t>(std::floor(2.0f * unit)));
    EXPECT_FLOAT_EQ(group.totalWeight(), 4.0f);
    lane.detachFromRegion();
}

// A row's caption part is a plain display text of no item (the plain text region, its place kept
// while empty) until the row is given one: a row without a header line of its own then shows the
// first item's caption (bound once), a row with one never binds it.
TEST_F(ListWidgetTest, ARowCaptionFollowsTheFirstItemGivenUnlessTheRowHasAHeaderLine)
{
    ListWidget& list = makeList(0);
    SettingsItem* first = model_->itemById(kCaptionedItem);
    SettingsItem* second = model_->itemById(kCaptionlessItem);
    const struct {
        bool headerLine;
        SettingsItem* bound;
    } cases[] = {{false, first}, {true, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headerLine ? "header line" : "no header line");
        ListRow* row = list.addRow(false, c.headerLine);
        EXPECT_EQ(row->caption().item(), nullptr) << "built with no item";
        EXPECT_EQ(row->caption().face(), context_.font(2));
        EXPECT_EQ(row->caption().region(), region(RegionId::displayText));
        EXPECT_EQ(row->caption().sizePolicyX(), 4);
        EXPECT_EQ(row->caption().sizePolicyY(), 3);
        cells_.push_back(std::make_unique<TextLabel>(context_, 2, std::string("cell"), LABEL_PLAIN, true, 0, -1));
        row->addToRow(cells_.back().get(), false, 0.0f, first);
        cells_.push_back(std::make_unique<TextLabel>(context_, 2, std::string("cell"), LABEL_PLAIN, true, 0, -1));
        row->addToRow(cells_.back().get(), false, 0.0f, second);
        EXPECT_EQ(row->caption().item(), c.bound);
        EXPECT_EQ(row->caption().text(), c.bound != nullptr ? list.caption()->text() : std::string());
    }
}

// A row's caption part is built with no item, and a row with a header line of its own never
// binds it to the items of its cells (the screen reader binds the column header to it).
TEST_F(ListWidgetTest, ARowWithAHeaderLineNeverBindsItsCaptionToAnItem)
{
    ListWidget& list = makeList(0);
    ListRow* row = list.addRow(false, true);
    EXPECT_EQ(row->caption().item(), nullptr) << "built with no item";
    cells_.push_back(std::make_unique<TextLabel>(context_, 2, std::string("cell"), LABEL_PLAIN, true, 0, -1));
    row->addToRow(cells_.back().get(), false, 0.0f, model_->itemById(kCaptionedItem));
    EXPECT_EQ(row->caption().item(), nullptr);
    EXPECT_EQ(row->caption().text(), std::string());
    row->caption().bindItem(model_->itemById(kCaptionedItem));
    EXPECT_EQ(row->caption().text(), list.caption()->text()) << "the column header bound to it shows";
}

// A row hides while every child of its own is hidden or floating; a child box counts by its own
// state, not by its children's.
TEST_F(ListWidgetTest, ARowHidesWhileEveryChildIsHiddenOrFloating)
{
    ListWidget& list = makeList(0);
    ListRow* row = list.addRow(false, true);
    BoxContainer box(0);
    Widget& cell = addCell(*row);
    cells_.push_back(std::make_unique<TextLabel>(context_, 2, std::string("boxed"), LABEL_PLAIN, true, 0, -1));
    Widget& boxed = *cells_.back();
    box.addChild(&boxed);
    row->addToRow(&box, false, 0.0f, nullptr);
    cell.setHidden(true);
    boxed.setHidden(true);
    EXPECT_EQ(box.hiddenApplied(), false);
    EXPECT_FALSE(row->isHideRequested()) << "the box itself shows";
    box.setHidden(true);
    EXPECT_TRUE(row->isHideRequested()) << "the floating caption does not count";
    row->removeChild(&box);
}
