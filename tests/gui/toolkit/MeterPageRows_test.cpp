// The rows of a meter page read from a user's screen description: a titled row folds through its
// chevron and through expand-all and collapse-all, and a row hides itself while its title is
// hidden or disabled or every member is disabled; the meters of a row's bar share its width, and
// a bar too narrow for them scrolls sideways; expand-all and collapse-all leave a bar's lanes alone.

#include "ScreenFixture.h"

#include "gui/toolkit/ItemRow.h"
#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/MeterBar.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "params/ParamIds.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

constexpr const char* kLayout = R"({
  "meterPage": {"page": 10707, "url": "/meters", "meterBars": [
    {"title": 14104, "meterBarMenus": [{"menu": 13045, "menuWidgets": [{"widget": 8093}]}]},
    {"meterBarMenus": [{"menu": 13045, "advanced": true, "menuWidgets": [{"widget": 8092}]},
                       {"menu": 13045, "menuWidgets": [{"widget": 10667}, {"widget": 10665}]}]}]},
  "pages": [{"page": 13218, "url": "/rurez", "pageContents": []}]
})";

class MeterPageRows : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        std::ofstream(dir_.file("layout.json"), std::ios::trunc) << kLayout;
        ScreenLoader loader(loaderSetup({dir_.path()}));
        screen_ = loader.load();
        ASSERT_NE(screen_, nullptr);
        ASSERT_EQ(loader.problem(), "");
        for (Page* page : screen_->pageRegistry().pages())
            if (page->item() != nullptr && page->item()->id() == 10707)
                meterPage_ = page;
        ASSERT_NE(meterPage_, nullptr);
        collectRows(meterPage_);
        ASSERT_EQ(rows_.size(), 2u);
        drawFrame(*screen_, Size {1024, 640});
    }
    void TearDown() override
    {
        screen_.reset();
        ScreenFixture::TearDown();
    }
    void collectRows(Widget* w)
    {
        if (auto* row = dynamic_cast<ItemRow*>(w))
            rows_.push_back(row);
        for (Widget* child : w->children())
            collectRows(child);
    }

    std::unique_ptr<Screen> screen_;
    Page* meterPage_ = nullptr;
    std::vector<ItemRow*> rows_;
};

} // namespace

TEST_F(MeterPageRows, ATitledRowFoldsWithItsChevronAndWithExpandAll)
{
    ItemRow& titled = *rows_[0];
    EXPECT_EQ(rows_[1]->expander(), nullptr) << "a row without title does not fold";
    ASSERT_NE(titled.expander(), nullptr);
    EXPECT_TRUE(titled.expanded());
    EXPECT_EQ(titled.expander()->currentIndex(), 1) << "expanded: the chevron down";
    EXPECT_EQ(titled.expander()->current(), &titled.expander()->iconA());
    EXPECT_EQ(titled.expander()->iconA().codePoint(), 0xF078);
    EXPECT_EQ(titled.expander()->iconB().codePoint(), 0xF054);
    EXPECT_EQ(titled.expander()->parent(), &titled.titleArea()->controlBox()) << "at the title's end";

    titled.setExpandedAll(false);
    EXPECT_FALSE(titled.expanded());
    EXPECT_EQ(titled.expander()->currentIndex(), 0) << "folded: the chevron right";
    EXPECT_TRUE(titled.rowBox().forcedHidden()) << "the meter bar goes with the fold";
    EXPECT_EQ(titled.sizePolicyY(), 0);
    EXPECT_FALSE(titled.isHideRequested()) << "a folded row keeps its title in view";
    titled.setExpandedAll(true);
    EXPECT_TRUE(titled.expanded());
    EXPECT_EQ(titled.expander()->currentIndex(), 1);
    EXPECT_FALSE(titled.rowBox().forcedHidden());
    EXPECT_EQ(titled.sizePolicyY(), 4);
}

TEST_F(MeterPageRows, ARowHidesWhileItsTitleOrEveryMemberIsDisabled)
{
    constexpr uint32_t kDisabled = 16;
    for (ItemRow* row : rows_) {
        ASSERT_FALSE(row->isHideRequested());
        std::vector<Widget*> members = row->members();
        ASSERT_FALSE(members.empty());
        for (Widget* m : members)
            m->setState(kDisabled, 0, true);
        EXPECT_TRUE(row->isHideRequested()) << "every member disabled";
        for (Widget* m : members)
            m->setState(kDisabled, 0, false);
        EXPECT_FALSE(row->isHideRequested());
    }
    ItemRow& titled = *rows_[0];
    titled.titleArea()->setState(kDisabled, 0, true);
    EXPECT_TRUE(titled.isHideRequested()) << "the title disabled";
    titled.titleArea()->setState(kDisabled, 0, false);
    EXPECT_FALSE(titled.isHideRequested());
}

TEST_F(MeterPageRows, ARowHidesWhileItsTitleItemIsHiddenAndComesBackWithIt)
{
    ItemRow& titled = *rows_[0];
    ASSERT_NE(titled.titleArea(), nullptr);
    SettingsItem* item = titled.titleArea()->binding()->item();
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(titled.effectivelyHidden());

    item->setVisible(false);
    titled.titleArea()->binding()->refresh();
    drawFrame(*screen_, Size {1024, 640});
    EXPECT_TRUE(titled.titleArea()->hideRequested());
    EXPECT_TRUE(titled.isHideRequested()) << "the title hidden, its members still shown";
    EXPECT_TRUE(titled.effectivelyHidden());
    EXPECT_FALSE(rows_[1]->effectivelyHidden()) << "the row without title stays";

    item->setVisible(true);
    titled.titleArea()->binding()->refresh();
    drawFrame(*screen_, Size {1024, 640});
    EXPECT_FALSE(titled.isHideRequested());
    EXPECT_FALSE(titled.effectivelyHidden());
}

TEST_F(MeterPageRows, TheMetersOfABarShareItsWidthAndANarrowBarScrollsSideways)
{
    MeterBar* bar = nullptr;
    for (Widget* m : rows_[1]->members())
        if (auto* b = dynamic_cast<MeterBar*>(m))
            bar = b;
    ASSERT_NE(bar, nullptr);
    std::vector<Widget*> meters;
    auto inBar = [&](const Widget* w) {
        for (; w != nullptr; w = w->parent())
            if (w == bar)
                return true;
        return false;
    };
    for (const auto& [item, widget] : screen_->itemWidgets())
        if ((item->id() == ID_CPU_GUI || item->id() == ID_CPU_ACTUAL) && inBar(widget))
            meters.push_back(widget);
    ASSERT_EQ(meters.size(), 2u);
    const int32_t unitAtLeast = bar->laneLayout().minimumUnit();
    EXPECT_GT(unitAtLeast, 0) << "the meters ask for a width of their own";

    // Wide: the two meters (weight 1 each) share what the bar's width leaves them, equally.
    drawFrame(*screen_, Size {1600, 640});
    const int32_t wide = meters[0]->fixedSize().width;
    EXPECT_GE(wide, unitAtLeast);
    EXPECT_EQ(meters[1]->fixedSize().width, wide);
    EXPECT_FALSE(bar->barShown(0));
    EXPECT_LE(bar->content()->allocatedSize().width, bar->contentSize().width);

    // Narrower: they shrink with the bar, never below what keeps each at its minimum.
    drawFrame(*screen_, Size {700, 640});
    const int32_t narrow = meters[0]->fixedSize().width;
    EXPECT_LT(narrow, wide);
    EXPECT_GE(narrow, bar->laneLayout().minimumUnit());
    EXPECT_EQ(meters[1]->fixedSize().width, narrow);

    // Too narrow for what the menus need: the content keeps its width and scrolls.
    drawFrame(*screen_, Size {120, 640});
    EXPECT_GT(bar->content()->allocatedSize().width, bar->contentSize().width);
    EXPECT_TRUE(bar->barShown(0)) << "the bar scrolls sideways";
    EXPECT_FALSE(bar->barShown(1)) << "and never up and down";
}

// A tall bar hands its layout a seventh of its inner height as its least lane unit; the meters
// keep the share that the bar's width leaves them.
TEST_F(MeterPageRows, ATallBarSetsASeventhOfItsInnerHeightAsItsLeastUnitAndTheMetersKeepTheirShare)
{
    MeterBar* bar = nullptr;
    for (Widget* m : rows_[1]->members())
        if (auto* b = dynamic_cast<MeterBar*>(m))
            bar = b;
    ASSERT_NE(bar, nullptr);
    std::vector<Widget*> meters;
    for (const auto& [item, widget] : screen_->itemWidgets())
        if (item->id() == ID_CPU_GUI || item->id() == ID_CPU_ACTUAL)
            for (const Widget* w = widget; w != nullptr; w = w->parent())
                if (w == bar) {
                    meters.push_back(widget);
                    break;
                }
    ASSERT_EQ(meters.size(), 2u);
    const MeterBarLayout& lanes = bar->laneLayout();
    const Insets in = bar->regionInsets();
    const int32_t decoration = in.top + in.bottom + bar->decorationSize().height;

    // Narrow and low: the meters get what the width leaves them.
    bar->resize(Size {300, 120}, false);
    std::vector<int32_t> low;
    for (Widget* meter : meters)
        low.push_back(meter->fixedSize().width);

    // As narrow and very tall: a seventh of the inner height is more than the region's width,
    // so it is the least unit; the meters' widths still come from the lane layout alone.
    bar->resize(Size {300, 4000}, false);
    const int32_t seventh = (4000 - decoration) / 7;
    ASSERT_GT(seventh, regions_.region(RegionId::meterBar).size().width);
    EXPECT_EQ(lanes.leastUnit(), seventh);
    for (size_t i = 0; i < meters.size(); ++i) {
        ASSERT_LT(low[i], seventh) << "meter " << i;
        EXPECT_EQ(meters[i]->fixedSize().width, low[i]) << "the bar's height widened meter " << i;
    }
}

TEST_F(MeterPageRows, AFoldedRowHidesAllTheSameWhenEveryMemberIsDisabled)
{
    constexpr uint32_t kDisabled = 16;
    ItemRow& titled = *rows_[0];
    titled.setExpandedAll(false);
    ASSERT_FALSE(titled.expanded());
    for (Widget* m : titled.members())
        m->setState(kDisabled, 0, true);
    EXPECT_TRUE(titled.isHideRequested()) << "folded, with nothing left to unfold";
    for (Widget* m : titled.members())
        m->setState(kDisabled, 0, false);
    EXPECT_FALSE(titled.isHideRequested()) << "folded, with members to unfold";
}

TEST_F(MeterPageRows, ExpandAllLeavesTheLanesOfARowsMeterBarAsTheyAre)
{
    // The second row's bar has a lane of advanced meters, which folds.
    for (ItemRow* row : rows_) {
        MeterBar* bar = nullptr;
        for (Widget* m : row->members())
            if (auto* b = dynamic_cast<MeterBar*>(m))
                bar = b;
        ASSERT_NE(bar, nullptr);
        ASSERT_FALSE(bar->lists().empty());
        std::vector<bool> before;
        for (const auto& lane : bar->lists())
            before.push_back(lane->expanded());
        if (row == rows_[1]) {
            ASSERT_NE(bar->lists()[0]->expander(), nullptr);
        }
        for (const bool expanded : {true, false, true}) {
            row->setExpandedAll(expanded);
            for (size_t i = 0; i < before.size(); ++i)
                EXPECT_EQ(bar->lists()[i]->expanded(), before[i]) << "lane " << i << " after " << expanded;
        }
    }
}

TEST_F(MeterPageRows, ARowLiesInTheSpacedRegionAndItsGridSharesEachLineEqually)
{
    for (ItemRow* row : rows_) {
        const GuiContext& context = row->popup()->creationContext();
        EXPECT_EQ(row->region(), context.region(RegionId::gapSpaced));
        EXPECT_EQ(row->rowBox().region(), context.region(RegionId::blockGrid));
        ASSERT_FALSE(row->rowBox().children().empty());
        for (Widget* line : row->rowBox().children()) {
            auto* box = dynamic_cast<BoxContainer*>(line);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->packing(), 2) << "the cells of a line share it equally";
        }
    }
}

TEST_F(MeterPageRows, ACompactHeaderGivesTheTitleItsNarrowForm)
{
    SettingsItem* item = rows_[0]->titleArea()->binding()->item();
    for (const bool compact : {false, true}) {
        ItemRow row(rows_[0]->popup(), item, compact);
        ASSERT_NE(row.titleArea(), nullptr);
        EXPECT_EQ(row.titleArea()->caption().sizePolicyX() == 0, compact);
        EXPECT_EQ(row.titleArea()->rowBox().packing(), compact ? 3 : 2);
    }
    EXPECT_NE(rows_[0]->titleArea()->rowBox().packing(), 3) << "a popup's rows keep the full form";
}
