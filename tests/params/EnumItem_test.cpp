// EnumItem and PEnumAction.

#include "params/EnumItem.h"
#include "params/ItemBinding.h"
#include "params/PEnumAction.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"
#include "tests/params/FakeWidget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class EnumItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    std::vector<OptionEntry> fourOptions{
        {0, "Zero", "zero shown"}, {1, "One", "one shown"}, {2, "Two", "two shown"}, {3, "Three", "three shown"}};

    std::unique_ptr<EnumItem> make(const std::vector<OptionEntry>& options, bool unknownAllowed, int32_t initial,
                                   int kind = TYPE_ENUM, const char* label = "Choice|%s", int32_t maximum = 10)
    {
        auto item = std::make_unique<EnumItem>(&host, data.get(), 9051, kind,
                                               options.empty() ? nullptr : options.data(), unknownAllowed,
                                               static_cast<int32_t>(options.size()), maximum, initial,
                                               SettingsKey("Key"), LabelPair("Section"), LabelPair("Name"),
                                               ItemLabels(label), false);
        openInEverySlot(*item);
        return item;
    }
    // Option marks of slots 0 to 29 all set (the rule for all slots leaves 30 alone).
    static bool allOptionMarks(EnumItem& item)
    {
        for (int s = 0; s < 30; ++s)
            if (!item.listChangedInSlot(s))
                return false;
        return true;
    }
    static void clearOptionMarks(EnumItem& item)
    {
        for (int s = 0; s < 31; ++s)
            item.takeOptionsChanged(s);
    }
};

} // namespace

TEST_F(EnumItemTest, NewItemSelectsItsInitialValue)
{
    auto item = make(fourOptions, false, 2);
    EXPECT_EQ(item->current(), 2);
    EXPECT_STREQ(item->unknownLabel(), "Two");
    EXPECT_STREQ(item->unknownText(), "two shown");
    EXPECT_FALSE(item->isUnknownActive());
    EXPECT_TRUE(allOptionMarks(*item));
    EXPECT_EQ(item->valueMarks().get(30), 0);
    EXPECT_EQ(item->listPosition(0), -1);
    EXPECT_TRUE(item->isAtDefault());
}

TEST_F(EnumItemTest, LastOptionWithTheValueIsSelected)
{
    const std::vector<OptionEntry> options{{0, "a", "A"}, {1, "b", "B"}, {1, "c", "C"}, {2, "d", "D"}};
    auto item = make(options, false, 0);
    EXPECT_TRUE(item->setValue(1));
    EXPECT_STREQ(item->unknownLabel(), "c");
    EXPECT_STREQ(item->unknownText(), "C");
    // The value already in force: false, but the texts are refreshed from the matching option.
    item->valueForText(0, "something else");
    EXPECT_FALSE(item->setValue(1));
    EXPECT_STREQ(item->unknownLabel(), "c");
    EXPECT_STREQ(item->unknownText(), "C");
}

TEST_F(EnumItemTest, UnknownValueWhereAllowed)
{
    auto item = make(fourOptions, true, 1);
    clearOptionMarks(*item);
    EXPECT_TRUE(item->setValue(7));
    EXPECT_EQ(item->current(), 7);
    EXPECT_TRUE(item->isUnknownActive());
    EXPECT_STREQ(item->unknownText(), "one shown"); // texts of the previous choice stay
    EXPECT_TRUE(allOptionMarks(*item));

    EXPECT_TRUE(item->setValue(-9999)); // stays unknown
    EXPECT_EQ(item->current(), -9999);
    EXPECT_TRUE(item->isUnknownActive());

    clearOptionMarks(*item);
    EXPECT_TRUE(item->setValue(2));
    EXPECT_FALSE(item->isUnknownActive());
    EXPECT_TRUE(allOptionMarks(*item));
}

TEST_F(EnumItemTest, ValueOutsideTheListFallsBackWhereNotAllowed)
{
    auto item = make(fourOptions, false, 1);
    item->setValue(3);
    EXPECT_TRUE(item->setValue(7));
    EXPECT_EQ(item->current(), 1); // the factory default
    EXPECT_STREQ(item->unknownLabel(), "");
    EXPECT_STREQ(item->unknownText(), "");

    auto action2 = make(fourOptions, false, 1, TYPE_ENUMACTION2);
    action2->setValue(3);
    EXPECT_FALSE(action2->setValue(7));
    EXPECT_EQ(action2->current(), 3);

    auto empty = make({}, false, 5);
    EXPECT_FALSE(empty->setValue(6));
    EXPECT_EQ(empty->current(), 5);
    EXPECT_FALSE(empty->isStoredInSlot(-1));
    EXPECT_TRUE(make({}, true, 5)->isStoredInSlot(-1));
    // A detached device list keeps the stored device as the unknown choice.
    auto detached = make({}, true, 5);
    EXPECT_TRUE(detached->setValue(6));
    EXPECT_EQ(detached->current(), 6);
    EXPECT_TRUE(detached->isUnknownActive());

    item->setOverrideEditable(false);
    EXPECT_FALSE(item->setValue(2));
}

TEST_F(EnumItemTest, LongLabelIsRememberedAsItsFirst128Characters)
{
    const std::string longLabel(200, 'L');
    const std::vector<OptionEntry> options{{0, longLabel.c_str(), longLabel.c_str()}};
    auto item = make(options, false, 0);
    EXPECT_EQ(std::string(item->unknownLabel()), longLabel.substr(0, 128));
}

TEST_F(EnumItemTest, TextsOfTheChoices)
{
    auto item = make(fourOptions, true, 1, TYPE_ENUM, "Mode|%s");
    EXPECT_STREQ(item->labelText(0, 0), "Mode|one shown");
    EXPECT_EQ(item->settingsText(0), "One");
    EXPECT_EQ(item->editText(), "one shown");
    EXPECT_STREQ(item->labelWithValue(0, 0, -9999), "Mode|one shown"); // the unknown text
    EXPECT_EQ(item->labelText(0, 1), nullptr);

    // A stored text no option has: -9999, shown as "... (not detected)", saved unchanged.
    const int32_t v = item->valueForText(0, "USB Audio");
    EXPECT_EQ(v, -9999);
    item->setValue(v);
    EXPECT_STREQ(item->labelText(0, 0), "Mode|USB Audio (not detected)");
    EXPECT_EQ(item->settingsText(0), "USB Audio");
    EXPECT_EQ(item->editText(), "---");

    // The selected option's index and text: the count and the fallback text while a value
    // outside the list is held.
    EXPECT_EQ(item->selectedIndex(), 4);
    EXPECT_EQ(item->optionSecondText(item->selectedIndex()), "USB Audio (not detected)");
    EXPECT_EQ(item->optionSecondText(-1), "USB Audio (not detected)");
    item->setValue(2);
    EXPECT_EQ(item->selectedIndex(), 2);
    EXPECT_EQ(item->optionSecondText(2), "two shown");

    const std::vector<OptionEntry> hidden{{0, "g", "Group", 1, false}};
    EXPECT_STREQ(make(hidden, false, 0, TYPE_ENUM, "M|%s")->labelText(0, 0), "M|");
    EXPECT_STREQ(make({}, true, 3, TYPE_ENUM, "E|[%s]")->labelText(0, 0), "E|[]");
}

// An option list whose count is below 0 shows "ENUM INVALID" for a value, but the unknown text
// still for the unknown value: that test comes first.
TEST_F(EnumItemTest, ANegativeOptionCountShowsTheUnknownTextForTheUnknownValue)
{
    EnumItem item(&host, data.get(), 9051, TYPE_ENUM, fourOptions.data(), true, -1, 10, 1, SettingsKey("Key"),
                  LabelPair("Section"), LabelPair("Name"), ItemLabels("Mode|%s"), false);
    EXPECT_EQ(item.valueForText(0, "USB Audio"), -9999);
    EXPECT_STREQ(item.labelWithValue(0, 0, -9999), "Mode|USB Audio (not detected)");
    EXPECT_STREQ(item.labelWithValue(0, 0, 1), "Mode|ENUM INVALID");
    EXPECT_STREQ(item.labelText(0, 0), "Mode|USB Audio (not detected)") << "the unknown choice is active";
}

TEST_F(EnumItemTest, LookupByLabel)
{
    auto item = make(fourOptions, true, 0);
    // A look-up is noted, whether it finds an option or not; a new item has made none.
    EXPECT_FALSE(item->textLookedUp());
    EXPECT_EQ(item->valueForText(0, "USB Audio"), -9999);
    EXPECT_TRUE(item->textLookedUp());
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"Two", 2}, {"Two  ", 2}, {"two", -9999}, {" Two", -9999}, {"", -9999}};
    for (const auto& c : cases)
        EXPECT_EQ(item->valueForText(0, c.text), c.value) << c.text;

    const std::string longText(200, 't');
    item->valueForText(0, longText.c_str());
    EXPECT_EQ(std::string(item->unknownLabel()), longText.substr(0, 128));
    EXPECT_EQ(std::string(item->unknownText()), longText.substr(0, 113) + " (not detected)");
}

TEST_F(EnumItemTest, SettingsTextOfAValueOutsideTheListReportsTheIndex)
{
    auto item = make(fourOptions, false, 9); // a factory default outside the list
    testing::internal::CaptureStderr();
    EXPECT_EQ(item->settingsText(0), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Enum NOSAVEPARAM_INPUT1_Device index is 4/4 while unknown is not active\n");
}

TEST_F(EnumItemTest, BarPositions)
{
    auto item = make(fourOptions, true, 2, TYPE_ENUM, "C|%s", 10);
    EXPECT_FLOAT_EQ(item->barPosition(0), 0.2f);
    const struct {
        float position;
        int32_t value;
    } cases[] = {{0.5f, 5}, {0.99f, 10}, {-0.5f, -5}, {0.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(item->valueFromBarPosition(0, c.position), c.value) << c.position;
}

TEST_F(EnumItemTest, CommandsSelectValuesFromTwoWords)
{
    auto item = make(fourOptions, true, 0);
    ViewContext ctx;
    ctx.slot = 4;
    const int32_t three[] = {0, 3, 0};
    const int32_t big[] = {0, 3, 1};
    EXPECT_EQ(item->handleCommand(ctx, three, 0, ctx), 0);
    EXPECT_EQ(item->handleCommand(ctx, three, 3, ctx), 1);
    EXPECT_EQ(item->current(), 3);
    EXPECT_TRUE(host.parsetPending);
    EXPECT_EQ(item->handleCommand(ctx, big, 3, ctx), 1);
    EXPECT_EQ(item->current(), 65539);
    EXPECT_EQ(item->handleCommand(ctx, big, 3, ctx), 0); // same value
}

TEST_F(EnumItemTest, OptionListReplacement)
{
    auto item = make(fourOptions, false, 2);
    FakeWidget w;
    ItemBinding b(item.get(), &w);
    host.runChangePass();
    EXPECT_EQ(item->setOptions(fourOptions.data()), item.get()); // the same array: nothing
    EXPECT_TRUE(host.pending.empty());

    // Detach, then attach a rebuilt list.
    const std::vector<OptionEntry> rebuilt{{5, "Five", "five"}, {2, "Two", "two again"}};
    item->setOptions(nullptr);
    item->setOptionCount(0);
    EXPECT_EQ(item->optionCount(), 0);
    item->setOptions(rebuilt.data());
    item->setOptionCount(2);
    EXPECT_EQ(item->current(), 2);
    EXPECT_STREQ(item->unknownText(), "two again");
    host.runChangePass();
    EXPECT_GE(w.count("options"), 1);

    // A new list chooses again, but is no load: the last-loaded value stays the file's.
    item->loadFromSettingsText(-1, "Five");
    ASSERT_TRUE(item->setValue(2));
    item->setOptionCount(1);
    item->setOptionCount(2);
    EXPECT_EQ(item->current(), 2);
    EXPECT_EQ(item->storedValue(KIND_LAST_LOADED), 5);
    host.runChangePass();
    EXPECT_GE(w.count("options"), 1);
}

TEST_F(EnumItemTest, ChoosingAgainAfterANewListLeavesNoForceMark)
{
    const std::vector<OptionEntry> other{{7, "Seven", "seven"}, {3, "Three", "three again"}};
    const struct {
        const char* what;
        bool unknownAllowed;
        void (*change)(EnumItem&, const std::vector<OptionEntry>&);
    } cases[] = {
        {"fewer options", false, [](EnumItem& i, const std::vector<OptionEntry>&) { i.setOptionCount(2); }},
        {"another list", false,
         [](EnumItem& i, const std::vector<OptionEntry>& o) {
             // As the builders of run-time lists hand one over: none first, then the new one.
             i.setOptions(nullptr);
             i.setOptionCount(0);
             i.setOptions(o.data());
             i.setOptionCount(static_cast<int32_t>(o.size()));
         }},
        {"outside values allowed", true, [](EnumItem& i, const std::vector<OptionEntry>&) { i.setOptionCount(2); }},
    };
    for (const auto& c : cases) {
        auto item = make(fourOptions, c.unknownAllowed, 3);
        item->valueMarks().set(30, 0);
        c.change(*item, other);
        EXPECT_EQ(item->valueMarks().get(30), 0) << c.what;
    }
}

TEST_F(EnumItemTest, StateExportOfValueAndOptions)
{
    const std::vector<OptionEntry> options{{0, "a", "abc", 2}, {-9999, "b", "", 0, false}};
    auto item = make(options, true, 0);
    std::vector<uint16_t> buf(64, 0xEEEE);
    StateWords out(buf.data(), buf.size());
    ViewContext ctx;
    ctx.slot = 7;
    item->exportState(ctx, ctx, out);
    // No value change for slot 7, but its options are new: flag 0, then the option records; the
    // item takes values outside its list but holds the listed 0, so no unknown row follows.
    const std::vector<uint16_t> expected{
        0,                                  // value flag
        2,                                  // the two options
        0, 0, 2, 1, 3, 0x6162, 0x6300,      // option 0: value, level, shown, "abc"
        0xD8F1, 0xFFFF, 0, 0, 0,            // option 1: -9999, level 0, hidden, empty text
    };
    ASSERT_EQ(out.index(), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(std::vector<uint16_t>(buf.begin(), buf.begin() + out.index()), expected);

    // The next export of the slot: nothing changed, only the flag word.
    StateWords again(buf.data(), buf.size());
    item->exportState(ctx, ctx, again);
    EXPECT_EQ(again.index(), 1);
    EXPECT_EQ(buf[0], 0);
}

// The view decides whether the option list is new to what it shows; the exported slot decides
// whether the value changed.
TEST_F(EnumItemTest, StateExportTakesTheListTestFromTheViewAndTheChangeTestFromTheExportedSlot)
{
    const std::vector<OptionEntry> options{{0, "a", "x"}};
    ViewContext view;
    view.slot = 3;
    ViewContext exported;
    exported.slot = 7;
    // Row count, value 0 as int32, level, shown flag, the text "x".
    const std::vector<uint16_t> list{1, 0, 0, 0, 1, 1, 0x7800};
    struct Case {
        const char* what;
        int valueSlot;
        int listSlot;
        std::vector<uint16_t> expected;
    };
    std::vector<uint16_t> changedAndList{1, 0, 0};
    changedAndList.insert(changedAndList.end(), list.begin(), list.end());
    const Case cases[] = {
        {"value changed in the exported slot, list new to the view", 7, 3, changedAndList},
        {"value changed in the view's slot only, list new to the exported slot only", 3, 7, {0}},
    };
    for (const Case& c : cases) {
        auto item = make(options, false, 0);
        clearOptionMarks(*item);
        item->markOptionsChanged(c.listSlot);
        for (int s = 0; s < 31; ++s)
            item->valueMarks().set(s, 0);
        item->valueMarks().set(c.valueSlot, 1);
        std::vector<uint16_t> buf(64, 0xEEEE);
        StateWords out(buf.data(), buf.size());
        item->exportState(view, exported, out);
        EXPECT_EQ(std::vector<uint16_t>(buf.begin(), buf.begin() + out.index()), c.expected) << c.what;
    }
}

// The unknown choice's row goes with the list while the item holds a value outside it, as value
// -9999, level -1, shown, and the remembered display text; never on an item that takes no such
// values.
TEST_F(EnumItemTest, StateExportSendsTheUnknownRowWhileAValueOutsideTheListIsHeld)
{
    const std::vector<OptionEntry> options{{0, "Zero", "zero"}, {1, "One", "one"}, {2, "Two", "two"}};
    ViewContext ctx;
    ctx.slot = 4;
    ctx.force = 1;
    std::vector<uint16_t> buf(128, 0xEEEE);
    auto exportOf = [&](EnumItem& item) {
        StateWords out(buf.data(), buf.size());
        item.exportState(ctx, ctx, out);
        return std::vector<uint16_t>(buf.begin(), buf.begin() + out.index());
    };
    auto tail = [](const std::vector<uint16_t>& words, std::size_t n) {
        return std::vector<uint16_t>(words.end() - static_cast<std::ptrdiff_t>(n), words.end());
    };
    // Value flag, the value as two words, the row count, three rows of 7 words.
    constexpr std::size_t kListed = 4u + 3u * 7u;
    const std::vector<uint16_t> unknownZero{0xD8F1, 0xFFFF, 0xFFFF, 1, 4, 0x7A65, 0x726F}; // "zero"

    auto open = make(options, true, 0);
    std::vector<uint16_t> words = exportOf(*open);
    EXPECT_EQ(std::vector<uint16_t>(words.begin(), words.begin() + 4), (std::vector<uint16_t>{1, 0, 0, 3}))
        << "a listed value: three rows";
    EXPECT_EQ(words.size(), kListed);

    ASSERT_TRUE(open->setValue(7));
    ASSERT_TRUE(open->isUnknownActive());
    words = exportOf(*open);
    EXPECT_EQ(words[3], 4) << "a value outside the list";
    ASSERT_EQ(words.size(), kListed + unknownZero.size());
    EXPECT_EQ(tail(words, unknownZero.size()), unknownZero) << "the texts of the choice selected last";

    ASSERT_TRUE(open->setValue(2));
    words = exportOf(*open);
    EXPECT_EQ(words[3], 3) << "back on a listed value";
    EXPECT_EQ(words.size(), kListed);

    auto closed = make(options, false, 1);
    closed->setValue(7);
    ASSERT_EQ(closed->current(), 1) << "falls back to the factory default";
    words = exportOf(*closed);
    EXPECT_EQ(words[3], 3) << "no values outside the list, no unknown row";
    EXPECT_EQ(words.size(), kListed);
}

// An option's text goes out as long as it is stored, past the cut of the other texts.
TEST_F(EnumItemTest, StateExportSendsOptionTextsWhole)
{
    const std::string longText(9000, 'x');
    const std::vector<OptionEntry> options{{0, "Zero", longText.c_str()}, {1, "One", "one"}};
    auto item = make(options, false, 1);
    ViewContext ctx;
    ctx.force = 1;
    std::vector<uint16_t> buf(16384, 0xEEEE);
    StateWords out(buf.data(), buf.size());
    item->exportState(ctx, ctx, out);
    ASSERT_FALSE(out.overflowed());
    // Value flag, value (2), row count, option 0's value (2), level and shown flag, then its text.
    EXPECT_EQ(buf[8], 9000);
    EXPECT_EQ(buf[8 + 4500], 0x7878);
    EXPECT_EQ(buf[8 + 4500 + 5], 3) << "option 1's text length follows the whole text";
}

TEST_F(EnumItemTest, EnumActionExecution)
{
    const std::vector<OptionEntry> groups{{10384, "Audio", "All audio settings"}};
    PEnumAction reset(&host, data.get(), 10371, TYPE_ENUMACTION, groups.data(), 1, LabelPair("N"),
                      ItemLabels("Reset|%s"), false);
    PEnumAction load(&host, data.get(), 10372, TYPE_ENUMACTION2, groups.data(), 1, LabelPair("N"),
                     ItemLabels("Load|%s"), true);
    EXPECT_EQ(reset.widgetKind(), TYPE_ENUMACTION);
    EXPECT_EQ(load.widgetKind(), TYPE_ENUMACTION2) << "the kind is the caller's";
    EXPECT_FALSE(reset.showAsList());
    EXPECT_TRUE(load.showAsList()) << "the list flag is the caller's";
    for (const PEnumAction* item : {&reset, &load}) {
        EXPECT_EQ(item->current(), -9999);
        EXPECT_STREQ(item->settingsKey(), "");
        EXPECT_EQ(item->maximum(), 0);
        EXPECT_FALSE(item->unknownAllowed());
        ASSERT_NE(item->groupLabels(), nullptr);
        EXPECT_STREQ(item->groupLabels()->displayText, "");
        ASSERT_NE(item->extraLabels(), nullptr);
        EXPECT_STREQ(item->extraLabels()->displayText, "N");
        EXPECT_EQ(item->optionCount(), 1);
        EXPECT_TRUE(item->isActionEnum());
    }
    EXPECT_FALSE(make(fourOptions, false, 2)->isActionEnum()) << "a plain choice starts nothing";
    testing::internal::CaptureStderr();
    EXPECT_EQ(load.execute(0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Trying to execute an unknown PEnumAction\n");
    testing::internal::CaptureStderr();
    reset.execute(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(EnumItemTest, KindTestOfTheEnumFamily)
{
    for (int kind : {TYPE_ENUM, TYPE_ENUMACTION, TYPE_ENUMACTION2})
        EXPECT_TRUE(make(fourOptions, false, 0, kind)->kindMatches());
    EXPECT_FALSE(make(fourOptions, false, 0, TYPE_PRESETS)->kindMatches());
}

TEST_F(EnumItemTest, TextsAreCutOnWholeCharacters)
{
    // A two-byte character straddling the cut is left out whole; one that ends at the cut stays.
    struct Case {
        size_t asciiBefore;
        const char* character;
        size_t keptBytes;
    };
    const Case rememberedCases[] = {
        {127, "\xC3\xA9", 127}, // é would need bytes 128 and 129
        {126, "\xC3\xA9", 128}, // é fills bytes 127 and 128
        {126, "\xE2\x82\xAC", 126}, // € would need bytes 127 to 129
        {128, "\xC3\xA9", 128},
    };
    for (const Case& c : rememberedCases) {
        const std::string label = std::string(c.asciiBefore, 'a') + c.character + "tail";
        const std::vector<OptionEntry> options{{0, label.c_str(), label.c_str()}};
        auto item = make(options, false, 0);
        EXPECT_EQ(std::string(item->unknownLabel()), label.substr(0, c.keptBytes)) << c.asciiBefore;
    }
    // The " (not detected)" text of a stored name keeps at most 113 bytes of it.
    const Case notDetectedCases[] = {
        {112, "\xC3\xA9", 112},
        {111, "\xC3\xA9", 113},
        {111, "\xF0\x9F\x8E\xB5", 111},
    };
    for (const Case& c : notDetectedCases) {
        const std::string stored = std::string(c.asciiBefore, 'b') + c.character + "tail";
        EXPECT_EQ(OptionList::notDetectedText(stored), stored.substr(0, c.keptBytes) + " (not detected)")
            << c.asciiBefore;
    }
}
