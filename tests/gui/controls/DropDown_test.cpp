// Drop-downs of enumerated settings over a small item: where the open list is placed, the rows
// and headings of a grouped device list, row reuse on rebuilds, choosing with keys, the
// placeholder value text, what an open list does when the item's options change under it, which
// control the factory makes, and the fixed face of the action buttons.

#include "tests/gui/host/StateColourChain.h"
#include <cstring>
#include "gui/controls/ControlMakers.h"
#include "gui/controls/EnumActionButton.h"
#include "gui/controls/EnumIconButton.h"
#include "gui/controls/EnumButtonList.h"
#include "gui/controls/EnumChoiceList.h"
#include "gui/controls/EnumDropDown.h"
#include "gui/controls/EnumDropDownList.h"
#include "gui/controls/EnumListDropDown.h"
#include "gui/controls/EnumOptionList.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/HostWindow.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/NavigatorEntry.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/TreeList.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/EnumItem.h"
#include "params/ParamIds.h"
#include "params/WidgetKind.h"
#include "platform/OsWindow.h"
#include "settings/WindowTexts.h"

#include "tests/gui/controls/WindowRootView.h"
#include "tests/params/FakeItemHost.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kUnknown = EnumItem::kNoValue;

// The top of a widget tree without a window's screen: shown while not hidden.
class RootPanel : public PanelWidget {
public:
    bool isEffectivelyHidden() const override { return hidden_; }
};

class DropDownTest : public testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<HostWindow>(nullptr);
        Widget::setHostWindow(window_.get());
        InputState::process().pointerPosition = kNoPoint;
        root_.setForcedShown(true);
        root_.updateVisibility();
    }
    void TearDown() override
    {
        control_.reset();
        Widget::setHostWindow(nullptr);
    }

    // An item that lives until the fixture ends (after the controls bound to it), open in every
    // slot as the first refresh of its page leaves it.
    EnumItem* makeItem(const std::vector<OptionEntry>& options, int32_t initial, bool unknownAllowed, bool asList,
                       const char* label = "Device|%s", int32_t id = 9051)
    {
        tables_.push_back(std::make_unique<std::vector<OptionEntry>>(options));
        const std::vector<OptionEntry>& table = *tables_.back();
        items_.push_back(std::make_unique<EnumItem>(&host_, data_.get(), id, TYPE_ENUM,
                                                    table.empty() ? nullptr : table.data(), unknownAllowed,
                                                    static_cast<int32_t>(table.size()), 10, initial, SettingsKey("Key"),
                                                    LabelPair("Section"), LabelPair("Name"), ItemLabels(label), asList));
        openInEverySlot(*items_.back());
        return items_.back().get();
    }
    // The control for the item in the root, as a freely placed child at a position.
    template <class Control>
    Control* place(EnumItem* item, Point at)
    {
        WidgetPlacement placement;
        placement.popupLayer = &root_;
        placement.style = 1;
        auto control = std::make_unique<Control>(context_, item, true, placement);
        Control* c = control.get();
        control_ = std::move(control);
        c->setFreePlacement(true);
        root_.addChild(c);
        layout();
        c->setPosition(at);
        layout();
        return c;
    }
    void layout() { root_.resize(kRoom, false); }

    static constexpr Size kRoom {800, 600};
    FakeItemHost host_;
    std::unique_ptr<ItemData> data_ = makeItemData();
    std::vector<std::unique_ptr<std::vector<OptionEntry>>> tables_;
    std::vector<std::unique_ptr<EnumItem>> items_;
    RegionSet regions_;
    ColourTheme theme_;
    GuiContext context_ {&regions_, &theme_, nullptr};
    std::unique_ptr<HostWindow> window_;
    RootPanel root_;
    std::unique_ptr<Widget> control_;
};

// A device table as the sound-card lists make it: a heading per audio system (not shown as a
// read-out), then its devices.
std::vector<OptionEntry> deviceTable()
{
    return {
        {-1000 + 8, "ALSA", "ALSA", 1, false},
        {0, "hw:0", "HDA Intel PCH", 0},
        {1, "default", "default", 0},
        {-1000 + 9, "JACK", "JACK", 1, false},
        {2, "system (JACK Audio Connection Kit)", "system", 0},
    };
}

std::string caption(TreeNode* row)
{
    return row == nullptr ? "-" : row->line().caption().text();
}

} // namespace

TEST_F(DropDownTest, OpenListIsPlacedBelowOverOrBesideTheBoxAndStaysInTheRoom)
{
    const std::vector<OptionEntry> options {{0, "a", "First"}, {1, "b", "Second"}, {2, "c", "Third"}};
    struct Case {
        const char* name;
        Point box;
        int32_t horizontal, vertical;
        Point pointer;
        // Expected panel position: 'b' the box's coordinate, 'e' the box's far edge, 'p' the
        // pointer, 'i' moved inside the room.
        char x, y;
    };
    const Case cases[] = {
        {"over the box (the enum drop-down's own placement)", {100, 100}, 0, 0, {150, 130}, 'b', 'b'},
        {"below the box", {100, 100}, 0, 1, {150, 130}, 'b', 'e'},
        {"right edges lined up", {300, 100}, 1, 1, {150, 130}, 'e', 'e'},
        {"at the pointer", {100, 100}, 2, 2, {150, 130}, 'p', 'p'},
        {"below a box at the bottom edge: shifted up inside the room", {100, 590}, 0, 1, {150, 130}, 'b', 'i'},
        {"at a pointer by the right edge: shifted left inside the room", {100, 100}, 2, 1, {795, 130}, 'i', 'e'},
    };
    for (const Case& c : cases) {
        auto item = makeItem(options, 1, false, false);
        auto* box = place<EnumDropDown>(item, c.box);
        box->setPlacement(0, c.horizontal);
        box->setPlacement(1, c.vertical);
        InputState::process().pointerPosition = c.pointer;
        box->setOpen(true);
        layout();
        ASSERT_TRUE(box->isOpen()) << c.name;
        const Point at = box->absolutePosition();
        const Size size = box->size();
        const Rect panel = box->panel().boxRect();
        ASSERT_GT(panel.width(), 0) << c.name;
        EXPECT_GE(panel.width(), size.width) << c.name << ": the list is narrower than the box";
        auto expect = [&](char how, int32_t got, int32_t start, int32_t extent, int32_t pointer, int32_t panelExtent,
                          int32_t room, const char* axis) {
            switch (how) {
            case 'b': EXPECT_EQ(got, start) << c.name << ' ' << axis; break;
            case 'e':
                if (axis[0] == 'x')
                    EXPECT_EQ(got + panelExtent, start + extent) << c.name << ' ' << axis;
                else
                    EXPECT_EQ(got, start + extent) << c.name << ' ' << axis;
                break;
            case 'p': EXPECT_EQ(got, pointer) << c.name << ' ' << axis; break;
            default:
                EXPECT_LT(got, start) << c.name << ' ' << axis;
                EXPECT_LE(got + panelExtent, room) << c.name << ' ' << axis;
            }
        };
        expect(c.x, panel.left, c.x == 'i' ? c.pointer.x : at.x, size.width, c.pointer.x, panel.width(), kRoom.width,
               "x");
        expect(c.y, panel.top, at.y, size.height, c.pointer.y, panel.height(), kRoom.height, "y");
        control_.reset();
    }
}

TEST_F(DropDownTest, ListTallerThanTheRoomIsCutToItAndScrolls)
{
    std::vector<OptionEntry> options;
    for (int i = 0; i < 200; ++i)
        options.emplace_back(i, ("o" + std::to_string(i)).c_str(), ("Option " + std::to_string(i)).c_str());
    auto item = makeItem(options, 0, false, false);
    auto* box = place<EnumDropDown>(item, Point {10, 10});
    box->setOpen(true);
    layout();
    const Rect panel = box->panel().boxRect();
    EXPECT_GE(panel.top, 0);
    EXPECT_LE(panel.bottom, kRoom.height);
    ASSERT_NE(box->scrollPanel(), nullptr);
    EXPECT_LT(box->scrollPanel()->size().height, box->optionList()->measuredPreferred().height)
        << "the list does not scroll inside the panel";
}

TEST_F(DropDownTest, EveryKindOfDropDownKeepsItsListPanelInTheOptionSourceRegion)
{
    // The panel around the list takes the option sources' region (tight padding, no size hint),
    // whatever region the box itself is in.
    auto item = makeItem({{0, "a", "A"}, {1, "b", "B"}}, 0, false, false);
    // Each box with its scroll panel: the kinds stand on the drop-downs of their option sources.
    auto* plain = place<EnumDropDown>(item, Point {10, 10});
    auto list = std::make_unique<EnumListDropDown>(context_, item, true, WidgetPlacement {});
    auto action = std::make_unique<EnumActionButton>(context_, WidgetPlacement {}, item);
    const std::vector<std::pair<Widget*, ScrollPanel*>> all {
        {plain, plain->scrollPanel()}, {list.get(), list->scrollPanel()}, {action.get(), action->scrollPanel()}};
    for (const auto& [box, scroll] : all) {
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->region(), &regions_.region(RegionId::levelBar));
        EXPECT_NE(box->region(), scroll->region());
    }
}

TEST_F(DropDownTest, BoxScrolledOutOfViewClosesTheList)
{
    // Visible height of a box against a quarter of its height (rounded): below it the list closes.
    const std::vector<OptionEntry> options {{0, "a", "First"}, {1, "b", "Second"}};
    auto item = makeItem(options, 0, false, false);
    auto* box = place<EnumDropDown>(item, Point {100, 100});
    const int32_t h = box->size().height;
    ASSERT_GT(h, 4);
    const int32_t quarter = static_cast<int32_t>(std::lround(static_cast<float>(h) * 0.25f));
    struct Case {
        int32_t y;
        bool open;
    } cases[] = {
        {100, true},
        {kRoom.height - quarter, true},
        {kRoom.height - quarter + 1, false},
    };
    for (const Case& c : cases) {
        box->setOpen(false);
        box->setPosition(Point {100, 100});
        layout();
        box->setOpen(true);
        box->setFreePlacement(false);
        box->setPosition(Point {100, c.y});
        box->placeList();
        EXPECT_EQ(box->isOpen(), c.open) << c.y;
        box->setFreePlacement(true);
    }
}

TEST_F(DropDownTest, GroupedDeviceListHasItsHeadingsAndTheMissingSavedDevice)
{
    struct Case {
        const char* name;
        const char* stored; // null: a listed device is chosen
        std::vector<std::string> topRows;
        std::vector<std::string> alsaRows;
        std::vector<std::string> jackRows;
        size_t keyed, choosable;
    };
    const Case cases[] = {
        {"listed device", nullptr, {"ALSA", "JACK"}, {"HDA Intel PCH", "default"}, {"system"}, 5, 3},
        {"saved device that is gone",
         "USB Studio",
         {"ALSA", "JACK", "USB Studio (not detected)"},
         {"HDA Intel PCH", "default"},
         {"system"},
         6,
         4},
    };
    for (const Case& c : cases) {
        const std::vector<OptionEntry> table = deviceTable();
        auto item = makeItem(table, 2, true, true);
        if (c.stored != nullptr)
            item->setValue(item->valueForText(0, c.stored));
        auto* box = place<EnumListDropDown>(item, Point {20, 20});
        auto* list = dynamic_cast<EnumOptionList*>(box->optionList());
        ASSERT_NE(list, nullptr);
        std::vector<std::string> top;
        for (TreeNode* row : list->topRows())
            top.push_back(caption(row));
        EXPECT_EQ(top, c.topRows) << c.name;
        auto children = [](TreeNode* heading) {
            std::vector<std::string> out;
            for (TreeNode* row : heading->childRows())
                out.push_back(caption(row));
            return out;
        };
        EXPECT_EQ(children(list->topRows()[0]), c.alsaRows) << c.name;
        EXPECT_EQ(children(list->topRows()[1]), c.jackRows) << c.name;
        size_t choosable = 0;
        for (TreeNode* row : list->allRows())
            choosable += list->hasRowValue(row) ? 1 : 0;
        EXPECT_EQ(choosable, c.choosable) << c.name;
        size_t keyed = 0;
        for (int32_t v : {-992, 0, 1, -991, 2, kUnknown})
            keyed += list->hasValueRow(v) ? 1 : 0;
        EXPECT_EQ(keyed, c.keyed) << c.name;
        // The current value's row is highlighted; the value text is the device's.
        TreeNode* current = list->currentValueRow();
        ASSERT_NE(current, nullptr) << c.name;
        EXPECT_TRUE(current->hasState(8)) << c.name;
        EXPECT_EQ(box->valueLabel().text(), c.stored != nullptr ? "USB Studio (not detected)" : "system") << c.name;
        control_.reset();
    }
}

TEST_F(DropDownTest, RebuildsReuseTheRowOfEveryValueShownBefore)
{
    // Grouped list: the unknown row leaves with a chosen device and comes back as the same widget.
    std::vector<OptionEntry> table = deviceTable();
    auto item = makeItem(table, 2, true, true);
    item->setValue(item->valueForText(0, "Gone"));
    auto* box = place<EnumListDropDown>(item, Point {20, 20});
    auto* list = dynamic_cast<EnumOptionList*>(box->optionList());
    ASSERT_NE(list, nullptr);
    TreeNode* unknownRow = list->rowOfValue(kUnknown);
    TreeNode* jackDevice = list->rowOfValue(2);
    ASSERT_NE(unknownRow, nullptr);
    EXPECT_EQ(list->rebuild(), 0) << "a second rebuild of the same table makes rows";
    EXPECT_EQ(list->rowOfValue(2), jackDevice);
    item->activateChoice(2);
    EXPECT_EQ(list->rebuild(), 0);
    EXPECT_EQ(std::count(list->allRows().begin(), list->allRows().end(), unknownRow), 0) << "the unknown row stayed";
    item->setValue(item->valueForText(0, "Other card"));
    EXPECT_EQ(list->rebuild(), 0);
    EXPECT_EQ(list->topRows().back(), unknownRow);
    EXPECT_EQ(caption(unknownRow), "Other card (not detected)");

    // Plain list: reordered options keep their rows; a new value makes one row.
    std::vector<OptionEntry> options {{0, "a", "A"}, {1, "b", "B"}, {2, "c", "C"}};
    auto plain = makeItem(options, 0, false, false);
    control_.reset();
    auto* plainBox = place<EnumDropDown>(plain, Point {20, 20});
    auto* choices = dynamic_cast<EnumChoiceList*>(plainBox->optionList());
    ASSERT_NE(choices, nullptr);
    OptionRow* rowB = choices->rowOfKey(1);
    std::vector<OptionEntry> reordered {{2, "c", "C"}, {1, "b", "Bee"}, {0, "a", "A"}, {3, "d", "D"}};
    plain->setOptions(reordered.data());
    plain->setOptionCount(4);
    EXPECT_EQ(choices->rebuild(), 1);
    EXPECT_EQ(choices->rowOfKey(1), rowB);
    EXPECT_EQ(rowB->text(), "Bee");
    ASSERT_EQ(choices->rows().size(), 4u);
    EXPECT_EQ(choices->rows()[0], choices->rowOfKey(2));
    EXPECT_EQ(choices->ownedRows().size(), 4u);
}

// Headings start collapsed like every parent row, the one holding the current device is opened
// to show it, and a rebuild leaves each reused heading as the user left it.
TEST_F(DropDownTest, HeadingsStartCollapsedAndKeepTheirStateThroughRebuilds)
{
    auto item = makeItem(deviceTable(), 2, false, true);
    auto* box = place<EnumListDropDown>(item, Point {20, 20});
    auto* list = dynamic_cast<EnumOptionList*>(box->optionList());
    ASSERT_NE(list, nullptr);
    TreeNode* alsa = list->rowOfValue(-992);
    TreeNode* jack = list->rowOfValue(-991);
    ASSERT_NE(alsa, nullptr);
    ASSERT_NE(jack, nullptr);
    EXPECT_TRUE(alsa->isCollapsed()) << "a heading without the current device was opened";
    EXPECT_FALSE(jack->isCollapsed()) << "the current device is hidden";
    for (bool collapse : {false, true}) {
        alsa->setCollapsed(collapse);
        list->rebuild();
        list->update();
        EXPECT_EQ(alsa->isCollapsed(), collapse) << "a rebuild changed the heading the user left";
        EXPECT_FALSE(jack->isCollapsed());
    }
}

// Options that change under an open device list: the list is placed again while rows remain,
// and closes once none is left.
TEST_F(DropDownTest, AnOpenDeviceListFollowsItsOptionsAndClosesWhenTheyAreGone)
{
    auto item = makeItem(deviceTable(), 0, false, true);
    auto* box = place<EnumListDropDown>(item, Point {20, 20});
    auto* list = dynamic_cast<EnumOptionList*>(box->optionList());
    ASSERT_NE(list, nullptr);
    box->setOpen(true);
    layout();
    ASSERT_TRUE(box->isOpen());
    item->setOptionCount(3);
    list->rebuild();
    list->update();
    EXPECT_TRUE(box->isOpen());
    EXPECT_EQ(list->allRows().size(), 3u);
    item->setOptionCount(0);
    list->rebuild();
    EXPECT_FALSE(box->isOpen()) << "an open list without rows stayed open";
}

// The two ways a grouped list makes a row: an option row can be chosen, a heading row cannot; both
// are found by value, and a value given twice finds the newer row.
TEST_F(DropDownTest, OptionRowsCanBeChosenAndHeadingRowsCannot)
{
    auto item = makeItem(deviceTable(), 2, false, true);
    auto* box = place<EnumListDropDown>(item, Point {20, 20});
    auto* list = dynamic_cast<EnumOptionList*>(box->optionList());
    ASSERT_NE(list, nullptr);
    TreeNode* heading = list->addHeadingRow("Heading", 7, nullptr);
    TreeNode* option = list->addOptionRow("A", 5, heading);
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(list->rowOfValue(7), heading);
    EXPECT_EQ(list->rowOfValue(5), option);
    EXPECT_FALSE(list->hasRowValue(heading));
    ASSERT_TRUE(list->hasRowValue(option));
    EXPECT_EQ(list->rowValue(option), 5);
    EXPECT_FALSE(option->hidden());
    EXPECT_EQ(option->parentRow(), heading);
    list->selectByValue(5);
    EXPECT_EQ(list->currentValueRow(), option);
    TreeNode* again = list->addOptionRow("A again", 5, nullptr);
    EXPECT_NE(again, option);
    EXPECT_EQ(list->rowOfValue(5), again);
    EXPECT_EQ(list->currentValueRow(), again);
}

// The rows by value start with room for a short device list, and the first build of a shorter
// list does not take it away.
TEST_F(DropDownTest, RowsByValueStartWithEightBuckets)
{
    const std::vector<OptionEntry> tables[] = {{}, {{0, "a", "A"}, {1, "b", "B"}, {2, "c", "C"}}};
    for (const std::vector<OptionEntry>& table : tables) {
        auto item = makeItem(table, 0, false, true);
        auto* box = place<EnumListDropDown>(item, Point {20, 20});
        auto* list = dynamic_cast<EnumOptionList*>(box->optionList());
        ASSERT_NE(list, nullptr) << table.size() << " options";
        EXPECT_EQ(list->rowOfValue(2) != nullptr, table.size() == 3u) << table.size() << " options";
        EXPECT_GE(list->rowByValueBucketCount(), 8u) << table.size() << " options";
    }
}

TEST_F(DropDownTest, KeysMoveThroughTheOpenListAndReturnPicks)
{
    const std::vector<OptionEntry> options {{10, "a", "Ten"}, {20, "b", "Twenty"}, {30, "c", "Thirty"}};
    struct Case {
        const char* keys; // D down, U up, E Return
        int32_t value;
    } cases[] = {
        {"DE", 20},   // the first key shows the focus on the current value's row
        {"DDE", 30},
        {"DDDDE", 30}, // down stops at the last row
        {"DUUE", 10},
    };
    for (const Case& c : cases) {
        auto item = makeItem(options, 20, false, false);
        auto* box = place<EnumDropDown>(item, Point {20, 20});
        auto* list = dynamic_cast<EnumChoiceList*>(box->optionList());
        ASSERT_NE(list, nullptr);
        box->setOpen(true);
        layout();
        window_->input().releaseRoles();
        ASSERT_TRUE(window_->input().requestCapture(list));
        for (const char* k = c.keys; *k != '\0'; ++k) {
            if (*k == 'D')
                list->onDownKey(window_.get());
            else if (*k == 'U')
                list->onUpKey(window_.get());
            else
                list->onActivateKey(window_.get());
        }
        EXPECT_EQ(item->current(), c.value) << c.keys;
        EXPECT_FALSE(box->isOpen()) << c.keys;
        window_->input().releaseRoles();
        control_.reset();
    }
}

TEST_F(DropDownTest, ValueTextIsTheOptionsTextOrThePlaceholder)
{
    const std::vector<OptionEntry> options {{0, "a", "Alpha"}, {1, "b", ""}};
    auto item = makeItem(options, 0, false, false, "Mode|%s");
    auto* box = place<EnumDropDown>(item, Point {20, 20});
    EXPECT_EQ(box->valueLabel().text(), "Alpha");
    EXPECT_EQ(box->headerValueLabel().text(), "Alpha");
    ASSERT_NE(box->caption(), nullptr);
    EXPECT_EQ(box->caption()->text(), "Mode");
    item->activateChoice(1);
    box->optionList()->update();
    EXPECT_EQ(box->valueLabel().text(), "-- nothing entered --");
    EXPECT_EQ(box->headerValueLabel().text(), "-- nothing entered --");
}

// Going away, both enum drop-downs delete the caption, the header caption and the option list
// first, in that order, and only then their other parts.
TEST_F(DropDownTest, AnEnumDropDownDeletesItsCaptionsThenItsListFirst)
{
    const std::vector<OptionEntry> options {{0, "a", "Alpha"}, {1, "b", "Beta"}};
    const auto check = [&](auto* box, const char* form) {
        const void* caption = box->caption();
        const void* headerCaption = box->headerCaption();
        const void* list = box->optionList();
        ASSERT_NE(caption, nullptr) << form;
        ASSERT_NE(headerCaption, nullptr) << form;
        ASSERT_NE(list, nullptr) << form;
        HeapReleaseOrder order({caption, headerCaption, list});
        control_.reset();
        EXPECT_EQ(order.position(caption), 0) << form;
        EXPECT_EQ(order.position(headerCaption), 1) << form;
        EXPECT_EQ(order.position(list), 2) << form;
    };
    check(place<EnumDropDown>(makeItem(options, 0, false, false, "Mode|%s"), Point {20, 20}), "plain");
    check(place<EnumListDropDown>(makeItem(options, 0, false, true, "Mode|%s"), Point {20, 20}), "tree list");
}

// The placeholder's code points are made once (again only for a new language): showing it again
// takes no heap call, and a language that translates it shows its text from the next update on.
TEST_F(DropDownTest, ThePlaceholderIsShownWithoutAllocatingAndFollowsTheLanguage)
{
    const std::vector<OptionEntry> options {{0, "a", "Alpha"}, {1, "b", ""}};
    auto item = makeItem(options, 1, false, false, "Mode|%s");
    auto* box = place<EnumDropDown>(item, Point {20, 20});
    ASSERT_EQ(box->valueLabel().text(), "-- nothing entered --");
    item->activateChoice(0);
    box->optionList()->update();
    ASSERT_EQ(box->valueLabel().text(), "Alpha");
    item->activateChoice(1);
    HeapCallCounter counter;
    box->optionList()->update();
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_EQ(box->valueLabel().text(), "-- nothing entered --");
    EXPECT_EQ(box->headerValueLabel().text(), "-- nothing entered --");

    WindowTexts::take(LanguageTable {{"-- nothing entered --", "-- rien saisi --"}});
    box->optionList()->update();
    EXPECT_EQ(box->valueLabel().text(), "-- rien saisi --");
    EXPECT_EQ(box->headerValueLabel().text(), "-- rien saisi --");
    WindowTexts::take(LanguageTable {});
    box->optionList()->update();
    EXPECT_EQ(box->valueLabel().text(), "-- nothing entered --");
}

// A list that notes the reserve it reports to its hook.
class ReserveNotingList : public OptionListView {
public:
    explicit ReserveNotingList(const GuiContext& context) : OptionListView(context, true, 0) {}
    void onGlyphReserveChanged() override { reported.push_back(glyphReserve()); }
    void onRowsResized() override { ++resized; }
    std::vector<int32_t> reported;
    int resized = 0;
};

// A rebuild starts its reserve from 0: even with the rows it had before, the placed rows'
// reserve is found again and reported, and then reported once more at the end.
TEST_F(DropDownTest, RebuildStartsTheGlyphReserveFromNothing)
{
    ReserveNotingList list(context_);
    const std::vector<OptionListView::Choice> choices {{"One", 1}, {"Three", 3}};
    list.placeRows(choices);
    const int32_t reserve = list.glyphReserve();
    ASSERT_GT(reserve, 0);
    list.reported.clear();
    EXPECT_EQ(list.placeRows(choices), 0);
    EXPECT_EQ(list.reported, (std::vector<int32_t> {reserve, reserve}));
    EXPECT_EQ(list.glyphReserve(), reserve);
}

// The list's two hooks are the router's slots: a holder of the router alone (a drop-down's
// option source) reaches them.
TEST_F(DropDownTest, TheListsHooksAreTheRoutersSlots)
{
    ReserveNotingList list(context_);
    list.placeRows({{"One", 1}});
    list.reported.clear();
    list.resized = 0;
    OptionListView::Router& router = list;
    router.labelWidthChanged();
    router.widthsChanged();
    EXPECT_EQ(list.reported, (std::vector<int32_t> {list.glyphReserve()}));
    EXPECT_EQ(list.resized, 1);
}

// The reserve is the rows' layouts' own reservation, ellipsis room included: an eliding row whose
// text is longer than its limit reserves room for the ellipsis too, and a layout's reservation
// never shrinks, so a cached row that takes a shorter text keeps its room.
TEST_F(DropDownTest, TheGlyphReserveIsTheLargestReservationOfTheShownRowsLayouts)
{
    ReserveNotingList list(context_);
    const std::string thirty(30, 'x');
    list.placeRows({{thirty, 1}});
    EXPECT_EQ(list.glyphReserve(), 34);
    list.placeRows({{"Short", 1}});
    EXPECT_EQ(list.glyphReserve(), 34);
}

// The drop-down's own list shows the current option's text in both value labels and gives them
// the room of its longest shown row, however short; an action button's list shows no value.
TEST_F(DropDownTest, DropDownListGivesBothValueLabelsItsRowsGlyphReserve)
{
    const struct {
        const char* what;
        std::vector<OptionEntry> options;
    } cases[] = {
        {"short rows", {{0, "a", "A"}, {1, "b", "Bc"}}},
        {"a row longer than the placeholder", {{0, "a", "A"}, {1, "b", "An option text far longer than the placeholder"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = makeItem(c.options, 0, false, false, "Mode|%s");
        auto* box = place<EnumDropDown>(item, Point {20, 20});
        auto* list = dynamic_cast<EnumDropDownList*>(box->optionList());
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->glyphReserve(), 0);
        for (TextLabel* label : {&box->valueLabel(), &box->headerValueLabel()}) {
            EXPECT_EQ(label->text(), "A");
            EXPECT_EQ(label->glyphCapacity(), list->glyphReserve());
        }
        control_.reset();
    }
    const std::vector<OptionEntry> actions {{0, "a", "Run"}};
    EnumItem* action = makeItem(actions, 0, false, false);
    WidgetPlacement placement;
    placement.popupLayer = &root_;
    EnumActionButton button(context_, placement, action);
    EXPECT_EQ(dynamic_cast<EnumDropDownList*>(button.optionSource()->listOwner()), nullptr);
}

// The device list: every choice reaches the item, runs the item's after-choice hook and closes
// the list, and the item's own rules decide what it takes: the unknown row of a saved device that
// is gone leaves the held device as it is, and an option that went away under the open list is
// taken as the device list's unknown choice. A device without a name leaves both value labels
// empty (the plain enum list shows its placeholder).
TEST_F(DropDownTest, DeviceListChoicesAllReachTheItemRunTheHookAndClose)
{
    class HookedItem : public EnumItem {
    public:
        using EnumItem::EnumItem;
        bool activateChoice(const int32_t& value) override
        {
            activated.push_back(value);
            return EnumItem::activateChoice(value);
        }
        int32_t execute(int slot) override
        {
            hookRuns += slot == 0 ? 1 : 100;
            return 0;
        }
        std::vector<int32_t> activated;
        int hookRuns = 0;
    };
    struct Case {
        const char* name;
        const char* stored; // null: the listed device 2 is chosen
        int32_t pick;
        bool vanishes; // the picked option goes away before the list hears of it
        int32_t valueAfterPick;
        bool unknownAfterPick;
        const char* valueAfter;
    } cases[] = {
        {"listed device", nullptr, 0, false, 0, false, "HDA Intel PCH"},
        {"unknown row", "USB Studio", kUnknown, false, kUnknown, true, "USB Studio (not detected)"},
        // The unknown choice keeps the texts of the choice last selected.
        {"vanished option", nullptr, 1, true, 1, true, "system"},
    };
    for (const Case& c : cases) {
        std::vector<OptionEntry> table = deviceTable();
        std::vector<OptionEntry> fewer = {table[0], table[1], table[3], table[4]};
        HookedItem item(&host_, data_.get(), 9051, TYPE_ENUM, table.data(), true, static_cast<int32_t>(table.size()),
                        10, 2, SettingsKey("Key"), LabelPair("Section"), LabelPair("Name"), ItemLabels("Device|%s"),
                        true);
        openInEverySlot(item);
        if (c.stored != nullptr)
            item.setValue(item.valueForText(0, c.stored));
        auto* box = place<EnumListDropDown>(&item, Point {20, 20});
        auto* list = dynamic_cast<EnumOptionList*>(box->optionList());
        ASSERT_NE(list, nullptr) << c.name;
        box->setOpen(true);
        layout();
        list->selectByValue(c.pick);
        ASSERT_EQ(list->value(), c.pick) << c.name;
        if (c.vanishes) {
            item.setOptionCount(static_cast<int32_t>(fewer.size()));
            item.setOptions(fewer.data());
        }
        item.activated.clear();
        list->pick();
        EXPECT_EQ(item.activated, std::vector<int32_t> {c.pick}) << c.name << ": the choice did not reach the item";
        EXPECT_EQ(item.hookRuns, 1) << c.name;
        EXPECT_FALSE(box->isOpen()) << c.name;
        EXPECT_EQ(item.current(), c.valueAfterPick) << c.name;
        EXPECT_EQ(item.isUnknownActive(), c.unknownAfterPick) << c.name;
        list->update();
        EXPECT_EQ(box->valueLabel().text(), c.valueAfter) << c.name;
        control_.reset();
    }

    // A device whose name is empty: both value labels show nothing, its row stays highlighted; a
    // named one shows its name, and an unnamed one empties both labels again.
    const std::vector<OptionEntry> unnamed {{0, "a", "Alpha"}, {1, "b", ""}};
    auto* item = makeItem(unnamed, 1, false, true, "Device|%s");
    auto* box = place<EnumListDropDown>(item, Point {20, 20});
    EXPECT_EQ(box->valueLabel().text(), "");
    EXPECT_EQ(box->headerValueLabel().text(), "");
    auto* list = dynamic_cast<EnumOptionList*>(box->optionList());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->currentValueRow(), nullptr);
    EXPECT_TRUE(list->currentValueRow()->hasState(8));
    item->activateChoice(0);
    list->update();
    EXPECT_EQ(box->valueLabel().text(), "Alpha");
    EXPECT_EQ(box->headerValueLabel().text(), "Alpha");
    item->activateChoice(1);
    list->update();
    EXPECT_EQ(box->valueLabel().text(), "");
    EXPECT_EQ(box->headerValueLabel().text(), "");
}

// The option lists of the enum controls: a pick of the unknown row while the item holds its
// unknown value is activated and executed as every other pick, and the held value stays.
TEST_F(DropDownTest, ChoiceListPickOfTheUnknownRowActivatesAndExecutes)
{
    class HookedItem : public EnumItem {
    public:
        using EnumItem::EnumItem;
        bool activateChoice(const int32_t& value) override
        {
            activated.push_back(value);
            return EnumItem::activateChoice(value);
        }
        int32_t execute(int slot) override
        {
            executed.push_back(slot);
            return 0;
        }
        std::vector<int32_t> activated;
        std::vector<int> executed;
    };
    for (bool actionButton : {false, true}) {
        SCOPED_TRACE(actionButton ? "action button" : "enum drop-down");
        std::vector<OptionEntry> table = deviceTable();
        HookedItem item(&host_, data_.get(), 9051, TYPE_ENUM, table.data(), true, static_cast<int32_t>(table.size()),
                        10, 2, SettingsKey("Key"), LabelPair("Section"), LabelPair("Name"), ItemLabels("Device|%s"),
                        false);
        openInEverySlot(item);
        item.setValue(item.valueForText(0, "USB Studio"));
        ASSERT_TRUE(item.isUnknownActive());
        WidgetPlacement placement;
        placement.popupLayer = &root_;
        EnumChoiceList* list = nullptr;
        if (actionButton) {
            auto button = std::make_unique<EnumActionButton>(context_, placement, &item);
            list = dynamic_cast<EnumChoiceList*>(button->optionSource()->listOwner());
            control_ = std::move(button);
        } else {
            auto box = std::make_unique<EnumDropDown>(context_, &item, true, placement);
            list = box->optionList();
            control_ = std::move(box);
        }
        ASSERT_NE(list, nullptr);
        list->selectByValue(kUnknown);
        item.activated.clear();
        list->pick();
        EXPECT_EQ(item.activated, std::vector<int32_t> {kUnknown});
        EXPECT_EQ(item.executed, std::vector<int> {0});
        EXPECT_TRUE(item.isUnknownActive()) << "the held value was lost";
        control_.reset();
    }
}

TEST_F(DropDownTest, CaptionsJoinTheCaptionRegionOfTheControls)
{
    const std::vector<OptionEntry> options {{0, "a", "Alpha"}};
    auto item = makeItem(options, 0, false, false, "Mode|%s");
    auto* box = place<EnumDropDown>(item, Point {20, 20});
    // The region that pads the captions of check boxes and item buttons pads these too.
    for (TextLabel* caption : {box->caption(), box->headerCaption()}) {
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->region(), context_.region(RegionId::controlInset));
    }
}

// The parts' regions and looks: the plain look for style code 0, the framed one for any other.
TEST_F(DropDownTest, EachLookGivesTheBoxAndItsPartsTheirRegionsAndStyles)
{
    const std::vector<OptionEntry> options {{0, "a", "Alpha"}};
    auto item = makeItem(options, 0, false, false, "Mode|%s");
    LayoutRegion* none = nullptr;
    const struct Case {
        int16_t style;
        bool noCaption;
        LayoutRegion* box;
        int boxStyle;
        int caption, headerCaption, value, headerValue, upChevron;
    } cases[] = {
        {0, false, context_.region(RegionId::dropDownButton), 89, 26, 26, 94, 95, 26},
        {0, true, context_.region(RegionId::dropDownButton), 89, 26, 26, 94, 95, 26},
        {1, false, none, EnumDropDown::kFramedBoxStyle, 31, 33, 99, 100, 33},
        {2, false, none, EnumDropDown::kFramedBoxStyle, 31, 33, 99, 100, 33},
        {2, true, context_.region(RegionId::dropDownList), EnumDropDown::kFramedBoxStyle, 31, 33, 99, 100, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "style code " << c.style << ", no caption " << c.noCaption);
        WidgetPlacement placement;
        placement.popupLayer = &root_;
        placement.style = c.style;
        placement.compact = c.noCaption ? 1 : 0;
        EnumDropDown box(context_, item, !c.noCaption, placement);
        EXPECT_EQ(box.region(), c.box);
        EXPECT_EQ(box.style(), context_.style(c.boxStyle));
        EXPECT_EQ(box.caption() != nullptr, !c.noCaption);
        if (box.caption() != nullptr) {
            EXPECT_EQ(box.caption()->style(), context_.style(c.caption));
            EXPECT_EQ(box.headerCaption()->style(), context_.style(c.headerCaption));
        }
        // Values and chevrons stand in the control row; the header has no look of its own.
        for (Widget* part : std::initializer_list<Widget*> {&box.valueLabel(), &box.headerValueLabel(),
                                                            &box.downChevron(), &box.upChevron()})
            EXPECT_EQ(part->region(), context_.region(RegionId::entryText));
        EXPECT_EQ(box.valueLabel().style(), context_.style(c.value));
        EXPECT_EQ(box.headerValueLabel().style(), context_.style(c.headerValue));
        // Every text of the drop-down collapses while it is empty, the value labels too.
        EXPECT_TRUE(box.valueLabel().hideWhenEmpty());
        EXPECT_TRUE(box.headerValueLabel().hideWhenEmpty());
        EXPECT_EQ(box.downChevron().style(), context_.style(c.caption));
        EXPECT_EQ(box.upChevron().style(), context_.style(c.upChevron));
        EXPECT_EQ(box.header().style(), nullptr);
    }
}

TEST_F(DropDownTest, CaptionKeepsAtLeastTwentyCharactersWhenItElides)
{
    const std::vector<OptionEntry> options {{0, "a", "Alpha"}};
    auto item = makeItem(options, 0, false, false, "Sample rate conversion quality|%s");
    auto* box = place<EnumDropDown>(item, Point {20, 20});
    ASSERT_NE(box->caption(), nullptr);
    TextLabel first20(context_, 2, "Sample rate conversi", LABEL_PLAIN, true, 0, -1);
    first20.measure();
    ASSERT_GT(first20.measuredPreferred().width, 0);
    EXPECT_GE(box->caption()->measuredMinimum().width, first20.measuredPreferred().width);
    EXPECT_GE(box->measuredMinimum().width, first20.measuredPreferred().width);
}

// The box is as wide as its open list, the list's scroll bar included (here a screen with broad
// bars, so that the list is the wider part), and as its closed face: the chevron, the caption
// after its region's spacing, and the value text.
TEST_F(DropDownTest, TheBoxIsAsWideAsItsListWithTheScrollBarAndAsItsClosedFace)
{
    const std::vector<OptionEntry> options {{0, "a", "A value"}, {1, "b", "B"}};
    for (int32_t barWidth : {7, 400}) {
        SCOPED_TRACE(barWidth);
        context_.region(RegionId::scrollBar)->setSize(Size {barWidth, barWidth});
        auto item = makeItem(options, 0, false, false, "A rather long caption for a box|%s");
        WidgetPlacement placement;
        placement.popupLayer = &root_;
        placement.style = 1;
        EnumDropDown box(context_, item, true, placement);
        box.measure();
        ASSERT_NE(box.optionSource(), nullptr);
        ASSERT_NE(box.scrollPanel(), nullptr);
        ASSERT_NE(box.caption(), nullptr);
        const Insets in = box.scrollPanel()->regionInsets();
        ASSERT_EQ(box.scrollPanel()->bar(1).region(), context_.region(RegionId::scrollBar));
        const int32_t list = in.left + in.right + box.optionSource()->requiredWidth() + barWidth;
        EXPECT_GE(box.measuredMinimum().width, list);
        int32_t closed = std::max(box.downChevron().measuredMinimum().width, box.upChevron().measuredMinimum().width);
        closed += box.caption()->region()->spacing().width + box.caption()->measuredPreferred().width;
        const Insets value = box.valueLabel().regionInsets();
        closed += value.left + value.right + box.optionSource()->naturalWidth();
        EXPECT_GE(box.measuredMinimum().width, closed);
    }
}

// Without a caption the framed box keeps to its region's width limit, and follows a new limit at
// once, before the next layout pass: the metrics settings change it on a running screen.
TEST_F(DropDownTest, BoxWithoutCaptionFollowsANewRegionLimitAtOnce)
{
    const std::vector<OptionEntry> options {{0, "a", "An option whose text needs a good deal of room"}};
    auto item = makeItem(options, 0, false, false);
    LayoutRegion* region = context_.region(RegionId::dropDownList);
    region->setLayoutParam(100000);
    WidgetPlacement placement;
    placement.popupLayer = &root_;
    placement.style = 1;
    placement.compact = 1;
    auto* box = new EnumDropDown(context_, item, false, placement);
    control_.reset(box);
    ASSERT_EQ(box->region(), region);
    root_.addChild(box);
    layout();
    const int32_t natural = box->measuredMinimum().width;
    ASSERT_GT(natural, 40);
    const struct {
        int32_t limit, width;
    } cases[] = {{natural / 2, natural / 2}, {natural + 50, natural}, {natural - 10, natural - 10}, {natural, natural}};
    for (const auto& c : cases) {
        region->setLayoutParam(c.limit);
        EXPECT_EQ(box->measuredMinimum().width, c.width) << "limit " << c.limit;
    }
    // A limit of 0 caps like any other: the box is not widened for its options and keeps what
    // its own parts ask for, as under a limit of 1.
    region->setLayoutParam(1);
    const int32_t ownParts = box->measuredMinimum().width;
    ASSERT_GT(ownParts, 0);
    ASSERT_LT(ownParts, natural);
    region->setLayoutParam(0);
    EXPECT_EQ(box->measuredMinimum().width, ownParts) << "limit 0";
}

// The open list lines up with the box: its panel takes the margins of the box's region whenever
// they change, alone or with the region's other values, as a change of metrics brings them.
TEST_F(DropDownTest, ListPanelTakesTheBoxRegionsNewMargins)
{
    const std::vector<OptionEntry> options {{0, "a", "Alpha"}};
    auto item = makeItem(options, 0, false, false);
    const struct {
        const char* what;
        int16_t style;
        bool noCaption;
        RegionId region;
    } cases[] = {
        {"plain box", 0, false, RegionId::dropDownButton},
        {"framed box without caption", 1, true, RegionId::dropDownList},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutRegion* region = context_.region(c.region);
        WidgetPlacement placement;
        placement.popupLayer = &root_;
        placement.style = c.style;
        placement.compact = c.noCaption ? 1 : 0;
        auto* box = new EnumDropDown(context_, item, !c.noCaption, placement);
        control_.reset(box);
        ASSERT_EQ(box->region(), region);
        root_.addChild(box);
        layout();
        const Insets alone {3, 4, 5, 6};
        region->setMargins(alone);
        EXPECT_EQ(box->panel().region()->margins(), alone);
        // The metrics update merges the limit and then the margins into the region.
        LayoutRegion metrics;
        metrics.setLayoutParam(region->layoutParam() + 17);
        const Insets merged {1, 2, 7, 8};
        metrics.setMargins(merged);
        region->mergeFrom(metrics);
        EXPECT_EQ(box->panel().region()->margins(), merged);
        root_.removeChild(box);
        control_.reset();
    }
}

TEST_F(DropDownTest, OptionsChangingUnderAnOpenListRebuildItOrCloseItAndAStalePickIsRefusedAndCloses)
{
    std::vector<OptionEntry> first {{0, "a", "A"}, {1, "b", "B"}, {2, "c", "C"}};
    std::vector<OptionEntry> second {{0, "a", "A"}, {2, "c", "C"}};
    auto item = makeItem(first, 0, false, false);
    auto* box = place<EnumDropDown>(item, Point {20, 20});
    auto* list = dynamic_cast<EnumChoiceList*>(box->optionList());
    ASSERT_NE(list, nullptr);
    box->setOpen(true);
    layout();
    ASSERT_TRUE(window_->input().requestCapture(list));
    list->onDownKey(window_.get());
    list->onDownKey(window_.get());
    ASSERT_EQ(list->focusedRow(), list->rowOfKey(1));

    // The option of the focused row vanishes before the list hears of it: Return is refused,
    // the list shows what the item offers now and, like every pick, closes.
    item->setOptionCount(2);
    item->setOptions(second.data());
    list->onActivateKey(window_.get());
    EXPECT_EQ(item->current(), 0) << "a vanished option reached the item";
    EXPECT_FALSE(box->isOpen());
    ASSERT_EQ(list->rows().size(), 2u);
    EXPECT_EQ(std::count(list->rows().begin(), list->rows().end(), list->rowOfKey(1)), 0) << "the stale row is shown";

    // Options that all go away close the open list.
    box->setOpen(true);
    layout();
    ASSERT_TRUE(box->isOpen());
    item->setOptionCount(0);
    list->auxiliaryUpdate();
    EXPECT_FALSE(box->isOpen());
}

TEST_F(DropDownTest, PressOnAnEmptyListClosesAtOnceAndSendsActivate)
{
    auto item = makeItem({}, 0, false, false);
    auto* box = place<EnumDropDown>(item, Point {20, 20});
    int activated = 0;
    CallbackDelegate onActivate([&](HostWindow*) {
        ++activated;
        return true;
    });
    box->subscribeMessage(EnumDropDown::kActivate, &onActivate);
    box->setOpen(true);
    EXPECT_FALSE(box->isOpen());
    ASSERT_TRUE(window_->input().requestCapture(box));
    EXPECT_TRUE(box->onPress(window_.get()));
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(activated, 1);
}

TEST_F(DropDownTest, FactoryChoosesTheControlByKindListFlagAndIconMode)
{
    WidgetMakers makers;
    registerControls(makers);
    const std::vector<OptionEntry> options {{0, "a", "A"}, {1, "b", "B"}};
    struct Case {
        int kind;
        bool asList;
        bool iconMode;
        const char* control;
    } cases[] = {
        {TYPE_ENUM, false, false, "drop-down"},     {TYPE_ENUM, true, false, "list"},
        {TYPE_ENUM, true, true, "list"},            {TYPE_ENUM, false, true, "icon button"},
        {TYPE_ENUMACTION, false, false, "button"},  {TYPE_ENUMACTION, false, true, "icon button"},
        {TYPE_ENUMACTION2, false, false, "drop-down"}, {TYPE_ENUMACTION2, false, true, "drop-down"},
    };
    for (const Case& c : cases) {
        EnumItem item(&host_, data_.get(), 9051, c.kind, options.data(), false, 2, 10, 0, SettingsKey("Key"),
                      LabelPair("Section"), LabelPair("Name"), ItemLabels("Scope|%s"), c.asList);
        WidgetPlacement placement;
        placement.popupLayer = &root_;
        WidgetOptions widgetOptions;
        widgetOptions.hasIcon = c.iconMode ? 1 : 0;
        widgetOptions.iconCode = 0xF0AE;
        const WidgetMaker* maker = makers.find(c.kind);
        ASSERT_NE(maker, nullptr) << c.kind;
        std::unique_ptr<Widget> made = (*maker)(context_, &item, placement, widgetOptions);
        std::string got = "?";
        if (dynamic_cast<EnumListDropDown*>(made.get()) != nullptr)
            got = "list";
        else if (dynamic_cast<EnumDropDown*>(made.get()) != nullptr)
            got = "drop-down";
        else if (auto* iconButton = dynamic_cast<EnumIconButton*>(made.get()); iconButton != nullptr)
            got = iconButton->icon() != nullptr && iconButton->icon()->codePoint() == 0xF0AE ? "icon button" : "no icon";
        else if (auto* button = dynamic_cast<EnumActionButton*>(made.get()); button != nullptr)
            got = button->icon() == nullptr && button->caption() != nullptr ? "button" : "no face";
        EXPECT_EQ(got, c.control) << c.kind << (c.asList ? " list" : "") << (c.iconMode ? " icon" : "");
    }
}

// The two enum drop-downs are one box over their option list's type: each form is a drop-down of
// its own (the grouped one is no plain enum drop-down) and hands out its list as that type.
TEST(EnumDropDownForms, AreOneBoxOverTheTypeOfTheirOptionList)
{
    EXPECT_TRUE((std::is_same_v<EnumDropDown, EnumDropDownOf<EnumDropDownList>>));
    EXPECT_TRUE((std::is_same_v<decltype(std::declval<EnumDropDown&>().optionList()), EnumDropDownList*>));
    EXPECT_TRUE((std::is_same_v<decltype(std::declval<EnumListDropDown&>().optionList()), EnumOptionList*>));
    EXPECT_TRUE((std::is_base_of_v<DropDown<EnumOptionList::Router>, EnumListDropDown>));
    EXPECT_FALSE((std::is_base_of_v<EnumDropDown, EnumListDropDown>));
}

// The action button is the face of its base and nothing more: both forms are its own public
// constructors, and the list it owns is reached through its option source.
TEST(EnumActionButtonForms, AreTwoConstructorsOfOneClassThatAddsNoFields)
{
    EXPECT_TRUE((std::is_constructible_v<EnumActionButton, const GuiContext&, const WidgetPlacement&, SettingsItem*>));
    EXPECT_TRUE((std::is_constructible_v<EnumActionButton, const GuiContext&, const WidgetPlacement&, SettingsItem*,
                                         int32_t, int32_t>));
    EXPECT_EQ(sizeof(EnumActionButton), sizeof(EnumControlBase<OptionListView::Router>));
}

TEST_F(DropDownTest, ActionButtonKeepsItsFaceAndHighlightsNoRow)
{
    const std::vector<OptionEntry> options {{0, "a", "Everything"}, {1, "b", "Processing"}};
    EnumItem item(&host_, data_.get(), 9051, TYPE_ENUMACTION, options.data(), false, 2, 10, 0, SettingsKey("Key"),
                  LabelPair("Section"), LabelPair("Name"), ItemLabels("Reset|%s"), false);
    WidgetPlacement placement;
    placement.popupLayer = &root_;
    auto button = std::make_unique<EnumActionButton>(context_, placement, &item);
    ASSERT_NE(button->caption(), nullptr);
    EXPECT_EQ(button->caption()->text(), "Reset");
    EXPECT_EQ(button->icon(), nullptr) << "the caption form has no icon";
    item.activateChoice(1);
    button->optionSource()->setFocusItem(button->optionSource()->currentValueRow(), false, true);
    auto* list = dynamic_cast<EnumChoiceList*>(button->optionSource()->listOwner());
    ASSERT_NE(list, nullptr);
    list->update();
    EXPECT_EQ(button->caption()->text(), "Reset") << "the face changed with the value";
    // The list keeps the current option as its selected value, without a highlighted row.
    EXPECT_TRUE(list->hasValue());
    EXPECT_EQ(list->value(), 1);
    for (OptionRow* row : list->rows())
        EXPECT_FALSE(row->hasState(8)) << "an action list highlighted a row";
}

// Both forms of the action button list their options in a button list, whose refresh keeps the
// current option's key as the router's value; only a TYPE_ENUM item's list highlights its row.
TEST_F(DropDownTest, ActionButtonsOfEitherFormHoldAButtonListThatSelectsTheCurrentKey)
{
    const std::vector<OptionEntry> options {{0, "a", "Everything"}, {5, "b", "Processing"}};
    struct Case {
        int kind;
        bool iconForm;
        bool highlights;
    };
    for (const Case& c : {Case {TYPE_ENUMACTION, false, false}, Case {TYPE_ENUMACTION, true, false},
                          Case {TYPE_ENUM, true, true}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.iconForm ? " icon" : " caption"));
        EnumItem item(&host_, data_.get(), 9051, c.kind, options.data(), false, 2, 10, 0, SettingsKey("Key"),
                      LabelPair("Section"), LabelPair("Name"), ItemLabels("Reset|%s"), false);
        WidgetPlacement placement;
        placement.popupLayer = &root_;
        std::unique_ptr<EnumActionButton> button = c.iconForm
            ? std::make_unique<EnumActionButton>(context_, placement, &item, 0, 0x41)
            : std::make_unique<EnumActionButton>(context_, placement, &item);
        auto* list = dynamic_cast<EnumButtonList*>(button->optionSource()->listOwner());
        ASSERT_NE(list, nullptr) << "the button's list is not a button list";
        EXPECT_EQ(list->value(), 0);
        item.activateChoice(5);
        list->binding().refresh();
        EXPECT_TRUE(list->hasValue());
        EXPECT_EQ(list->value(), 5);
        EXPECT_EQ(list->rowOfKey(5)->hasState(8), c.highlights);
        EXPECT_FALSE(list->rowOfKey(0)->hasState(8));
    }
}

// The row-to-key map is the rows' filter: asked after a key was entered or erased, the list
// hides the row exactly while it has no entry, whatever was asked of the row before, and says
// whether its hide request changed.
TEST_F(DropDownTest, RowVisibilityFollowsTheRowToKeyMap)
{
    ReserveNotingList list(context_);
    OptionRow* row = list.addRow("One", 1);
    struct Step {
        const char* what;
        bool registered;
        bool requestBefore;
        bool changed;
    };
    for (const Step& s : {Step {"registered and shown", true, false, false},
                          Step {"registered, hidden from outside", true, true, true},
                          Step {"erased and hidden", false, true, false},
                          Step {"erased, shown from outside", false, false, true}}) {
        SCOPED_TRACE(s.what);
        if (s.registered && !list.hasRowValue(row))
            list.setValue(row, 1);
        if (!s.registered && list.hasRowValue(row))
            list.removeValue(row);
        row->setHidden(s.requestBefore);
        EXPECT_EQ(list.applyRowVisibility(row), s.changed);
        EXPECT_EQ(row->hideRequested(), !s.registered);
    }
    // Entering and erasing the key through the filter shows and hides the row.
    list.removeValue(row);
    EXPECT_TRUE(row->hideRequested());
    list.setValue(row, 1);
    EXPECT_FALSE(row->hideRequested());
}

// The inactive look follows the items' own enabled flags; a bypass that counts an item as
// disabled for the controls leaves the list's look as it is.
TEST_F(DropDownTest, InactiveLookFollowsTheItemsEnabledFlag)
{
    const struct {
        const char* what;
        bool enabled, bypassed, inactive;
    } cases[] = {
        {"enabled", true, false, false},
        {"enabled, held by the bypass", true, true, false},
        {"disabled", false, false, true},
    };
    for (const auto& c : cases) {
        host_.bypass = c.bypassed;
        auto item = makeItem(deviceTable(), 2, false, true);
        item->setEnabled(c.enabled);
        if (c.bypassed)
            item->refreshEnabled();
        auto* box = place<EnumListDropDown>(item, Point {20, 20});
        auto* list = dynamic_cast<EnumOptionList*>(box->optionList());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->hasState(2), c.inactive) << c.what;
        EXPECT_EQ(box->valueLabel().hasState(2), c.inactive) << c.what;
        EXPECT_EQ(box->headerValueLabel().hasState(2), c.inactive) << c.what;
        control_.reset();
        // The plain drop-down's option list and its rows take the same look.
        auto* plain = place<EnumDropDown>(item, Point {20, 20});
        auto* choices = dynamic_cast<EnumChoiceList*>(plain->optionList());
        ASSERT_NE(choices, nullptr);
        EXPECT_EQ(choices->hasState(2), c.inactive) << "drop-down, " << c.what;
        for (OptionRow* row : choices->rows())
            EXPECT_EQ(row->hasState(2), c.inactive) << "drop-down row, " << c.what;
        control_.reset();
    }
    host_.bypass = false;
}

// The value labels keep room for the list's text capacity, no more and no less: the captions'
// reserves, which for the preset list are far above what its present captions need.
TEST_F(DropDownTest, ValueLabelsReserveTheListsTextCapacity)
{
    const std::vector<OptionEntry> table = {{0, "a", "A", 0}, {1, "b", "B", 0}};
    for (int32_t id : {9051, static_cast<int32_t>(ID_ENUMACTION_PRESET)}) {
        auto item = makeItem(table, 0, false, true, "Preset|%s", id);
        auto* box = place<EnumListDropDown>(item, Point {20, 20});
        auto* list = dynamic_cast<EnumOptionList*>(box->optionList());
        ASSERT_NE(list, nullptr);
        if (id == ID_ENUMACTION_PRESET) {
            EXPECT_GE(list->labelWidth(), 128);
        }
        for (TextLabel* label : {&box->valueLabel(), &box->headerValueLabel()})
            EXPECT_EQ(label->glyphCapacity(), list->labelWidth()) << "item " << id;
        control_.reset();
    }
}

// Only a list without rows counts as empty: a press on it closes the list at once and sends
// activate. A list whose rows are all hidden still has rows, so it opens as any other does.
TEST_F(DropDownTest, OnlyAListWithoutRowsClosesAtOnceOnAPress)
{
    const std::vector<OptionEntry> two {{0, "a", "A"}, {1, "b", "B"}};
    const struct {
        const char* what;
        const std::vector<OptionEntry>* options;
        bool hideRows;
        bool opens;
        int activated;
    } cases[] = {
        {"rows shown", &two, false, true, 0},
        {"every row hidden", &two, true, true, 0},
        {"no rows", nullptr, false, false, 1},
    };
    const std::vector<OptionEntry> none;
    for (const auto& c : cases) {
        auto item = makeItem(c.options != nullptr ? *c.options : none, 0, false, false);
        auto* box = place<EnumDropDown>(item, Point {20, 20});
        auto* list = dynamic_cast<EnumChoiceList*>(box->optionList());
        ASSERT_NE(list, nullptr) << c.what;
        if (c.hideRows) {
            const std::vector<OptionRow*> rows = list->rows();
            for (OptionRow* row : rows)
                list->removeValue(row);
            ASSERT_EQ(list->firstShownRow(), nullptr) << c.what;
        }
        int activated = 0;
        CallbackDelegate onActivate([&](HostWindow*) {
            ++activated;
            return true;
        });
        box->subscribeMessage(EnumDropDown::kActivate, &onActivate);
        ASSERT_TRUE(window_->input().requestCapture(box)) << c.what;
        EXPECT_TRUE(box->onPress(window_.get())) << c.what;
        EXPECT_EQ(box->isOpen(), c.opens) << c.what;
        EXPECT_EQ(activated, c.activated) << c.what;
        window_->input().forgetClient(box);
        control_.reset();
    }
}

// A resize of the open list places it again only when it is right-aligned with the box: its
// right edge then follows the box's. A list at the pointer stays where it opened.
TEST_F(DropDownTest, AResizedListIsPlacedAgainOnlyWhenRightAligned)
{
    const std::vector<OptionEntry> options {{0, "a", "First"}, {1, "b", "Second"}};
    for (const int32_t horizontal : {1, 2}) {
        auto item = makeItem(options, 0, false, false);
        auto* box = place<EnumDropDown>(item, Point {300, 100});
        box->setPlacement(0, horizontal);
        InputState::process().pointerPosition = Point {150, 130};
        box->setOpen(true);
        layout();
        ASSERT_TRUE(box->isOpen()) << horizontal;
        const Rect before = box->panel().boxRect();
        InputState::process().pointerPosition = Point {50, 130};
        // Wider margins make the list wider at the next layout.
        Insets margins = box->panel().region()->margins();
        margins.left += 20;
        margins.right += 20;
        box->panel().region()->setMargins(margins);
        layout();
        const Rect after = box->panel().boxRect();
        ASSERT_GT(after.width(), before.width()) << horizontal;
        if (horizontal == 1)
            EXPECT_EQ(after.right, box->boxRect().right) << "the right-aligned list did not follow its new width";
        else
            EXPECT_EQ(after.left, before.left) << "the list at the pointer moved on a resize";
        control_.reset();
    }
}

// The open list has the background of its box and no colour of its own: opaque, whatever state
// the panel is in, and it follows the box's fill when opening gives the box its hover look.
TEST_F(DropDownTest, TheOpenListHasTheBackgroundOfItsBox)
{
    auto item = makeItem({{0, "a", "A"}, {1, "b", "B"}}, 0, false, false);
    auto* box = place<EnumDropDown>(item, Point {20, 20});
    const uint32_t closedFill = box->fillColour();
    box->setOpen(true);
    layout();
    ASSERT_TRUE(box->isOpen());
    ASSERT_NE(box->fillColour(), closedFill) << "the open box shows no hover look";
    const WidgetStyle* style = box->panel().style();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->fillAlpha(), 255);
    EXPECT_EQ(style->contentAlpha(), 255);
    EXPECT_EQ(box->panel().fillColour(), box->fillColour());
    for (const uint32_t state : {0u, 1u, 2u, 4u, 16u})
        EXPECT_EQ(style->fill().resolve(state, 0), box->fillColour()) << "panel state " << state;
    EXPECT_TRUE(chainOf(style->content()).empty());
    EXPECT_TRUE(chainOf(style->text()).empty());
}

// A click on a row of the open device list that came under a resting pointer through the keys
// (the keys opened the JACK heading above the pointer, which left its device where the pointer
// rests) does not pick it: the focus stays on the heading, the press only inverts its look, and
// the list stays open. Once the pointer moves, by one pixel, the row under it takes the focus and
// a click picks it. A click that moves onto the row picks it as before, and a click outside the
// list closes it with nothing picked.
TEST_F(DropDownTest, AClickOnARowTheKeysPutUnderTheRestingPointerLeavesTheListOpen)
{
    // Steps: g, h, s, o put the pointer on the gone device's row, the JACK heading, the JACK
    // device's row or outside the list; m moves it one pixel; U and R are the Up and Right keys;
    // l is the window's look again at the still pointer after a layout change; c is a click
    // where the pointer is.
    const struct {
        const char* what;
        const char* steps;
        bool picked;
    } cases[] = {
        {"keys opened the heading above the resting pointer", "gURc", false},
        {"the window looked again at the pointer before the click", "gURlc", false},
        {"a key moved the focus off the row under the pointer", "gURlUc", false},
        {"the pointer moved one pixel after the keys", "gURcmc", true},
        {"no key: the pointer moved onto the heading and then the device", "hcsc", true},
        {"a click outside the list", "gURoc", false},
    };
    constexpr int32_t kJackHeading = -1000 + 9;
    constexpr int32_t kJackDevice = 2;
    for (const auto& c : cases) {
        auto item = makeItem(deviceTable(), 2, true, true);
        item->setValue(item->valueForText(0, "Studio card that is gone"));
        const int32_t before = item->current();
        auto* box = place<EnumListDropDown>(item, Point {20, 20});
        auto* list = dynamic_cast<EnumOptionList*>(box->optionList());
        ASSERT_NE(list, nullptr) << c.what;
        WindowRootView view(root_, *window_);
        window_->setRoot(&view);
        Point at {};
        auto moveTo = [this, &at](Point p) {
            at = p;
            window_->recordPointerMove(p);
            window_->flushPointerMove();
        };
        auto click = [this] {
            window_->dispatchPointerEvent(EVENT_LEFT_PRESS);
            window_->dispatchPointerEvent(EVENT_LEFT_RELEASE);
            layout();
        };
        moveTo(centreOf(*box));
        click();
        ASSERT_TRUE(box->isOpen()) << c.what;
        ASSERT_TRUE(list->rowOfValue(kJackHeading)->isCollapsed()) << c.what;
        for (const char* step = c.steps; *step != '\0'; ++step) {
            switch (*step) {
            case 'g': moveTo(centreOf(*list->rowOfValue(kUnknown))); break;
            case 'h': moveTo(centreOf(*list->rowOfValue(kJackHeading))); break;
            case 's': moveTo(centreOf(*list->rowOfValue(kJackDevice))); break;
            case 'o': moveTo(Point {600, 400}); break;
            case 'm': moveTo(Point {at.x + 1, at.y}); break;
            case 'U':
            case 'R':
                window_->onKeyDown(*step == 'U' ? OsKeyUp : OsKeyRight);
                window_->onKeyUp(*step == 'U' ? OsKeyUp : OsKeyRight);
                layout();
                // The opened heading puts its device where the gone device's row was.
                if (*step == 'R') {
                    EXPECT_TRUE(list->rowOfValue(kJackDevice)->line().isPointerInside()) << c.what;
                }
                break;
            case 'l': window_->dispatchPointerEvent(EVENT_POINTER_MOVE); break;
            default: click(); break;
            }
        }
        const bool outside = c.steps[std::strlen(c.steps) - 2] == 'o';
        EXPECT_EQ(box->isOpen(), !c.picked && !outside) << c.what;
        EXPECT_EQ(item->current(), c.picked ? kJackDevice : before) << c.what;
        window_->setRoot(nullptr);
        control_.reset();
    }
}
// A press on the open list between two of its rows is a press on the list: the list stays open
// and nothing is picked; a press outside it closes it.
TEST_F(DropDownTest, APressBetweenTheRowsOfTheOpenListKeepsItOpen)
{
    const struct {
        const char* what;
        bool betweenRows;
    } cases[] = {
        {"between two rows", true},
        {"outside the list", false},
    };
    for (const auto& c : cases) {
        auto item = makeItem({{0, "a", "Alpha"}, {1, "b", "Beta"}, {2, "c", "Gamma"}}, 0, false, false);
        auto* box = place<EnumDropDown>(item, Point {20, 20});
        auto* list = dynamic_cast<EnumChoiceList*>(box->optionList());
        ASSERT_NE(list, nullptr) << c.what;
        WindowRootView view(root_, *window_);
        window_->setRoot(&view);
        auto clickAt = [this](Point p) {
            window_->recordPointerMove(p);
            window_->flushPointerMove();
            window_->dispatchPointerEvent(EVENT_LEFT_PRESS);
            window_->dispatchPointerEvent(EVENT_LEFT_RELEASE);
            layout();
        };
        clickAt(centreOf(*box));
        ASSERT_TRUE(box->isOpen()) << c.what;
        // The first row's bottom edge: inside the list, on no row.
        const Point gap {centreOf(*list).x, list->rows()[0]->outerRect().bottom};
        bool onRow = false;
        for (OptionRow* row : list->rows())
            onRow = onRow || row->outerRect().contains(gap);
        EXPECT_TRUE(list->outerRect().contains(gap) && !onRow) << "the rows leave no gap between them";
        clickAt(c.betweenRows ? gap : Point {600, 400});
        EXPECT_EQ(box->isOpen(), c.betweenRows) << c.what;
        EXPECT_EQ(item->current(), 0) << c.what;
        window_->setRoot(nullptr);
        control_.reset();
    }
}

// A box drawn dimmed is a dead control: the pointer over it lights no hover look and shows the
// arrow, a press leaves it closed (and sends no activate), and an open list closes when its box
// becomes inactive. Made active again it is lit, opens and closes as before.
TEST_F(DropDownTest, AnInactiveBoxIsNotLitTakesThePressWithoutOpeningAndClosesItsList)
{
    auto item = makeItem({{0, "a", "Alpha"}, {1, "b", "Beta"}}, 0, false, false);
    auto* box = place<EnumDropDown>(item, Point {20, 20});
    WindowRootView view(root_, *window_);
    window_->setRoot(&view);
    int activations = 0;
    CallbackDelegate activate([&activations](HostWindow*) {
        ++activations;
        return true;
    });
    box->subscribeMessage(EnumDropDown::kActivate, &activate);
    auto press = [this] {
        window_->dispatchPointerEvent(EVENT_LEFT_PRESS);
        window_->dispatchPointerEvent(EVENT_LEFT_RELEASE);
        layout();
    };
    window_->recordPointerMove(centreOf(*box));
    window_->flushPointerMove();
    ASSERT_TRUE(box->pointerOver());
    EXPECT_TRUE(box->hasState(1)) << "an active box under the pointer is lit";

    box->setInactive(true, true);
    EXPECT_TRUE(box->hasState(2));
    EXPECT_FALSE(box->hasState(1)) << "an inactive box under the pointer is lit";
    EXPECT_EQ(box->cursorShape(), CURSOR_ARROW);
    press();
    EXPECT_FALSE(box->isOpen()) << "an inactive box opened";
    EXPECT_EQ(activations, 0);

    box->setInactive(false, false);
    EXPECT_TRUE(box->hasState(1));
    EXPECT_EQ(box->cursorShape(), CURSOR_HAND);
    press();
    ASSERT_TRUE(box->isOpen());
    box->setInactive(true, true);
    EXPECT_FALSE(box->isOpen()) << "an open list stayed open when its box became inactive";
    EXPECT_FALSE(box->hasState(1));
    window_->setRoot(nullptr);
}

namespace {

// The drop-down's record as a derived class sees it: the addresses of its fields in the order
// the record lays them out.
class DropDownRecord : public DropDown<OptionListView::Router> {
public:
    using DropDown::DropDown;
    std::vector<const void*> fieldsInOrder() const
    {
        return {&styleCode_, &listParameter_, &context_, &horizontal_, &vertical_, &panelStyle_, &panelRegion_,
                &panel_,     &scroll_,        &container_, &source_,   &open_,     &press_,     &move_,
                &panelPress_, &panelMove_,    &listMove_,  &dismiss_};
    }
    int32_t horizontal() const { return horizontal_; }
    static constexpr bool kContextIsAPointer = std::is_same_v<decltype(context_), const GuiContext*>;
};

} // namespace

// Each drop-down stands on the drop-down over its own option source, the input router of the list
// it shows, and hands out that router as its option source.
TEST_F(DropDownTest, EveryFormIsTheDropDownOverItsOwnOptionSource)
{
    using OptionForm = DropDown<OptionListView::Router>;
    using TreeForm = DropDown<TreeList<int32_t>::Router>;
    using NavigatorForm = DropDown<TreeList<Page*>::Router>;
    EXPECT_TRUE((std::is_base_of_v<OptionForm, EnumDropDown>));
    EXPECT_TRUE((std::is_base_of_v<TreeForm, EnumListDropDown>));
    EXPECT_TRUE((std::is_base_of_v<OptionForm, EnumActionButton>));
    EXPECT_TRUE((std::is_base_of_v<OptionForm, EnumControlBase<OptionListView::Router>>));
    EXPECT_TRUE((std::is_base_of_v<NavigatorForm, NavigatorEntry>));
    EXPECT_FALSE((std::is_base_of_v<OptionForm, NavigatorEntry>));
    EXPECT_TRUE((std::is_same_v<decltype(std::declval<EnumDropDown&>().optionSource()), OptionListView::Router*>));
    EXPECT_TRUE((std::is_same_v<decltype(std::declval<NavigatorEntry&>().optionSource()), TreeList<Page*>::Router*>));

    auto item = makeItem({{0, "a", "A"}, {1, "b", "B"}}, 0, false, false);
    auto* plain = place<EnumDropDown>(item, Point {10, 10});
    EXPECT_EQ(plain->optionSource(), static_cast<OptionListView::Router*>(plain->optionList()));
    auto* grouped = place<EnumListDropDown>(item, Point {10, 60});
    EXPECT_EQ(grouped->optionSource(), static_cast<TreeList<int32_t>::Router*>(grouped->optionList()));
    EXPECT_EQ(grouped->optionSource()->listOwner(), grouped->optionList());
}

// The record keeps style code, list parameter and context first, then the placements, the panel's
// parts, the container, the option source, the open flag and the six delegates; a new drop-down
// is closed, without an option source, placed 0 and 1.
TEST_F(DropDownTest, TheRecordKeepsItsFieldsInOrderWithTheirStartValues)
{
    DropDownRecord box(context_, 3, &root_, 1, 7);
    const std::vector<const void*> fields = box.fieldsInOrder();
    for (size_t i = 1; i < fields.size(); ++i)
        EXPECT_LT(fields[i - 1], fields[i]) << "field " << i << " lies before field " << i - 1;
    EXPECT_EQ(box.styleCode(), 3);
    EXPECT_EQ(box.listParameter(), 7);
    EXPECT_EQ(box.horizontal(), 0);
    EXPECT_EQ(box.placement(1), 1);
    EXPECT_EQ(box.optionSource(), nullptr);
    EXPECT_EQ(box.scrollPanel(), nullptr);
    EXPECT_EQ(box.container(), &root_);
    EXPECT_FALSE(box.isOpen());
    // The panel keeps the size policy of any new column; its container sizes it.
    BoxContainer column(1);
    EXPECT_EQ(box.panel().sizePolicyX(), column.sizePolicyX());
    EXPECT_EQ(box.panel().sizePolicyY(), column.sizePolicyY());
    // The box keeps a pointer to the context it was made with, not a copy of it.
    EXPECT_TRUE(DropDownRecord::kContextIsAPointer);
    EXPECT_EQ(&box.context(), &context_);
}

