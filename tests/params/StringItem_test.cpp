#include "params/StringItem.h"

#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class StringItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();

    std::unique_ptr<StringItem> make(int maxLength, const char* initial, const char* label = "Target server IP/name|%s",
                                     const char* key = "ZV4Serv")
    {
        return opened(std::make_unique<StringItem>(&host, data.get(), 8091, maxLength, initial, SettingsKey(key),
                                                   LabelPair("Rurez"), LabelPair("IP address"), ItemLabels(label)));
    }
    std::vector<uint16_t> exportOf(StringItem& item, bool force = false)
    {
        std::vector<uint16_t> words(64);
        StateWords out(words.data(), words.size());
        ViewContext view;
        view.force = force ? 1 : 0;
        item.exportState(view, view, out);
        words.resize(static_cast<std::size_t>(out.index()));
        return words;
    }
};

} // namespace

TEST_F(StringItemTest, DefaultTextIsCutAndStoredInAllFourPlaces)
{
    const struct {
        int max;
        const char* initial;
        const char* stored;
    } cases[] = {{64, "", ""}, {64, "example.org", "example.org"}, {4, "abcdef", "abcd"}, {0, "abc", ""},
                 {8, nullptr, ""}};
    for (const auto& c : cases) {
        auto item = make(c.max, c.initial);
        for (int kind : {0, 2, 3, 5})
            EXPECT_EQ(item->valueByKind(kind), c.stored) << c.max;
        EXPECT_FALSE(item->textChanged());
        EXPECT_FALSE(item->isSecondStored()) << "preset writers keep text settings";
        EXPECT_EQ(item->widgetKind(), TYPE_STRING);
    }
}

// A text item is one object with its text side first and its settings-item part right behind
// it, and each side reaches the other as the same item.
TEST_F(StringItemTest, TheTextSideStandsInFrontOfTheSettingsPart)
{
    auto item = make(64, "example.org");
    ItemTextInterface* text = item.get();
    SettingsItem* part = item.get();
    const auto at = [&](const void* p) {
        return static_cast<const unsigned char*>(p) - reinterpret_cast<const unsigned char*>(item.get());
    };
    EXPECT_EQ(at(text), 0) << "the text side opens the object";
    EXPECT_EQ(at(part), static_cast<std::ptrdiff_t>(sizeof(ItemTextInterface)))
        << "the settings-item part follows the text side directly";
    EXPECT_EQ(text->part(), part);
    EXPECT_EQ(dynamic_cast<ItemTextInterface*>(part), text);
}

TEST_F(StringItemTest, StoringComparesTheFirstMaxLengthCharacters)
{
    const struct {
        const char* text;
        bool stored;
        const char* current;
    } cases[] = {
        {"abcd", true, "abcd"},     // exactly the maximum length
        {"abcdefgh", false, "abcd"}, // agrees in its first four characters: no change
        {"wxyz!", true, "wxyz"},    // cut to four characters
        {"", true, ""},
    };
    auto item = make(4, "init");
    for (const auto& c : cases) {
        EXPECT_EQ(item->setValue(c.text), c.stored) << c.text;
        EXPECT_EQ(item->text(), c.current) << c.text;
    }
    auto none = make(0, "");
    EXPECT_FALSE(none->setValue("anything"));
    EXPECT_FALSE(none->textChanged());
}

TEST_F(StringItemTest, TakeTextCopiesOncePerChange)
{
    auto item = make(16, "first");
    std::string field = "untouched";
    item->takeText(field);
    EXPECT_EQ(field, "untouched") << "nothing changed since construction";
    item->setValue("second");
    item->setValue("third");
    item->takeText(field);
    EXPECT_EQ(field, "third") << "the last of two changes";
    field = "again";
    item->takeText(field);
    EXPECT_EQ(field, "again") << "the flag was cleared by the first copy";
    EXPECT_FALSE(item->textChanged());
}

TEST_F(StringItemTest, LabelAndValueTexts)
{
    auto item = make(64, "abc");
    EXPECT_STREQ(item->labelText(0, 0), "Target server IP/name|abc");
    EXPECT_STREQ(item->labelValuePart(0), "abc") << "label 0 filled in, behind its '|'";
    EXPECT_STREQ(item->valueText(4), "abc");
    EXPECT_EQ(item->settingsText(0), "abc");
    EXPECT_EQ(item->labelText(0, 1), nullptr);
    auto empty = make(31, "", "Title bar info|");
    EXPECT_STREQ(empty->labelValuePart(0), "");
    // The value part is label 0 filled in with the text, behind its first '|': the empty default
    // text gives the empty value part, a stored text the text itself.
    auto titleInfo = make(31, "", "Title bar info|%s");
    EXPECT_STREQ(titleInfo->labelValuePart(0), "") << "the empty text filled in";
    EXPECT_STREQ(titleInfo->labelText(0, 0), "Title bar info|") << "filled in: the whole label";
    titleInfo->setValue("x");
    EXPECT_STREQ(titleInfo->labelValuePart(0), "x") << "the stored text filled in";
    // A text with a conversion character is printed as text, never as a format.
    auto tricky = make(64, "%s%n%d");
    EXPECT_STREQ(tricky->labelText(0, 0), "Target server IP/name|%s%n%d");
    auto stray = make(64, "x", "Two|%s and %s");
    EXPECT_STREQ(stray->labelText(0, 0), "Two|x and ");
}

TEST_F(StringItemTest, TextOnlyStateExport)
{
    auto item = make(64, "abc", "Label|");
    EXPECT_EQ(exportOf(*item, true), (std::vector<uint16_t>{0, 3, 0x6162, 0x6300}));
    EXPECT_TRUE(exportOf(*item).empty()) << "no mark and no force: nothing";
    item->setValue("xy");
    EXPECT_EQ(exportOf(*item), (std::vector<uint16_t>{0, 2, 0x7879}));
    auto formatted = make(64, "abc");
    EXPECT_EQ(exportOf(*formatted, true), (std::vector<uint16_t>{3, 0x6162, 0x6300, 3, 0x6162, 0x6300}))
        << "the value part filled in, then the text";
    auto noBar = make(64, "abc", "Label");
    EXPECT_EQ(exportOf(*noBar, true), (std::vector<uint16_t>{0, 3, 0x6162, 0x6300}));
    auto noLabel = std::make_unique<StringItem>(&host, data.get(), 1, 8, "abc", SettingsKey(), LabelPair(),
                                                LabelPair(), ItemLabels());
    EXPECT_EQ(noLabel->labelValuePart(0), nullptr);
    EXPECT_EQ(exportOf(*noLabel, true), (std::vector<uint16_t>{0, 3, 0x6162, 0x6300}));
}

TEST_F(StringItemTest, MaskedTextNeverLeavesTheItem)
{
    auto item = make(64, "");
    item->setMasked(true);
    EXPECT_TRUE(item->hidesSecondText());
    // Ten asterisks for any stored text, whatever its length (they must not tell how long the
    // secret is), none for an empty one, and an empty second text.
    const std::vector<uint16_t> ten {10, 0x2A2A, 0x2A2A, 0x2A2A, 0x2A2A, 0x2A2A, 0};
    const struct {
        const char* text;
        std::vector<uint16_t> words;
    } cases[] = {
        {"abc", ten},
        {"hello", ten},
        {"abcdefghijklmnopqrstuvwxyz", ten},
        {"", {0, 0}},
    };
    for (const auto& c : cases) {
        item->setValue(c.text);
        EXPECT_EQ(exportOf(*item, true), c.words) << c.text;
    }
    // A text of five characters typed into an open edit: five asterisks, then the empty text.
    TextEditState edit;
    edit.position = 5;
    item->setEditState(&edit);
    item->setFromText("abcde", 0);
    EXPECT_EQ(exportOf(*item, true), (std::vector<uint16_t>{5, 0x2A2A, 0x2A2A, 0x2A00, 0}));
    item->setEditState(nullptr);
}

TEST_F(StringItemTest, TheAsterisksOfASetTextAreTenAndFollowTheTypingOfAnOpenEdit)
{
    // The default text is stored, not set: no asterisks from the start.
    auto item = make(8, "secret");
    item->setMasked(true);
    EXPECT_STREQ(item->labelValuePart(0), "") << "the default text";
    TextEditState edit;
    edit.position = 2;
    item->setEditState(&edit);
    const struct {
        const char* typed;
        int32_t flag;
        const char* shown;
    } cases[] = {
        {"abc", 0, "***"},
        {"abcdefghijk", 0, "********"},
        {"abcdefghijk", 0, "********"}, // the same text again: nothing stored, the typed length all the same
        {"xy", 1, "**********"},        // not typed (a command): ten, as for any text set
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        item->setFromText(c.typed, c.flag);
        EXPECT_STREQ(item->labelValuePart(0), c.shown) << c.typed << " " << c.flag;
    }
    std::vector<uint16_t> words(6);
    StateWords out(words.data(), words.size());
    item->exportValue(out);
    EXPECT_EQ(item->editPosition(), 2);
    EXPECT_EQ(words[4], 2) << "the caret of the open edit";
    EXPECT_EQ(words[5], 0);

    // Without an open edit, or with one where no typing is under way, a typed text is a set
    // text like any other: ten asterisks.
    item->setEditState(nullptr);
    item->setFromText("abc", 0);
    EXPECT_STREQ(item->labelValuePart(0), "**********");
    EXPECT_EQ(item->editPosition(), -1);
    edit.position = -1;
    item->setEditState(&edit);
    item->setFromText("abcd", 0);
    EXPECT_STREQ(item->labelValuePart(0), "**********") << "an edit without typing under way";
}

// The text side's last two words carry the caret of an open edit, low word first, and -1
// without one.
TEST_F(StringItemTest, TheTextSideExportCarriesTheCaretOfAnOpenEdit)
{
    const struct {
        bool open;
        int32_t position;
        uint16_t low;
        uint16_t high;
    } cases[] = {{false, 0, 0xFFFF, 0xFFFF}, {true, -1, 0xFFFF, 0xFFFF}, {true, 3, 3, 0}, {true, 0x12345, 0x2345, 1}};
    for (const auto& c : cases) {
        auto item = make(64, "abc");
        TextEditState edit;
        edit.position = c.position;
        if (c.open)
            item->setEditState(&edit);
        std::vector<uint16_t> words(6);
        StateWords out(words.data(), words.size());
        item->exportValue(out);
        EXPECT_EQ(words, (std::vector<uint16_t>{64, 0, 1, 0, c.low, c.high})) << c.open << " " << c.position;
    }
}

// Every setValue sets the mask count and empties the items the item clears, also when the text
// is the one it holds already.
TEST_F(StringItemTest, EverySetValueSetsTheMaskCountAndEmptiesTheClearedItems)
{
    auto item = make(16, "");
    auto first = make(16, "one");
    auto second = make(16, "two");
    item->addClearedItem(*first);
    item->addClearedItem(*second);
    item->addClearedItem(*first);
    item->addClearedItem(*item);
    EXPECT_EQ(item->maskLength(), 0);
    const struct {
        const char* text;
        bool stored;
        int32_t maskLength;
    } cases[] = {{"a text", true, 10}, {"a text", false, 10}, {"", true, 0}, {"", false, 0}, {"x", true, 10}};
    for (const auto& c : cases) {
        first->setValue("again");
        second->setValue("again");
        EXPECT_EQ(item->setValue(c.text), c.stored) << c.text;
        EXPECT_EQ(item->maskLength(), c.maskLength) << c.text;
        EXPECT_EQ(first->text(), "") << c.text;
        EXPECT_EQ(second->text(), "") << c.text;
        EXPECT_EQ(item->text(), c.text);
    }
    EXPECT_EQ(first->maskLength(), 0) << "emptied through its own store";

    // Typed into an open edit, the count is the typed length (at most the maximum length), also
    // of a text the item refuses; setting the text it holds sets the ten again.
    TextEditState edit;
    edit.position = 1;
    item->setEditState(&edit);
    const struct {
        const char* typed;
        int32_t flag;
        int32_t maskLength;
    } typing[] = {{"abc", 0, 3}, {"abcdefghijklmnopqrst", 0, 16}, {"abcdefghijklmnopqrst", 0, 16}, {"xy", 1, 10}};
    for (const auto& c : typing) {
        item->setFromText(c.typed, c.flag);
        EXPECT_EQ(item->maskLength(), c.maskLength) << c.typed << " " << c.flag;
    }
    item->setFromText("abc", 0);
    item->setRefusesLongerTexts(true);
    EXPECT_FALSE(item->setFromText("abcdefghijklmnopqrst", 0));
    ASSERT_EQ(item->maskLength(), 16) << "the typed count of a refused text";
    ASSERT_EQ(item->text(), "abc");
    EXPECT_FALSE(item->setValue("abc"));
    EXPECT_EQ(item->maskLength(), 10) << "an unchanged text sets the count again";
}

// Two items that clear each other end with the stored one holding its text.
TEST_F(StringItemTest, ItemsThatClearEachOtherStop)
{
    auto a = make(16, "");
    auto b = make(16, "b");
    a->addClearedItem(*b);
    b->addClearedItem(*a);
    EXPECT_TRUE(a->setValue("a"));
    EXPECT_EQ(a->text(), "a");
    EXPECT_EQ(b->text(), "");
}

TEST_F(StringItemTest, TypedTextAndTextCommands)
{
    auto item = make(8, "old");
    EXPECT_TRUE(item->setFromText("new"));
    EXPECT_EQ(item->text(), "new");
    EXPECT_TRUE(host.settingsDirty && host.parsetPending);
    EXPECT_FALSE(item->setFromText("new"));
    ViewContext view;
    const int32_t words[] = {0, 12, 'r', 'a', 'd', 'i', 'o', 't', 'e', 'x', 't', '!', '!', '!'};
    EXPECT_EQ(item->handleCommand(view, words, 14, view), 1);
    EXPECT_EQ(item->text(), "radiotex");
    const int32_t one[] = {0};
    EXPECT_EQ(item->handleCommand(view, one, 1, view), 0) << "fewer than two words";
    item->setOverrideEditable(false);
    const int32_t other[] = {0, 1, 'z'};
    EXPECT_EQ(item->handleCommand(view, other, 3, view), 0);
    EXPECT_EQ(item->text(), "radiotex");
}

// An item that refuses too long a text refuses it from a text command too, rather than take it
// cut (a cut host name would be looked up as another host).
TEST_F(StringItemTest, ACommandsTooLongTextIsRefusedNotCut)
{
    auto item = make(8, "old");
    item->setRefusesLongerTexts(true);
    ViewContext view;
    const int32_t tooLong[] = {0, 9, 'r', 'a', 'd', 'i', 'o', 't', 'e', 'x', 't'};
    EXPECT_EQ(item->handleCommand(view, tooLong, 11, view), 0);
    EXPECT_EQ(item->text(), "old");
    const int32_t fits[] = {0, 8, 'r', 'a', 'd', 'i', 'o', 't', 'e', 'x'};
    EXPECT_EQ(item->handleCommand(view, fits, 10, view), 1);
    EXPECT_EQ(item->text(), "radiotex");
}

TEST_F(StringItemTest, TraitsAndKeys)
{
    auto item = make(1024, "", "Rurez OPEN RadioText|%s", "ActTransm");
    EXPECT_STREQ(item->settingsKey(), "ActTrans");
    std::vector<uint16_t> words(6);
    StateWords out(words.data(), words.size());
    item->exportValue(out);
    EXPECT_EQ(words, (std::vector<uint16_t>{1024, 0, 1, 0, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(item->barPosition(0), -1.0f);
    EXPECT_TRUE(item->kindMatches());
}

// A text whose cut drops the start of a character is the cut it gives: storing it again is no
// change, and the state pass gets no second copy.
TEST_F(StringItemTest, ATextEqualToItsCutIsNoChange)
{
    auto item = make(4, "");
    const std::string cutInside = "aaa\xc3\xa9";
    ASSERT_TRUE(item->setValue(cutInside));
    EXPECT_EQ(item->text(), "aaa");
    std::string dest;
    item->takeText(dest);
    EXPECT_FALSE(item->setValue(cutInside));
    EXPECT_FALSE(item->setValue(std::string("aaa")));
    EXPECT_FALSE(item->textChanged());
    EXPECT_TRUE(item->setValue(std::string("aab\xc3\xa9")));
}

// The stored texts have their room from construction on: storing texts up to the maximum
// length, longer ones cut, into any of them, takes nothing from the heap.
TEST_F(StringItemTest, StoringTextsAfterConstructionTakesNothingFromTheHeap)
{
    auto item = make(1024, "");
    const std::string full(1024, 'x');
    const std::string longer(1500, 'y');
    const std::string shorter = "abc";
    HeapCallCounter counter;
    const bool stored = item->setValue(full) && item->setValue(longer) && item->setValue(shorter);
    item->setValueIfChanged(longer);
    item->storeAll(full);
    const HeapCalls calls = counter.calls();
    EXPECT_TRUE(stored);
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_EQ(item->text(), full);
}
