// Text entry editing: typing against the length limit, deleting, caret moves with and without
// Shift and Ctrl, Home and End, select-all, pasting, the blocked copy, and the press cycle that
// selects the word, the line and everything.

#include "gui/host/ColourTheme.h"
#include "gui/host/HostWindow.h"
#include "gui/host/RegionSet.h"
#include "gui/host/ImageSurface.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/NumericKeypad.h"
#include "gui/toolkit/TextEntryField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct EntrySetup {
    const char* text;
    int32_t maxLength;
    bool dropLastWhenFull;
    int32_t caret;   // -1: the whole text selected, as on entering edit mode
    bool multiLine = true;
};

class TextEntryTest : public testing::Test {
protected:
    void TearDown() override
    {
        InputState& in = InputState::process();
        in.shiftHeld = false;
        in.ctrlHeld = false;
        in.pointerPosition = kNoPoint;
    }
    // An entry holding the text, in edit mode with the caret placed as the setup says.
    std::unique_ptr<TextEntryField> make(const EntrySetup& s)
    {
        auto entry = std::make_unique<TextEntryField>(context_, s.dropLastWhenFull, s.multiLine);
        entry->setMaxLength(std::max<int32_t>(s.maxLength, 8), s.maxLength);
        entry->setText(s.text);
        entry->saveText();
        EXPECT_TRUE(entry->beginEdit(nullptr));
        if (s.caret >= 0) {
            entry->setSelection(0, 0);
            entry->setCaret(s.caret);
        }
        return entry;
    }
    // Runs one step: "type:x", or keys with modifiers "S+" (Shift) and "C+" (Ctrl): Left, Right,
    // Up, Down, Home, End, Back, Del, All. Answers what the handler answered.
    static bool run(TextEntryField& e, const std::string& step)
    {
        InputState& in = InputState::process();
        if (step.rfind("type:", 0) == 0) {
            in.typedCharacter = static_cast<unsigned char>(step[5]);
            return e.insertTypedChar();
        }
        std::string key = step;
        in.shiftHeld = false;
        in.ctrlHeld = false;
        while (key.size() > 2 && key[1] == '+') {
            (key[0] == 'S' ? in.shiftHeld : in.ctrlHeld) = true;
            key = key.substr(2);
        }
        bool answer = false;
        if (key == "Left")
            answer = e.moveCaret(EVENT_ARROW_LEFT);
        else if (key == "Right")
            answer = e.moveCaret(EVENT_ARROW_RIGHT);
        else if (key == "Up")
            answer = e.moveCaret(EVENT_ARROW_UP);
        else if (key == "Down")
            answer = e.moveCaret(EVENT_ARROW_DOWN);
        else if (key == "Home")
            answer = e.onHomeKey();
        else if (key == "End")
            answer = e.onEndKey();
        else if (key == "Back")
            answer = e.backspace();
        else if (key == "Del")
            answer = e.deleteForward();
        else if (key == "All")
            answer = e.selectAll();
        in.shiftHeld = false;
        in.ctrlHeld = false;
        return answer;
    }
    // "text|caret" plus " [s-e]" with a selection.
    static std::string state(const TextEntryField& e)
    {
        std::ostringstream out;
        out << e.text() << '|' << e.caret();
        if (e.hasSelection())
            out << " [" << e.selection().start << '-' << e.selection().end << ']';
        return out.str();
    }

    RegionSet regions_;
    ColourTheme theme_;
    GuiContext context_ {&regions_, &theme_, nullptr};
};

} // namespace

TEST_F(TextEntryTest, EditingKeysChangeTextCaretAndSelectionAsTheRulesSay)
{
    struct Case {
        const char* name;
        EntrySetup setup;
        std::vector<std::string> steps;
        std::vector<std::string> states; // after each step
    };
    const Case cases[] = {
        {"a full entry refuses a typed character", {"abc", 3, false, 1}, {"type:x"}, {"abc|1"}},
        {"with drop-last the last character makes room", {"abc", 3, true, 1}, {"type:x"}, {"axb|2"}},
        {"at the end even drop-last refuses", {"abc", 3, true, 3}, {"type:x"}, {"abc|3"}},
        {"typing over the whole selection", {"abc", 3, false, -1}, {"type:x"}, {"x|1"}},
        {"backspace at the start does nothing", {"abc", 8, false, 0}, {"Back"}, {"abc|0"}},
        {"ctrl backspace deletes a word", {"ab cd", 8, false, 5}, {"C+Back"}, {"ab |3"}},
        {"ctrl backspace over a trailing blank takes the word too", {"ab ", 8, false, 3}, {"C+Back"}, {"|0"}},
        {"backspace removes a selection", {"abc", 8, false, -1}, {"Back"}, {"|0"}},
        {"delete at the end does nothing", {"abc", 8, false, 3}, {"Del", "Left", "Del"}, {"abc|3", "abc|2", "ab|2"}},
        {"shift left grows, shift right shrinks, left collapses",
         {"abc", 8, false, 3},
         {"S+Left", "S+Left", "S+Right", "Left"},
         {"abc|2 [2-3]", "abc|1 [1-3]", "abc|2 [2-3]", "abc|2"}},
        {"an arrow without shift goes to the selection's edge",
         {"abcd", 8, false, -1},
         {"Left", "End", "S+Home", "Right"},
         {"abcd|0", "abcd|4", "abcd|0 [0-4]", "abcd|4"}},
        {"ctrl arrows move by word", {"ab cd", 8, false, 0}, {"C+Right", "C+Right", "C+Left", "C+Left"},
         {"ab cd|2", "ab cd|5", "ab cd|3", "ab cd|0"}},
        {"trailing blanks are no word", {"ab  ", 8, false, 4}, {"C+Left", "C+Right", "C+Right"},
         {"ab  |0", "ab  |2", "ab  |3"}},
        {"moves stop at the ends", {"ab", 8, false, 0}, {"Left", "Up", "End", "Right", "Down"},
         {"ab|0", "ab|0", "ab|2", "ab|2", "ab|2"}},
        {"shift end then shift home turn the selection round",
         {"abc", 8, false, 1},
         {"S+End", "S+Home"},
         {"abc|3 [1-3]", "abc|0 [0-1]"}},
        {"shift home at the start selects nothing", {"abc", 8, false, 0}, {"S+Home"}, {"abc|0"}},
        {"down keeps the goal column across a short line",
         {"abcdef\ngh\nijklmn", 32, false, 4},
         {"Down", "Down", "Up"},
         {"abcdef\ngh\nijklmn|9", "abcdef\ngh\nijklmn|14", "abcdef\ngh\nijklmn|9"}},
        {"home and end stay on the caret's line, ctrl goes to the ends",
         {"ab\ncd", 8, false, 4},
         {"Home", "End", "C+Home", "C+End"},
         {"ab\ncd|3", "ab\ncd|5", "ab\ncd|0", "ab\ncd|5"}},
        {"select all", {"abc", 8, false, 1}, {"All"}, {"abc|3 [0-3]"}},
        {"select all on empty text selects nothing", {"", 8, false, 0}, {"All"}, {"|0"}},
    };
    for (const Case& c : cases) {
        auto entry = make(c.setup);
        ASSERT_EQ(c.steps.size(), c.states.size()) << c.name;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_TRUE(run(*entry, c.steps[i])) << c.name << ": " << c.steps[i];
            EXPECT_EQ(state(*entry), c.states[i]) << c.name << ", after " << c.steps[i];
        }
    }
}

TEST_F(TextEntryTest, KeysOutsideEditModeAreNotTaken)
{
    TextEntryField entry(context_, false, false);
    entry.setMaxLength(8, 8);
    entry.setText("abc");
    for (const char* step : {"type:x", "Back", "Del", "Left", "Home", "End", "All"})
        EXPECT_FALSE(run(entry, step)) << step;
    EXPECT_EQ(entry.text(), "abc");
}

TEST_F(TextEntryTest, DisabledEntryMovesTheCaretButKeepsItsText)
{
    auto entry = make({"abc", 8, false, 3});
    entry->setEnabled(false);
    EXPECT_TRUE(run(*entry, "type:x"));
    EXPECT_TRUE(run(*entry, "Back"));
    EXPECT_TRUE(run(*entry, "Left"));
    EXPECT_EQ(state(*entry), "abc|2");
    EXPECT_FALSE(entry->pasteFrom("zz"));
}

TEST_F(TextEntryTest, PasteTurnsCarriageReturnsIntoLineFeedsAndRespectsTheLimit)
{
    auto entry = make({"", 16, false, 0});
    EXPECT_TRUE(entry->pasteFrom("one\r\ntwo\rthree"));
    EXPECT_EQ(entry->text(), "one\ntwo\nthree");
    EXPECT_EQ(entry->caret(), 13);

    auto limited = make({"ab", 4, false, 1});
    EXPECT_TRUE(limited->pasteFrom("xyz"));
    EXPECT_EQ(state(*limited), "axyb|3") << "room for two of the three";

    auto replaced = make({"abc", 8, false, -1});
    EXPECT_TRUE(replaced->pasteFrom("q"));
    EXPECT_EQ(state(*replaced), "q|1");
}

TEST_F(TextEntryTest, BlockedCopyLeavesEverythingAlone)
{
    auto entry = make({"secret", 8, false, -1});
    entry->setCopyBlocked(true);
    EXPECT_FALSE(entry->copySelection());
    EXPECT_FALSE(entry->cutSelection());
    EXPECT_EQ(state(*entry), "secret|6 [0-6]");
}

TEST_F(TextEntryTest, WordBoundariesStepOverLineFeeds)
{
    struct Case {
        const char* text;
        int32_t from;
        int32_t previousStart;
        int32_t nextEnd;
    };
    const char* const lines = "ab cd\nef";
    const Case cases[] = {
        {lines, 0, 0, 2}, {lines, 1, 0, 2}, {lines, 2, 0, 2}, {lines, 3, 3, 5}, {lines, 4, 3, 5},
        {lines, 5, 6, 5}, {lines, 6, 6, 6}, {lines, 7, 6, 8}, {lines, 8, 6, 8},
        // Blanks at the end belong to no word: moves step over them to the word before, or stay.
        {"ab  ", 2, 0, 2}, {"ab  ", 3, 0, 3}, {"ab  ", 4, 0, 4},
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto entry = make({c.text, 16, false, 0});
        EXPECT_EQ(entry->previousWordStart(c.from), c.previousStart) << '"' << c.text << "\" from " << c.from;
        EXPECT_EQ(entry->nextWordEnd(c.from), c.nextEnd) << '"' << c.text << "\" from " << c.from;
    }
    EXPECT_EQ(make({lines, 16, false, 0})->previousWordStart(-3), 0);
}

TEST_F(TextEntryTest, PointerHitsTheNearestBoundaryAndTiesGoLeft)
{
    auto entry = make({"ab cd\nef", 16, false, 0});
    const Point o = entry->textOrigin();
    const Point left = entry->caretPoint(3);
    const Point right = entry->caretPoint(4);
    const int32_t y = o.y + left.y + 1;
    ASSERT_GT(right.x - left.x, 2);
    EXPECT_EQ(entry->caretIndexAt(o.x + left.x, y), 3);
    EXPECT_EQ(entry->caretIndexAt(o.x + left.x + 1, y), 3);
    EXPECT_EQ(entry->caretIndexAt(o.x + right.x - 1, y), 4);
    EXPECT_EQ(entry->caretIndexAt(o.x + right.x, y), 4);
    if ((right.x - left.x) % 2 == 0) {
        EXPECT_EQ(entry->caretIndexAt(o.x + (left.x + right.x) / 2, y), 3) << "equal distances give the left";
    }
    // Far right of the first line is its end; below the last line goes to the last line.
    EXPECT_EQ(entry->caretIndexAt(o.x + 10000, y), 5);
    EXPECT_EQ(entry->caretIndexAt(o.x + 10000, o.y + 10000), 8);
}

TEST_F(TextEntryTest, RepeatedPressesSelectWordLineEverythingThenNothing)
{
    HostWindow window(nullptr);
    struct Case {
        const char* text;
        std::vector<std::string> states;
    };
    const Case cases[] = {
        {"ab cd\nef", {"|4", "|5 [3-5]", "|5 [0-5]", "|8 [0-8]", "|4"}},
        // The word is the whole line: the third press already selects everything.
        {"abcd\nef", {"|2", "|4 [0-4]", "|7 [0-7]", "|2"}},
    };
    for (const Case& c : cases) {
        auto entry = make({c.text, 16, false, 0});
        ASSERT_TRUE(window.input().requestCapture(entry.get()));
        BoxContainer root(1);
        root.addChild(entry.get());
        root.setForcedShown(true);
        root.resize(Size {600, 200}, false);
        const int32_t target = std::string(c.text) == "ab cd\nef" ? 4 : 2;
        for (const std::string& expected : c.states) {
            const Point at = entry->caretPoint(target);
            const Point o = entry->textOrigin();
            InputState::process().pointerPosition = Point {o.x + at.x, o.y + at.y + 1};
            EXPECT_TRUE(entry->onLeftPress(&window)) << c.text;
            entry->onLeftRelease();
            const std::string s = state(*entry);
            EXPECT_EQ(s.substr(s.find('|')), expected) << c.text;
        }
        window.input().requestCapture(nullptr);
        root.removeChild(entry.get());
    }
}

TEST_F(TextEntryTest, KeypadFollowsTheEditingEntryAndTypesLikeTheKeyboard)
{
    NumericKeypad keypad(context_);
    EXPECT_TRUE(keypad.forcedHidden()) << "hidden without a target";
    EXPECT_EQ(keypad.keys().size(), 15u);
    keypad.typeKey('0');
    EXPECT_EQ(keypad.focusedEdit(), nullptr) << "a key without a target changes no entry";

    TextEntryField entry(context_, false, false);
    entry.setMaxLength(8, 8);
    entry.setKeypad(&keypad);
    entry.setText("12");
    entry.saveText();
    ASSERT_TRUE(entry.beginEdit(nullptr));
    EXPECT_EQ(keypad.focusedEdit(), &entry);
    EXPECT_FALSE(keypad.forcedHidden());
    entry.setSelection(0, 0);
    keypad.typeKey('0');
    keypad.typeKey('.');
    EXPECT_EQ(state(entry), "120.|4");
    keypad.backspaceKey();
    EXPECT_EQ(state(entry), "120|3");
    keypad.confirmKey();
    EXPECT_FALSE(entry.editModeActive());
    EXPECT_EQ(entry.text(), "120") << "confirm applies the text";
    EXPECT_EQ(keypad.focusedEdit(), nullptr);
    EXPECT_TRUE(keypad.forcedHidden());

    ASSERT_TRUE(entry.beginEdit(nullptr));
    entry.setSelection(0, 0);
    keypad.typeKey('5');
    keypad.cancelKey();
    EXPECT_EQ(entry.text(), "120") << "cancel leaves the entry as it was";
    EXPECT_TRUE(keypad.forcedHidden());

    keypad.setFocusedEdit(&entry);
    keypad.setFocusedEdit(&entry);
    EXPECT_FALSE(keypad.forcedHidden()) << "the same target changes nothing";
    keypad.setFocusedEdit(nullptr);
    EXPECT_TRUE(keypad.forcedHidden());
}

TEST_F(TextEntryTest, EveryKeypadKeyRunsOneOfTheKeypadsFourActions)
{
    NumericKeypad keypad(context_);
    const auto& keys = keypad.keys();
    ASSERT_EQ(keys.size(), 15u);
    EXPECT_EQ(keypad.cancelButton(), keys[12].get());
    EXPECT_EQ(keypad.confirmButton(), keys[14].get());
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(keys[i]->action(), &keypad.typeAction()) << "key " << i;
    EXPECT_EQ(keys[12]->action(), &keypad.cancelAction());
    EXPECT_EQ(keys[13]->action(), &keypad.backspaceAction());
    EXPECT_EQ(keys[14]->action(), &keypad.confirmAction());

    // The typing action takes the character from the key it is given.
    TextEntryField entry(context_, false, false);
    entry.setMaxLength(8, 8);
    entry.setKeypad(&keypad);
    entry.setText("");
    entry.saveText();
    ASSERT_TRUE(entry.beginEdit(nullptr));
    for (size_t i : {10u, 11u, 6u})
        (*keys[i]->action())(*keys[i]);
    EXPECT_EQ(state(entry), "0.1|3");
    (*keys[14]->action())(*keys[14]);
    EXPECT_EQ(entry.text(), "0.1");
    EXPECT_TRUE(keypad.forcedHidden());
}

TEST_F(TextEntryTest, TheEmbeddingValueControlIsToldOnEscapeAndEnterButNotByApplyAndLeave)
{
    struct CountingEditField : EditField {
        int left = 0;
        void leaveEditMode() override { ++left; }
    } owner;
    auto entry = make({"abc", 8, false, -1, false});
    EXPECT_EQ(entry->ownerEditField(), nullptr);
    entry->setOwnerEditField(&owner);
    EXPECT_TRUE(entry->leaveEditMode());
    EXPECT_EQ(owner.left, 1);
    EXPECT_FALSE(entry->leaveEditMode()) << "outside edit mode nothing is left, nobody is told";
    EXPECT_EQ(owner.left, 1);
    ASSERT_TRUE(entry->beginEdit(nullptr));
    EXPECT_TRUE(entry->onEnterKey(nullptr));
    EXPECT_EQ(owner.left, 2);
    ASSERT_TRUE(entry->beginEdit(nullptr));
    entry->applyAndLeaveEditMode();
    EXPECT_EQ(owner.left, 2);
    EXPECT_FALSE(entry->editModeActive());
}

TEST_F(TextEntryTest, AnEntryHasHelperContentOnlyWithItsKeypadPlaced)
{
    NumericKeypad keypad(context_);
    BoxContainer holder(0);
    TextEntryField entry(context_, false, false);
    EXPECT_FALSE(entry.hasHelperContent()) << "no keypad";
    entry.setKeypad(&keypad);
    EXPECT_FALSE(entry.hasHelperContent()) << "a keypad outside the widget tree";
    holder.addChild(&keypad);
    EXPECT_TRUE(entry.hasHelperContent());
    holder.removeChild(&keypad);
    EXPECT_FALSE(entry.hasHelperContent());
}

namespace {

// A root that counts as shown, as the screen does.
class ShownEntryRoot : public BoxContainer {
public:
    ShownEntryRoot() : BoxContainer(1) { effectivelyHidden_ = false; }
    bool isEffectivelyHidden() const override { return hidden_; }
};

} // namespace

// The region's gap is the caret's width and the margin kept right of it: when the gap changes,
// an entry scrolled to its caret scrolls again by the new width.
TEST_F(TextEntryTest, AChangeOfTheRegionsGapScrollsTheCaretAgain)
{
    LayoutRegion region;
    region.setLayoutParam(2);
    ShownEntryRoot root;
    auto entry = make({"abcdefghijklmnop", 32, false, 0, false});
    entry->attachToRegion(&region);
    root.addChild(entry.get());
    root.setForcedShown(true);
    root.resize(Size {entry->caretPoint(8).x, 40}, false);
    entry->setCaret(16);
    const Point before = entry->scrollPosition();
    ASSERT_LT(before.x, 0) << "the caret at the end of a long text scrolls it";
    ASSERT_EQ(entry->caretRect().width(), 2);

    region.setLayoutParam(6);
    EXPECT_EQ(entry->scrollPosition().x, before.x - 4);
    EXPECT_EQ(entry->caretRect().width(), 6);
    root.removeAllChildren();
}

// Taking the last range away outside edit mode (the menu's paste placed it without beginning
// edit mode) only redraws the entry; it does not lay it out again.
TEST_F(TextEntryTest, RemovingTheLastRangeOutsideEditModeLaysNothingOutAgain)
{
    ShownEntryRoot root;
    TextEntryField entry(context_, false, true);
    entry.setMaxLength(8, 8);
    entry.setText("abc");
    entry.saveText();
    root.addChild(&entry);
    root.setForcedShown(true);
    EXPECT_FALSE(entry.pasteReplacingAll(nullptr));
    ASSERT_TRUE(entry.hasSelection());
    ASSERT_FALSE(entry.editModeActive());
    root.resize(Size {200, 40}, false);
    root.resize(Size {200, 40}, false);
    EXPECT_TRUE(run(entry, "Left"));
    EXPECT_EQ(state(entry), "abc|0");
    EXPECT_EQ(root.layoutLevel(), 0);
    EXPECT_EQ(entry.layoutLevel(), 0);
    root.removeAllChildren();
}

// An owner that replaces the entry's own operations is reached wherever the entry draws the
// caret, keeps it in view or asks whether it edits.
TEST_F(TextEntryTest, AnOwnersCaretDrawingScrollingAndEditModeAnswerAreTheOnesUsed)
{
    struct OwnEntry : TextEntryField {
        using TextEntryField::TextEntryField;
        void drawCaret(ImageSurface& surface) override
        {
            (void)surface;
            ++carets;
        }
        void scrollToCaret() override
        {
            ++scrolls;
            TextEntryField::scrollToCaret();
        }
        bool isEditModeActive() const override { return true; }
        int carets = 0;
        int scrolls = 0;
    };
    OwnEntry entry(context_, false, true);
    ASSERT_FALSE(entry.editModeActive());
    EXPECT_TRUE(entry.isEditing()) << "the label's edit test goes through the entry's own";
    entry.onRegionChanged();
    EXPECT_EQ(entry.scrolls, 1);
    ImageSurface surface;
    entry.drawOverlay(surface);
    EXPECT_EQ(entry.carets, 1);
}
