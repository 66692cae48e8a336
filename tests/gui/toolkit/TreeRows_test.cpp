// Tree rows and the list's keyboard router: how check marks spread down and up, collapsing,
// the visibility filter and the order in which rows are visited, and what each key does to the
// focus, the focus look and the list's value.

#include "gui/host/GuiSettings.h"
#include "gui/host/HostWindow.h"
#include "gui/toolkit/TreeList.h"
#include "ShownInTree.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t kFocusLook = 4;
constexpr uint32_t kHighlight = 8;

// A list of named rows; rows get a value (and so are shown) unless the case says otherwise.
class TreeRowsTest : public testing::Test {
protected:
    void build(bool selectsByValue = false)
    {
        rows_.clear();
        names_.clear();
        list_ = std::make_unique<TreeList<int>>(context_, 0, 0, true, selectsByValue);
        list_->setForcedShown(true);
    }
    TreeNode* add(const std::string& name, const std::string& parent, bool withCheckBox, int value = -1)
    {
        TreeNode* p = parent.empty() ? nullptr : rows_.at(parent);
        TreeNode* row = list_->addRow(name, p, withCheckBox);
        rows_[name] = row;
        names_[row] = name;
        if (value >= 0) {
            list_->setValue(row, value);
            list_->setValueRow(row, value);
        }
        return row;
    }
    TreeNode* row(const std::string& name) { return rows_.at(name); }
    std::string nameOf(TreeNode* r) const { return r == nullptr ? "-" : names_.at(r); }
    // The marks of the named rows, in the order given, as digits.
    std::string marks(const std::vector<std::string>& names)
    {
        std::string out;
        for (const std::string& n : names)
            out += static_cast<char>('0' + row(n)->checkState());
        return out;
    }

    RegionSet regions_;
    ColourTheme theme_;
    GuiContext context_ {&regions_, &theme_, nullptr};
    std::unique_ptr<TreeList<int>> list_;
    std::map<std::string, TreeNode*> rows_;
    std::map<TreeNode*, std::string> names_;
};

// A parent P with children C1 and C2 under a grandparent G, plus a sibling S of P; all with
// check boxes and values.
class CheckTreeTest : public TreeRowsTest {
protected:
    void SetUp() override
    {
        build();
        add("G", "", true, 1);
        add("P", "G", true, 2);
        add("C1", "P", true, 3);
        add("C2", "P", true, 4);
        add("S", "G", true, 5);
    }
    const std::vector<std::string> all_ {"G", "P", "C1", "C2", "S"};
};

} // namespace

TEST_F(CheckTreeTest, MarksSpreadDownToActiveRowsAndAggregateUpwards)
{
    struct Step {
        const char* row;
        const char* action; // "toggle", "force", "set0" .. "set3", "lock", "disable", "listoff"
        const char* marks;  // G P C1 C2 S after the step
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"ticking a parent ticks every descendant", {{"G", "toggle", "22222"}}},
        {"locked descendants show state 3", {{"C2", "lock", "00000"}, {"G", "toggle", "22232"}}},
        {"one of two children ticked makes the parent mixed, both tick it",
         {{"C1", "toggle", "11200"}, {"C2", "toggle", "12220"}, {"S", "toggle", "22222"}}},
        {"a locked parent shows 3 when its children tick it",
         {{"P", "lock", "00000"}, {"C1", "toggle", "11200"}, {"C2", "toggle", "13220"}}},
        {"a mixed parent toggled becomes ticked with its children, then all clear",
         {{"C1", "toggle", "11200"}, {"P", "toggle", "12220"}, {"P", "toggle", "00000"}}},
        {"state 1 changes only the row and its ancestors", {{"P", "set1", "11000"}}},
        {"set state 2 spreads down and up", {{"P", "set2", "12220"}, {"P", "set0", "00000"}}},
        {"an inactive child keeps its mark when the parent is ticked",
         {{"C2", "disable", "00000"}, {"P", "toggle", "12200"}}},
        {"an inactive row ignores an unforced toggle but takes a forced one",
         {{"C1", "disable", "00000"}, {"C1", "toggle", "00000"}, {"C1", "force", "11200"}}},
        {"with the list disabled a forced toggle changes the row and its ancestors only",
         {{"P", "listoff", "00000"}, {"P", "force", "12000"}}},
    };
    for (const Case& c : cases) {
        SetUp();
        for (const Step& s : c.steps) {
            TreeNode* r = row(s.row);
            const std::string a = s.action;
            if (a == "toggle")
                r->toggleCheck(false);
            else if (a == "force")
                r->toggleCheck(true);
            else if (a.rfind("set", 0) == 0)
                r->setCheckState(a[3] - '0');
            else if (a == "lock")
                r->setCheckLocked(true);
            else if (a == "disable")
                r->setEnabled(false);
            else if (a == "listoff")
                list_->setRouterEnabled(false);
            EXPECT_EQ(marks(all_), s.marks) << c.name << ", after " << s.action << " on " << s.row;
        }
    }
}

TEST_F(CheckTreeTest, AFilteredOutUntickedChildDoesNotMakeItsParentMixed)
{
    list_->removeValue(row("C2"));
    ASSERT_TRUE(row("C2")->hidden());
    row("C1")->toggleCheck(false);
    EXPECT_EQ(marks({"P", "C1", "C2"}), "220");
}

TEST_F(TreeRowsTest, CollapsingShowsAndHidesTheChildBoxAndLeavesLeavesAlone)
{
    build();
    add("A", "", false, 1);
    add("A1", "A", false, 2);
    add("B", "", false, 3);
    EXPECT_TRUE(row("A")->isCollapsed()) << "a new parent starts collapsed";
    EXPECT_TRUE(row("A")->childBox()->forcedHidden());
    row("A")->setCollapsed(false);
    EXPECT_FALSE(row("A")->isCollapsed());
    EXPECT_FALSE(row("A")->childBox()->forcedHidden());
    row("A")->setCollapsed(true);
    EXPECT_TRUE(row("A")->childBox()->forcedHidden());
    const bool before = row("B")->isCollapsed();
    row("B")->setCollapsed(!before);
    EXPECT_EQ(row("B")->isCollapsed(), before) << "a leaf row has nothing to collapse";
}

// Nothing in the program collapses or opens a whole list; the operation completes the list's
// interface and is checked here on its own: every parent row follows, nested ones too.
TEST_F(TreeRowsTest, CollapsingAllRowsReachesEveryParentRow)
{
    build();
    add("A", "", false, 1);
    add("A1", "A", false, 2);
    add("A1a", "A1", false, 3);
    add("B", "", false, 4);
    add("B1", "B", false, 5);
    for (bool collapse : {false, true}) {
        list_->setAllCollapsed(collapse);
        for (const char* parent : {"A", "A1", "B"})
            EXPECT_EQ(row(parent)->isCollapsed(), collapse) << parent;
    }
}

// A list keeps its figures over its top rows (the widest line and caption, the label width,
// whether the top rows leave room for a chevron) as rows come, one row at a time; they must be the
// figures worked out from all of its rows anew, whatever came and went.
TEST_F(TreeRowsTest, TheListsFiguresFollowItsRowsAsTheyComeAndGo)
{
    build();
    const auto figures = [&] {
        return std::vector<int32_t> {list_->lineMinWidth(), list_->captionExtent(), list_->labelWidth(),
                                     list_->topRowsIndented() ? 1 : 0};
    };
    const auto anew = [&] {
        list_->indentWidthsChanged();
        list_->labelWidthChanged();
        return figures();
    };
    const auto indents = [&] {
        std::string out;
        for (TreeNode* top : list_->topRows())
            out += top->line().indented() ? 'I' : '-';
        return out;
    };
    add("Short", "", false, 1);
    add("A much longer caption", "", false, 2);
    add("Mid", "", false, 3);
    std::vector<int32_t> kept = figures();
    EXPECT_EQ(kept, anew());
    EXPECT_GT(list_->labelWidth(), 0);
    EXPECT_EQ(indents(), "---");

    // A shown child shows its parent's chevron: every top row leaves room for one, and the child's
    // longer caption widens the list.
    add("A child with the longest caption of them all", "Mid", false, 4);
    EXPECT_EQ(indents(), "III");
    EXPECT_GT(list_->labelWidth(), kept[2]);
    kept = figures();
    EXPECT_EQ(kept, anew());
    // A drop-down showing the list (here with a row line wider than its caption column) sizes its closed box by the caption column and its open list
    // by the row line.
    ASSERT_NE(list_->captionExtent(), list_->lineMinWidth());
    EXPECT_EQ(list_->naturalWidth(), list_->captionExtent());
    EXPECT_EQ(list_->requiredWidth(), list_->lineMinWidth());
    // A top row that comes now takes the room too.
    add("Late", "", false, 5);
    EXPECT_EQ(indents(), "IIII");
    EXPECT_EQ(figures(), anew());

    // Without a shown child no top row keeps the room.
    list_->removeValue(row("A child with the longest caption of them all"));
    EXPECT_EQ(indents(), "----");
    EXPECT_EQ(figures(), anew());
    list_->setValue(row("A child with the longest caption of them all"), 4);
    EXPECT_EQ(indents(), "IIII");
    list_->removeRow(row("Mid"));
    EXPECT_EQ(indents(), "---") << "the parent taken out of the list takes its chevron with it";
}

// A refill after a clear (an option list refreshed with shorter options) is measured over the new
// rows alone: nothing of the widest former row stays in the list's figures.
TEST_F(TreeRowsTest, AClearedListIsMeasuredOverItsNewRowsAlone)
{
    struct Case {
        const char* refill;
        int value; // -1: no value, so the row is hidden
    };
    for (const Case& c : {Case {"B", -1}, Case {"Bee", 1}}) {
        SCOPED_TRACE(c.refill);
        build();
        add("A rather long caption here", "", false, 1);
        ASSERT_GT(list_->captionExtent(), 0);
        list_->clearRows();
        add(c.refill, "", false, c.value);
        const std::vector<int32_t> kept {list_->lineMinWidth(), list_->captionExtent(), list_->labelWidth()};
        list_->indentWidthsChanged();
        list_->labelWidthChanged();
        EXPECT_EQ(kept, (std::vector<int32_t> {list_->lineMinWidth(), list_->captionExtent(), list_->labelWidth()}));
        if (c.value < 0) {
            EXPECT_EQ(kept, (std::vector<int32_t> {0, 0, 0}));
        }
    }
}

// A long list grows both row maps; clearing it gives each map its starting size again, so a
// short refill does not carry the long list's buckets.
TEST_F(TreeRowsTest, ClearingTheRowsGivesBothRowMapsTheirStartingSize)
{
    const std::size_t fresh = TreeList<int>::ValueRowMap(TreeList<int>::kFreshBuckets).bucketCount();
    build();
    EXPECT_EQ(list_->rowValueBuckets(), fresh);
    EXPECT_EQ(list_->valueRowBuckets(), fresh);
    for (int i = 0; i < 200; ++i)
        add("Row " + std::to_string(i), "", false, i);
    ASSERT_GT(list_->valueRowBuckets(), fresh);
    ASSERT_GT(list_->rowValueBuckets(), fresh);
    list_->clearRows();
    EXPECT_EQ(list_->rowValueBuckets(), fresh);
    EXPECT_EQ(list_->valueRowBuckets(), fresh);
}

TEST_F(TreeRowsTest, FilterShowsARowOnlyWhileItHasAValue)
{
    build();
    TreeNode* a = add("A", "", true);
    EXPECT_TRUE(a->hidden());
    list_->setValue(a, 7);
    EXPECT_FALSE(a->hidden());
    list_->removeValue(a);
    EXPECT_TRUE(a->hidden());
}

TEST_F(TreeRowsTest, AFilteredHeadingWithoutCheckBoxStandsWhileAChildIsShown)
{
    build();
    add("H", "", false);
    add("H1", "H", false, 1);
    add("H2", "H", false, 2);
    row("H")->applyVisibilityFilter();
    EXPECT_FALSE(row("H")->hidden()) << "the heading of visible children";
    list_->removeValue(row("H1"));
    list_->removeValue(row("H2"));
    EXPECT_TRUE(row("H")->hidden()) << "hidden once its last child is";
}

// A new child makes its parent look at all its children again: a child that was hidden without the
// parent hearing of it (forced hidden) no longer keeps the chevron once a hidden sibling comes.
TEST_F(TreeRowsTest, ANewChildRefreshesTheChevronFromAllTheChildren)
{
    build();
    add("P", "", false, 1);
    add("A", "P", false, 2);
    ASSERT_TRUE(row("P")->expanderShown());
    row("A")->forceHide();
    ASSERT_TRUE(row("A")->hidden());
    add("B", "P", false); // no value: hidden by the filter
    ASSERT_TRUE(row("B")->hidden());
    EXPECT_FALSE(row("P")->expanderShown()) << "no child of P is shown";
    EXPECT_FALSE(list_->topRowsIndented());
}

TEST_F(TreeRowsTest, VisibleRowOrderFollowsTheRowsAsShown)
{
    build();
    add("A", "", false, 1);
    add("B", "A", false, 2);
    add("G", "B", false, 3);
    add("D", "A", false, 4);
    add("T", "", false, 5);
    row("A")->setCollapsed(false);
    row("B")->setCollapsed(false);
    // The row above D on screen is the last shown row below B.
    EXPECT_EQ(nameOf(row("D")->previousVisibleRow(nullptr)), "G");
    EXPECT_EQ(nameOf(row("B")->nextVisibleRow(nullptr)), "G");
    EXPECT_EQ(nameOf(row("G")->nextVisibleRow(nullptr)), "D");
    EXPECT_EQ(nameOf(row("D")->nextVisibleRow(nullptr)), "D") << "the last shown row of a top row's subtree";
    EXPECT_EQ(nameOf(list_->rowAfter(row("D"))), "T") << "the list then goes to the next top row";
    EXPECT_EQ(nameOf(list_->rowBefore(row("T"))), "D");
    EXPECT_EQ(nameOf(row("A")->lastShownRow()), "D");
    row("A")->setCollapsed(true);
    EXPECT_EQ(nameOf(list_->rowBefore(row("T"))), "A");
    EXPECT_EQ(nameOf(row("A")->lastShownRow()), "A");
    // A top row has no parent row; the navigation's parent of it is the row itself.
    EXPECT_EQ(row("A")->parentRow(), nullptr);
    EXPECT_EQ(nameOf(row("A")->parentOrSelf()), "A");
    EXPECT_EQ(nameOf(row("G")->parentRow()), "B");
    EXPECT_EQ(nameOf(row("G")->parentOrSelf()), "B");
    EXPECT_EQ(nameOf(row("G")->topRow()), "A");
    EXPECT_EQ(nameOf(row("T")->topRow()), "T");
}

TEST_F(TreeRowsTest, TheVectorStepBackGivesTheEntryBeforeTheRow)
{
    // Top rows Z and H have no value and so are hidden.
    build();
    add("Z", "", false);
    add("A", "", false, 1);
    add("B", "", false, 2);
    add("H", "", false);
    add("C", "", false, 3);
    struct Case {
        std::vector<std::string> rows;
        std::string from;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "A", "A"},                   // an empty vector keeps the row
        {{"A", "B"}, "A", "A"},           // so does its first entry
        {{"A", "B", "C", "B"}, "B", "A"}, // the row's first occurrence counts
        {{"A", "B"}, "C", "B"},           // a row not in the vector: the last entry
        {{"A", "H"}, "C", "B"},           // ... or, when that is hidden, the list's row above it
        {{"Z"}, "C", "C"},                // the row stays when that one is hidden as well
        {{"A", "B", "H", "C"}, "C", "B"}, // a hidden entry is replaced by the row before it
        {{"A", "Z", "C"}, "C", "C"},      // and the row stays when that one is hidden as well
    };
    for (const Case& c : cases) {
        std::vector<TreeNode*> rows;
        for (const std::string& n : c.rows)
            rows.push_back(row(n));
        EXPECT_EQ(nameOf(list_->previousRow(rows, row(c.from))), c.expected)
            << "from " << c.from << " over " << c.rows.size() << " entries";
    }
}

namespace {

// The router over a list in a window that gives it the pointer capture.
class RouterKeysTest : public TreeRowsTest {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<HostWindow>(nullptr);
        InputState::process().pointerPosition = kNoPoint;
    }
    void capture() { ASSERT_TRUE(window_->input().requestCapture(list_.get())); }
    // Runs one key: U D L R (arrows), E (Return), S (Space), X (Escape); whether it was consumed.
    bool key(char k)
    {
        HostWindow* w = window_.get();
        switch (k) {
        case 'U': return list_->onUpKey(w);
        case 'D': return list_->onDownKey(w);
        case 'L': return list_->onLeftKey(w);
        case 'R': return list_->onRightKey(w);
        case 'E':
        case 'S': return list_->onActivateKey(w);
        default: return list_->onEscape();
        }
    }
    // The focused row and its look: "A" with the look, "(A)" without, "-" for none.
    std::string focus()
    {
        TreeNode* f = list_->focusedRow();
        if (f == nullptr)
            return "-";
        return f->hasState(kFocusLook) ? nameOf(f) : "(" + nameOf(f) + ")";
    }

    std::unique_ptr<HostWindow> window_;
};

} // namespace

TEST_F(RouterKeysTest, KeysMoveTheFocusAsTheFocusStatesSay)
{
    struct Step {
        char key;
        bool consumed;
        const char* focus;
        const char* collapsed; // collapse state of A: "y" / "n"
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // A (A1, A2), B, C without a value.
    const Case cases[] = {
        {"the first arrow only focuses the first shown row", {{'D', true, "A", "y"}, {'D', true, "B", "y"}}},
        {"down stops at the last shown row", {{'D', true, "A", "y"}, {'D', true, "B", "y"}, {'D', true, "B", "y"}}},
        {"up goes back", {{'D', true, "A", "y"}, {'D', true, "B", "y"}, {'U', true, "A", "y"}}},
        {"right expands a collapsed row, then moves down",
         {{'R', true, "A", "y"}, {'R', true, "A", "n"}, {'R', true, "A1", "n"}, {'D', true, "A2", "n"}}},
        {"left on a child goes to the parent, then collapses it",
         {{'D', true, "A", "y"}, {'R', true, "A", "n"}, {'D', true, "A1", "n"}, {'L', true, "A", "n"},
          {'L', true, "A", "y"}}},
        {"left on a top row without expander moves to the row above",
         {{'D', true, "A", "y"}, {'D', true, "B", "y"}, {'L', true, "A", "y"}}},
        {"escape keeps the row, drops the look and is not consumed; the next arrow only shows it",
         {{'D', true, "A", "y"}, {'X', false, "(A)", "y"}, {'D', true, "A", "y"}, {'D', true, "B", "y"}}},
        {"return first shows the focus, then opens a collapsed row and a second return closes it",
         {{'E', true, "A", "y"}, {'E', true, "A", "n"}, {'E', true, "A", "y"}}},
    };
    for (const Case& c : cases) {
        // A new window each time: the capture stays with the list until the pointer moves.
        window_ = std::make_unique<HostWindow>(nullptr);
        build();
        add("A", "", false, 1);
        add("A1", "A", false, 2);
        add("A2", "A", false, 3);
        add("B", "", false, 4);
        add("C", "", false);
        capture();
        for (const Step& s : c.steps) {
            EXPECT_EQ(key(s.key), s.consumed) << c.name << ", key " << s.key;
            EXPECT_EQ(focus(), s.focus) << c.name << ", key " << s.key;
            EXPECT_EQ(row("A")->isCollapsed() ? "y" : "n", std::string(s.collapsed)) << c.name << ", key " << s.key;
        }
        window_.reset();
    }
}

TEST_F(RouterKeysTest, KeysAreNotConsumedWithoutThePointerCapture)
{
    build();
    add("A", "", false, 1);
    for (char k : {'U', 'D', 'L', 'R', 'E', 'S'})
        EXPECT_FALSE(key(k)) << k;
    EXPECT_EQ(focus(), "-");
}

TEST_F(RouterKeysTest, FirstKeyOnAListWithoutShownRowsIsConsumedAndFocusesNothing)
{
    build();
    add("A", "", false);
    capture();
    EXPECT_TRUE(key('D'));
    EXPECT_EQ(focus(), "-");
    EXPECT_TRUE(list_->keyboardFocus());
}

TEST_F(RouterKeysTest, ReturnSelectsTheRowValueAndHighlightsOnlyItsRow)
{
    build(true);
    add("A", "", false, 1);
    add("B", "", false, 2);
    capture();
    key('D');
    key('D');
    EXPECT_TRUE(key('E'));
    EXPECT_TRUE(list_->hasValue());
    EXPECT_EQ(list_->value(), 2);
    EXPECT_TRUE(row("B")->hasState(kHighlight));
    EXPECT_FALSE(row("A")->hasState(kHighlight));

    EXPECT_FALSE(list_->selectByValue(2)) << "already the current value";
    EXPECT_TRUE(list_->selectByValue(1));
    EXPECT_TRUE(row("A")->hasState(kHighlight));
    EXPECT_FALSE(row("B")->hasState(kHighlight));
    EXPECT_TRUE(list_->selectByValue(9)) << "a value without a row is still stored";
    EXPECT_EQ(list_->value(), 9);
    EXPECT_EQ(focus(), "-");
    EXPECT_FALSE(row("A")->hasState(kHighlight));
}

TEST_F(RouterKeysTest, ADisabledListChangesNoValueOnReturn)
{
    build();
    add("A", "", true, 1);
    capture();
    list_->setEnabled(false);
    key('D');
    EXPECT_TRUE(key('E'));
    EXPECT_FALSE(list_->hasValue());
    EXPECT_EQ(row("A")->checkState(), 0);
}

TEST_F(RouterKeysTest, ReturnOnACheckBoxRowTogglesItsMarkNotItsCollapse)
{
    build();
    add("A", "", true, 1);
    add("A1", "A", true, 2);
    capture();
    key('D');
    EXPECT_TRUE(key('E'));
    EXPECT_EQ(list_->value(), 1);
    EXPECT_EQ(marks({"A", "A1"}), "22");
    EXPECT_TRUE(row("A")->isCollapsed());
    EXPECT_TRUE(key('S'));
    EXPECT_EQ(marks({"A", "A1"}), "00");
    EXPECT_TRUE(row("A")->isCollapsed());
}

TEST_F(RouterKeysTest, FocusingARowInsideCollapsedRowsOpensThem)
{
    build();
    add("A", "", false, 1);
    add("A1", "A", false, 2);
    add("A11", "A1", false, 3);
    ASSERT_TRUE(row("A")->isCollapsed());
    list_->setFocusItem(row("A11"), true, false);
    EXPECT_FALSE(row("A")->isCollapsed());
    EXPECT_FALSE(row("A1")->isCollapsed());
    EXPECT_EQ(focus(), "A11");
}

TEST_F(RouterKeysTest, APointerMoveOverNoRowKeepsTheKeysFocusOnlyWhileThePointerStaysWhereTheKeyLeftIt)
{
    // The pointer rests off the rows; a key focuses A there. Then a move message comes, with the
    // list holding the capture or not and the pointer at the key's point or away from it. Only the
    // list that still holds the capture with the pointer where the key left it keeps the focus
    // shown; a list without the capture hides it wherever the pointer is, and a capture kept at
    // that point claims no move that left it.
    constexpr Point kRest {5000, 5000};
    constexpr Point kAway {5001, 5000};
    const struct {
        bool held;
        bool moved;
        bool consumed;
        bool flag;
    } cases[] = {
        {true, false, true, true},
        {true, true, false, false},
        {false, false, false, false},
        {false, true, false, false},
    };
    for (const auto& c : cases) {
        window_ = std::make_unique<HostWindow>(nullptr);
        build();
        add("A", "", false, 1);
        add("B", "", false, 2);
        InputState::process().pointerPosition = kRest;
        capture();
        ASSERT_TRUE(key('D'));
        ASSERT_EQ(focus(), "A");
        if (!c.held)
            window_->input().forgetClient(list_.get());
        if (c.moved)
            InputState::process().pointerPosition = kAway;
        EXPECT_EQ(list_->onPointerMove(window_.get()), c.consumed) << c.held << c.moved;
        EXPECT_EQ(list_->keyboardFocus(), c.flag) << c.held << c.moved;
        EXPECT_EQ(focus(), c.flag ? "A" : "(A)") << c.held << c.moved;
        window_.reset();
    }
    InputState::process().pointerPosition = kNoPoint;
}

// The pointer is over the list but another list holds the capture and does not let go: the move
// cannot take the capture, so the list neither keeps the pointer's point as its anchor nor the
// focus look of the row it had focused.
TEST_F(RouterKeysTest, AMoveOverTheListWhileAnotherHoldsTheCaptureHidesTheFocusAndLeavesNoAnchor)
{
    constexpr Point kRest {50, 50};
    build();
    add("A", "", false, 1);
    TreeList<int> other(context_, 0, 0, true, false);
    InputState::process().pointerPosition = kRest;
    InputRouter<TreeNode, int>::anchor() = kRest;
    ASSERT_TRUE(window_->input().requestCapture(&other));
    list_->setFocusItem(row("A"), true, false);
    window_->input().setHoveredWidget(list_.get());
    ASSERT_FALSE(list_->tryCapturePointer(window_.get()));
    EXPECT_FALSE(list_->onPointerMove(window_.get()));
    EXPECT_FALSE(list_->keyboardFocus());
    EXPECT_EQ(focus(), "(A)");
    EXPECT_EQ((InputRouter<TreeNode, int>::anchor()), kNoPoint);
    window_->input().forgetClient(&other);
    window_->input().forgetClient(list_.get());
    InputState::process().pointerPosition = kNoPoint;
}

// An icon on a look that paints no background, under a shown parent, stays shown: it draws its
// glyph though it has no children.
TEST_F(TreeRowsTest, AnIconOnASeeThroughLookUnderAShownParentIsShown)
{
    BoxContainer parent(0);
    parent.setForcedShown(true);
    IconWidget icon(regions_, 14, 0xF14A);
    icon.setStyle(context_.style(0));
    ASSERT_TRUE(icon.hasTransparentFill());
    parent.addChild(&icon);
    icon.updateHidden(true);
    EXPECT_FALSE(icon.isInvisible());
    EXPECT_FALSE(icon.hidden());
    EXPECT_TRUE(shownInTree(icon));
    parent.removeChild(&icon);
}

// The row maps hash by 32-bit FNV-1a over the key's bytes.
TEST_F(TreeRowsTest, RowMapsHashByFnv1aOverTheKeysBytes)
{
    struct Case {
        uint32_t key;
        uint32_t hash;
    };
    // Keys written as little-endian bytes: 0x64636261 is "abcd".
    const Case cases[] = {{0u, 0x4B95F515u}, {0x64636261u, 0xCE3479BDu}};
    for (const Case& c : cases)
        EXPECT_EQ(Fnv1aHash<uint32_t> {}(c.key), c.hash) << c.key;
    static_assert(std::is_same_v<TreeList<int>::ValueRowMap, MaskedHashMap<int, TreeNode*>>);
    static_assert(std::is_same_v<TreeList<int>::RowValueMap, MaskedHashMap<TreeNode*, int>>);
}
