// The text-entry controls: what typing and pasting into each kind stores (a number entry passes
// every character on, and its item reads the first run of digits), the item's reason for a text
// it refuses, pastes cut by the item to its limit on whole characters, masked texts, and a
// control that is not editable.

#include "ControlFixture.h"

#include "gui/controls/ColourHexEntry.h"
#include "gui/controls/DecItemBinding.h"
#include "gui/controls/HexItemBinding.h"
#include "gui/controls/StringItemBinding.h"
#include "gui/controls/TextItemBinding.h"
#include "gui/controls/TextEntryControl.h"
#include "gui/host/Utf8.h"
#include "params/DecItem.h"
#include "params/FloatItem.h"
#include "params/HexItem.h"
#include "params/Int64Item.h"
#include "params/StringItem.h"
#include "params/TextItem.h"
#include "params/Utf8Cut.h"
#include "params/WidgetKind.h"
#include "tests/params/FakeWidget.h"

#include <cstring>
#include <functional>
#include <typeinfo>

namespace {

class TextEntryTest : public ControlFixture {
protected:
    // The items as the settings tree completes them (their text metrics measured, every slot
    // opened by the first refresh).
    std::unique_ptr<HexItem> hex(long long initial)
    {
        auto item = std::make_unique<HexItem>(&host_, data_.get(), 8047, 4, initial, SettingsKey("Pi"),
                                              LabelPair("Rurez"), LabelPair("PI"), ItemLabels("PI code|%X"));
        item->labelsChanged();
        openInEverySlot(*item);
        return item;
    }
    std::unique_ptr<DecItem> dec(int32_t initial, int32_t digits = 4)
    {
        auto item = std::make_unique<DecItem>(&host_, data_.get(), 8092, digits, initial, SettingsKey("Port"),
                                              LabelPair("Rurez"), LabelPair("Port"), ItemLabels("Port|%d"));
        item->labelsChanged();
        openInEverySlot(*item);
        return item;
    }
    std::unique_ptr<StringItem> text(int32_t maxLength, const char* initial)
    {
        return opened(std::make_unique<StringItem>(&host_, data_.get(), 8527, maxLength, initial, SettingsKey("Rt"),
                                                   LabelPair("Rurez"), LabelPair("RT"), ItemLabels("RadioText|%s")));
    }

    // Begins editing, replaces the whole text by typing, and applies with Enter.
    static void typeAndApply(ValueEntryField& entry, const std::string& typed)
    {
        entry.beginEdit(nullptr);
        entry.selectAll();
        entry.backspace();
        for (int32_t c : utf8ToCodePoints(typed)) {
            InputState::process().typedCharacter = c;
            entry.insertTypedChar();
        }
        entry.onEnterKey(nullptr);
    }
};

// A binding of one entry's kind over any item.
template <class Binding>
std::unique_ptr<ItemBinding> bindAs(SettingsItem* item, BoundWidget* widget)
{
    return std::make_unique<Binding>(item, widget);
}

} // namespace

TEST_F(TextEntryTest, WhatTypingStoresOrWhyTheItemRefusesIt)
{
    struct Case {
        const char* what;
        std::string typed;
        std::string stored;
        std::string refusal;
    };
    auto ctx = context();
    auto checkAll = [&](SettingsItem& item, TextEntryControl& control, std::function<std::string()> value,
                        const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            typeAndApply(control.entry(), c.typed);
            control.update();
            EXPECT_EQ(value(), c.stored) << c.what;
            EXPECT_EQ(control.entry().textInterface()->textRefusal(c.typed.c_str()), c.refusal) << c.what;
            EXPECT_FALSE(control.entry().editModeActive()) << c.what;
        }
        (void)item;
    };

    auto pi = hex(0xFFFF);
    HexEntry hexEntry(ctx, pi.get(), true, true, nullptr);
    checkAll(*pi, hexEntry, [&] { return std::string(pi->valueText(0)); },
             {
                 {"hexadecimal digits", "1a2B", "1A2B", ""},
                 {"other characters before the digits are passed over", "x1A", "1A", ""},
                 {"the first run of digits counts: 0x1A is the 0", "0x1A", "0", ""},
                 {"a letter that is no digit ends the run", "7g8", "7", ""},
                 {"an empty text", "", "7", "Type a hexadecimal number."},
                 {"no digit at all", "xyz", "7", "\"xyz\" holds no hexadecimal digit (0-9, A-F)."},
             });

    // Room for ten characters, so that the whole text reaches the item.
    auto count = dec(4001, 10);
    DecEntry decEntry(ctx, count.get(), true, true, nullptr);
    checkAll(*count, decEntry, [&] { return std::string(count->valueText(0)); },
             {
                 {"decimal digits", "8000", "8000", ""},
                 {"the first run of digits counts", "abc12def34", "12", ""},
                 {"letters only", "abc", "12", "\"abc\" holds no digit."},
             });

    auto radioText = text(64, "");
    StringEntry stringEntry(ctx, radioText.get(), true, true, nullptr);
    checkAll(*radioText, stringEntry, [&] { return radioText->text(); },
             {
                 {"a RadioText", "Hello Rurez", "Hello Rurez", ""},
                 {"any character", "Zürich 100%", "Zürich 100%", ""},
             });

    // A host name is refused when too long, as a number out of range is, never cut to another name.
    StringItem host(&host_, data_.get(), 8091, 16, "127.0.0.1", SettingsKey("Serv"), LabelPair("Rurez"),
                    LabelPair("IP address"), ItemLabels("Target server IP/name|%s"));
    host.setRefusesLongerTexts(true);
    openInEverySlot(host);
    StringEntry hostEntry(ctx, &host, true, true, nullptr);
    checkAll(host, hostEntry, [&] { return host.text(); },
             {
                 {"a name that fits", "rds.example.org", "rds.example.org", ""},
                 {"a longer name", "encoder.example.org", "rds.example.org",
                  "Target server IP/name takes at most 16 characters."},
             });

    TextItem title(&host_, data_.get(), 12262, TYPE_DISPLAYTEXT, 32, "Studio", ItemLabels("Title bar info|%s"));
    title.labelsChanged();
    openInEverySlot(title);
    // A read-out text takes typing only while its item's control is on (off as it is built).
    DisplayTextEntry titleEntry(ctx, &title, true, true, nullptr);
    checkAll(title, titleEntry, [&] { return title.current(); }, {{"a read-out text", "Studio B", "Studio", ""}});
    title.setHighlighted(true);
    titleEntry.setEnabled(title.isHighlightedInSlot(0));
    checkAll(title, titleEntry, [&] { return title.current(); }, {{"an editable one", "Studio B", "Studio B", ""}});
}

// The entry hands what was typed to its item as the text the item's text store makes of the code
// points, in the buffer of display slot 0.
TEST_F(TextEntryTest, TheTypedTextReachesTheItemThroughItsTextStore)
{
    auto radioText = text(64, "");
    StringEntry control(context(), radioText.get(), true, true, nullptr);
    std::strcpy(data_->slot(0), "earlier text");
    typeAndApply(control.entry(), "Z\u00fcrich \u20ac");
    EXPECT_STREQ(data_->slot(0), "Z\u00fcrich \u20ac");
    EXPECT_EQ(radioText->text(), "Z\u00fcrich \u20ac");
}

// Applying hands the item's text store's result to the item's text side with flag 0, whatever
// the item will make of it: a text the item refuses, or a free text longer than the item keeps.
TEST_F(TextEntryTest, ApplyingHandsTheWholeTypedTextToTheItem)
{
    class RecordingText : public StringItem {
    public:
        using StringItem::StringItem;
        bool setFromText(const char* text, int32_t flag) override
        {
            received.emplace_back(text, flag);
            return StringItem::setFromText(text, flag);
        }
        std::string textRefusal(const char* text) override
        {
            return refuses ? "refused" : StringItem::textRefusal(text);
        }
        bool refuses = false;
        std::vector<std::pair<std::string, int32_t>> received;
    };
    const struct {
        const char* what;
        int32_t maxLength;
        bool refuses;
        const char* typed;
    } cases[] = {
        {"a text the item refuses", 32, true, "abc"},
        {"a free text longer than the item keeps", 4, false, "abcdefgh"},
    };
    for (const auto& c : cases) {
        RecordingText item(&host_, data_.get(), 8527, c.maxLength, "", SettingsKey("Rt"), LabelPair("Rurez"),
                           LabelPair("RT"), ItemLabels("RadioText|%s"));
        item.refuses = c.refuses;
        ValueEntryField entry(context(), &item, true);
        entry.beginEdit(nullptr);
        entry.setCodePoints(utf8ToCodePoints(c.typed));
        entry.onEnterKey(nullptr);
        const std::vector<std::pair<std::string, int32_t>> expected {{c.typed, 0}};
        EXPECT_EQ(item.received, expected) << c.what;
    }
}

TEST_F(TextEntryTest, PasteIsCutToTheItemsLimitOnWholeCharacters)
{
    const struct {
        const char* text;
        size_t bytes;
        const char* kept;
    } cuts[] = {
        {"abc", 5, "abc"}, {"a\xC3\xA9", 2, "a"}, {"a\xC3\xA9", 3, "a\xC3\xA9"}, {"\xE2\x82\xAC" "x", 2, ""},
        {"\xF0\x9F\x8E\xB5!", 4, "\xF0\x9F\x8E\xB5"},
    };
    for (const auto& c : cuts)
        EXPECT_EQ(firstWholeCharacters(c.text, c.bytes), c.kept) << c.text << " in " << c.bytes;

    // Eight bytes of room: five two-byte characters pasted keep the four that fit whole.
    auto radioText = text(8, "");
    StringEntry entry(context(), radioText.get(), true, true, nullptr);
    entry.entry().beginEdit(nullptr);
    EXPECT_TRUE(entry.entry().pasteFrom("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"));
    entry.entry().onEnterKey(nullptr);
    EXPECT_EQ(radioText->text(), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");

    // A paste into a number entry is taken whole; the item reads its first run of digits.
    auto pi = hex(0xFFFF);
    HexEntry hexEntry(context(), pi.get(), true, true, nullptr);
    auto count = dec(4001, 10);
    DecEntry decEntry(context(), count.get(), true, true, nullptr);
    const struct {
        TextEntryControl* control;
        const char* pasted;
        std::function<long long()> stored;
        long long expected;
    } pastes[] = {
        {&hexEntry, "0x1A", [&] { return pi->current(); }, 0},
        {&hexEntry, "x1A", [&] { return pi->current(); }, 0x1A},
        {&decEntry, "abc12def34", [&] { return count->current(); }, 12},
    };
    for (const auto& p : pastes) {
        ValueEntryField& field = p.control->entry();
        field.beginEdit(nullptr);
        field.selectAll();
        EXPECT_TRUE(field.pasteFrom(p.pasted)) << p.pasted;
        EXPECT_EQ(field.text(), p.pasted);
        field.onEnterKey(nullptr);
        EXPECT_EQ(p.stored(), p.expected) << p.pasted;
    }
}

// An edit begins from the item's edit text, not from the text the field shows: a hexadecimal
// value in lower case, a number with every one of its digits, a level in the decibels the item
// reads back. Applying that text untouched keeps the value.
TEST_F(TextEntryTest, AnEditBeginsFromTheItemsEditTextAndApplyingItKeepsTheValue)
{
    auto code = hex(0xABC);
    auto wide = std::make_unique<HexItem>(&host_, data_.get(), 8048, 16, -1, SettingsKey("Id"), LabelPair("Rurez"),
                                          LabelPair("Id"), ItemLabels("Station id|%X"));
    auto count = dec(0, 12);
    count->setValue(123456789012LL);
    auto offset = std::make_unique<Int64Item>(&host_, data_.get(), 3001, TYPE_INT, -2000000000LL, 2000000000LL,
                                              2000000000LL, -1234567890LL, SettingsKey("Key"), LabelPair("Rurez"),
                                              LabelPair("Delay"), ItemLabels("Delay|%d samples"));
    offset->setDisplayOffset(-1);
    auto level = std::make_unique<FloatItem>(&host_, data_.get(), 3002, 0.0630957f, 1.0f, 100.0f, 0.2511886f, 1,
                                             1.0f, 1.0f, 100.0f, SettingsKey("Key"), LabelPair("Rurez"),
                                             LabelPair("Level"), ItemLabels("Level|%+.1f dB (%.0f%%)"));
    const struct {
        const char* what;
        ItemTextInterface* text;
        std::function<double()> value;
        const char* shown;
        const char* edited;
        double tolerance;  // the decibel text reads back to the level within float rounding
    } cases[] = {
        {"hexadecimal", code.get(), [&] { return static_cast<double>(code->current()); }, "ABC", "abc", 0.0},
        {"sixteen hexadecimal digits", wide.get(), [&] { return static_cast<double>(wide->current()); },
         "FFFFFFFFFFFFFFFF", "ffffffffffffffff", 0.0},
        {"twelve decimal digits", count.get(), [&] { return static_cast<double>(count->current()); }, "123456789012",
         "123456789012", 0.0},
        {"a signed number and its display offset", offset.get(),
         [&] { return static_cast<double>(offset->current()); }, "-1234567891", "-1234567891", 0.0},
        {"decibels", level.get(), [&] { return static_cast<double>(level->current()); }, "-12.0", "-12.0", 1e-6},
    };
    for (const auto& c : cases) {
        ValueEntryField entry(context(), c.text, true);
        entry.update();
        EXPECT_EQ(entry.text(), c.shown) << c.what;
        const double before = c.value();
        entry.beginEdit(nullptr);
        EXPECT_EQ(entry.text(), c.edited) << c.what;
        entry.onEnterKey(nullptr);
        EXPECT_NEAR(c.value(), before, c.tolerance) << c.what << ": applying the edit text unchanged moved the value";
        EXPECT_EQ(entry.text(), c.shown) << c.what;
    }
}

// When an edit ends the field shows the item's value as the item now reads it: a value changed
// elsewhere while the edit was open (a preset, the other view) after Escape, the value as the
// item took the typed text after Enter.
TEST_F(TextEntryTest, AnEndedEditShowsTheItemsValueAsItIsNow)
{
    const struct {
        const char* what;
        bool escape;
        const char* shown;
    } cases[] = {
        {"a value changed elsewhere, then Escape", true, "123"},
        {"a typed value, then Enter", false, "1F"},
    };
    for (const auto& c : cases) {
        auto code = hex(0xABC);
        ValueEntryField entry(context(), code.get(), true);
        entry.update();
        ASSERT_EQ(entry.text(), "ABC") << c.what;
        if (c.escape) {
            entry.beginEdit(nullptr);
            code->setValue(0x123);
            entry.update();
            entry.leaveEditMode();
        } else {
            typeAndApply(entry, "1f");
        }
        EXPECT_FALSE(entry.editModeActive()) << c.what;
        EXPECT_EQ(entry.text(), c.shown) << c.what;
    }
}

TEST_F(TextEntryTest, MaskedTextIsEditedFromEmptyAndNeverCopied)
{
    auto secret = text(32, "hunter2");
    secret->setMasked(true);
    StringEntry entry(context(), secret.get(), true, true, nullptr);
    entry.entry().beginEdit(nullptr);
    EXPECT_EQ(entry.entry().text(), "");
    for (int32_t c : {'x', 'y'}) {
        InputState::process().typedCharacter = c;
        entry.entry().insertTypedChar();
    }
    entry.entry().selectAll();
    EXPECT_FALSE(entry.entry().copySelection());
    EXPECT_FALSE(entry.entry().cutSelection());
    entry.entry().onEnterKey(nullptr);
    EXPECT_EQ(secret->text(), "xy");
}

// While an edit is open the item's text side holds the field's edit state, whose position is
// the caret's; it holds it still when the typed text is applied (typing is under way then), and
// lets go of it when the edit ends, applied or left.
TEST_F(TextEntryTest, TheItemHoldsTheEditStateWhileTheEditIsOpen)
{
    class WatchedText : public StringItem {
    public:
        using StringItem::StringItem;
        void setEditState(const EditState* state) override { state_ = state; }
        bool setFromText(const char* text, int32_t flag) override
        {
            positionAtApply = state_ != nullptr ? state_->position : -1;
            return StringItem::setFromText(text, flag);
        }
        int32_t position() const { return state_ != nullptr ? state_->position : -1; }
        const EditState* state_ = nullptr;
        int32_t positionAtApply = -2;
    };
    for (const bool escape : {false, true}) {
        WatchedText item(&host_, data_.get(), 8527, 32, "ab", SettingsKey("Rt"), LabelPair("Rurez"), LabelPair("RT"),
                         ItemLabels("RadioText|%s"));
        ValueEntryField entry(context(), &item, true);
        EXPECT_EQ(item.state_, nullptr);
        entry.beginEdit(nullptr);
        ASSERT_NE(item.state_, nullptr) << escape;
        EXPECT_EQ(item.position(), 2) << "the caret stands after the text";
        for (int32_t c : {'x', 'y', 'z'}) {
            InputState::process().typedCharacter = c;
            entry.insertTypedChar();
        }
        EXPECT_EQ(item.position(), 3) << "typing over the selected text";
        if (escape) {
            entry.leaveEditMode();
            EXPECT_EQ(item.positionAtApply, -2) << "leaving the edit applied the text";
        } else {
            entry.onEnterKey(nullptr);
            EXPECT_EQ(item.positionAtApply, 3) << "the text was applied without the edit's state";
        }
        EXPECT_EQ(item.state_, nullptr) << escape << ": the item kept the state of an edit that ended";
    }
}

TEST_F(TextEntryTest, ControlFollowsItsItemsEditabilityAndEnabledStates)
{
    auto pi = hex(0x1234);
    auto check = text(8, "");
    HexEntry entry(context(), pi.get(), true, true, check.get());
    ASSERT_NE(entry.label(), nullptr);
    EXPECT_EQ(entry.label()->text(), "PI code");

    entry.setEnabled(false);
    EXPECT_TRUE(entry.hasState(16));
    typeAndApply(entry.entry(), "ABCD");
    EXPECT_EQ(pi->current(), 0x1234) << "a control that is not editable takes no typing";
    entry.setEnabled(true);

    check->setEnabled(false);
    entry.childrenChanged();
    EXPECT_TRUE(entry.label()->hasState(2)) << "the label follows the second item";
    EXPECT_FALSE(entry.hasState(2));
    pi->setEnabled(false);
    entry.childrenChanged();
    EXPECT_TRUE(entry.hasState(2));
    EXPECT_TRUE(entry.entry().hasState(2));

    // The resets of the value context menu.
    pi->setValue(0x4321);
    EXPECT_TRUE(entry.entry().resetToFactory());
    EXPECT_EQ(pi->current(), 0x1234);

    HexEntry bare(context(), pi.get(), true, false, nullptr);
    EXPECT_EQ(bare.label(), nullptr);
}

// Each entry binds its item through the binding of its kinds, which answers with the item and
// with the whole item only for those kinds: a binding made over another kind's item answers null.
TEST_F(TextEntryTest, EachEntrysBindingAnswersWithTheWholeItemOnlyForItsKinds)
{
    auto pi = hex(0x1234);
    auto port = dec(4001);
    auto radioText = text(64, "");
    TextItem title(&host_, data_.get(), 12262, TYPE_DISPLAYTEXT, 32, "Studio", ItemLabels("Title bar info|%s"));
    title.labelsChanged();
    SettingsItem* const items[] = {&title, radioText.get(), pi.get(), port.get()};
    const auto ctx = context();
    HexEntry hexEntry(ctx, pi.get(), true, true, nullptr);
    DecEntry decEntry(ctx, port.get(), true, true, nullptr);
    StringEntry stringEntry(ctx, radioText.get(), true, true, nullptr);
    DisplayTextEntry titleEntry(ctx, &title, true, true, nullptr);
    EXPECT_EQ(hexEntry.binding().valueItem(), static_cast<Int64Item*>(pi.get()));
    EXPECT_EQ(decEntry.binding().valueItem(), static_cast<Int64Item*>(port.get()));
    EXPECT_EQ(stringEntry.binding().valueItem(), radioText.get());
    EXPECT_EQ(titleEntry.binding().valueItem(), &title);

    struct Case {
        const char* what;
        TextEntryControl* control;
        std::unique_ptr<ItemBinding> (*make)(SettingsItem*, BoundWidget*);
        int accepted; // index into items
    };
    FakeWidget w;
    const Case cases[] = {
        {"read-out text", &titleEntry, &bindAs<TextItemBinding>, 0},
        {"free text", &stringEntry, &bindAs<StringItemBinding>, 1},
        {"hexadecimal", &hexEntry, &bindAs<HexItemBinding>, 2},
        {"decimal", &decEntry, &bindAs<DecItemBinding>, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<ItemBinding> own = c.make(items[c.accepted], &w);
        const ItemBinding& entryBinding = c.control->binding();
        const ItemBinding& ownBinding = *own;
        EXPECT_EQ(typeid(entryBinding), typeid(ownBinding)) << "the entry binds through the binding of its kinds";
        for (int i = 0; i < 4; ++i) {
            const std::unique_ptr<ItemBinding> b = c.make(items[i], &w);
            SettingsItem* const expected = i == c.accepted ? items[i] : nullptr;
            EXPECT_EQ(b->item(), expected) << i;
            EXPECT_EQ(b->valueItem(), expected) << i;
        }
    }
}

// The label is the item's short label: its label up to the first '|', whatever the item makes
// of its label text for the screen.
TEST_F(TextEntryTest, TheLabelIsTheItemsShortLabel)
{
    class CountedText : public StringItem {
    public:
        using StringItem::StringItem;
        char* labelText(int, int n) override
        {
            static char shown[] = "RadioText (12 characters)|%s";
            return n == 0 ? shown : nullptr;
        }
    } radioText(&host_, data_.get(), 8527, 64, "", SettingsKey("Rt"), LabelPair("Rurez"), LabelPair("RT"),
                ItemLabels("RadioText|%s"));
    StringEntry entry(context(), &radioText, true, true, nullptr);
    ASSERT_NE(entry.label(), nullptr);
    EXPECT_EQ(entry.label()->text(), "RadioText");
}

TEST_F(TextEntryTest, AValueOfAnyLengthKeepsTheFieldItsWidth)
{
    // The last transmit result shows each datagram's text; a RadioText is typed at any length.
    // Neither widens the control, which would re-flow the page around it.
    auto result = text(255, "");
    StringEntry control(context(), result.get(), true, true, nullptr);
    control.update();
    Widget::propagateLayoutChange(&control.entry());
    const int32_t field = control.entry().measuredPreferred().width;
    const int32_t row = control.measuredPreferred().width;
    ASSERT_GT(field, 0);
    const char* values[] = {
        "Hi",
        "Zorvik Rurez sends a long RadioText to every listener of the station today",
        "Successfully sent string 1:\nPI=FFFF\nZORVIKRT=Zorvik Rurez sends a long RadioText to every listener",
        "",
    };
    for (const char* value : values) {
        ASSERT_TRUE(result->setFromText(value, 0)) << value;
        control.update();
        EXPECT_EQ(control.entry().text(), value);
        EXPECT_EQ(control.entry().measuredPreferred().width, field) << value;
        EXPECT_EQ(control.measuredPreferred().width, row) << value;
    }
}

// The field asks its item whether the text has several lines: then Shift+Enter types a line feed
// and the edit goes on; otherwise Shift+Enter applies like Enter.
TEST_F(TextEntryTest, ShiftEnterTypesALineFeedOnlyInAManyLinedItem)
{
    class LinedText : public StringItem {
    public:
        using StringItem::StringItem;
        bool isMultiLine() override { return true; }
    };
    for (const bool lined : {false, true}) {
        std::unique_ptr<StringItem> item = lined
            ? std::make_unique<LinedText>(&host_, data_.get(), 8527, 64, "ab", SettingsKey("Rt"), LabelPair("Rurez"),
                                          LabelPair("RT"), ItemLabels("RadioText|%s"))
            : text(64, "ab");
        ValueEntryField entry(context(), item.get(), true);
        entry.update();
        EXPECT_EQ(entry.mode(), lined ? LABEL_WRAPPED : LABEL_CLIPPED) << lined;
        entry.beginEdit(nullptr);
        InputState::process().shiftHeld = true;
        entry.onEnterKey(nullptr);
        InputState::process().shiftHeld = false;
        EXPECT_EQ(entry.editModeActive(), lined) << lined;
        if (lined) {
            EXPECT_EQ(entry.text(), "\n") << "the selected text is typed over by the line feed";
            entry.onEnterKey(nullptr);
        }
        EXPECT_EQ(item->text(), lined ? "\n" : "ab") << lined;
    }
}

// The field reserves the glyphs its label needs for the item's first limit and its text, not
// for the most characters an entry takes: a text item that refuses longer texts takes a typed
// text of any length (to refuse it) without reserving room for one.
TEST_F(TextEntryTest, TheFieldReservesForTheFirstLimitNotForTheLongestEntry)
{
    auto name = text(10, "");
    name->setRefusesLongerTexts(true);
    ASSERT_GT(name->entryLimit(), 1000);
    StringEntry control(context(), name.get(), true, true, nullptr);
    control.update();
    EXPECT_EQ(control.entry().maxLength(), name->entryLimit()) << "the entry takes as many as the item says";
    EXPECT_EQ(control.entry().reservedGlyphs(), 10);
}

// The entry takes as many characters as the item's second limit says, whatever the first.
TEST_F(TextEntryTest, TheEntryTakesTheSecondLimit)
{
    class Limited : public StringItem {
    public:
        using StringItem::StringItem;
        int32_t entryLimit() override { return second; }
        int32_t second = 0;
    };
    Limited item(&host_, data_.get(), 8527, 8, "ab", SettingsKey("Rt"), LabelPair("Rurez"), LabelPair("RT"),
                 ItemLabels("RadioText|%s"));
    ValueEntryField entry(context(), &item, true);
    for (const int32_t second : {20, 3, 0}) {
        item.second = second;
        entry.update();
        EXPECT_EQ(entry.maxLength(), second);
    }
}

// A colour setting's swatch joins the theme's style for its colour (title bar, light accent,
// main accent, background, block: styles 6 to 10); a colour the theme has none for gets a swatch
// without style and region.
TEST_F(TextEntryTest, AColourSwatchJoinsTheThemesStyleForItsColour)
{
    uint32_t colour = 0;
    const struct {
        int32_t id;
        WidgetStyle* style;
    } cases[] = {
        {8583, &theme_.style(6)}, {8585, &theme_.style(8)}, {8587, &theme_.style(10)}, {8047, nullptr},
    };
    for (const auto& c : cases) {
        HexItem item(&host_, data_.get(), c.id, 6, 0x123456, SettingsKey("Col"), LabelPair("Skin"), LabelPair("Col"),
                     ItemLabels("Colour|%06X"), &colour);
        item.labelsChanged();
        ColourHexEntry entry(context(), &item);
        EXPECT_EQ(entry.swatch().style(), c.style) << c.id;
        EXPECT_EQ(entry.swatch().region(), c.style != nullptr ? &regions_.region(RegionId::framedCell) : nullptr)
            << c.id;
    }
}
