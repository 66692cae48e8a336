#include "params/ItemCommands.h"

#include "params/DecItem.h"
#include "params/Int64Item.h"
#include "params/NumericItem.h"
#include "params/SlotFlags.h"
#include "params/StringItem.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The command word that carries a float amount: its bit pattern.
int32_t floatWord(float amount)
{
    return std::bit_cast<int32_t>(amount);
}

// A 0..100 item (100 steps) whose step sizes the test chooses, open in every slot as on a page.
class SteppedItem : public NumericItem {
public:
    int32_t small = 5, medium = 10, large = 20;
    SteppedItem(ItemHost* host, ItemData* data, float initial, const char* label = "Pos|%.0f")
        : NumericItem(host, data, 5000, TYPE_FLOAT, 0.0f, 100.0f, 100.0f, initial, 0, 1.0f, SettingsKey("K"),
                      LabelPair("S"), LabelPair("N"), ItemLabels(label), 1.0f, false, false)
    {
        openInEverySlot(*this);
    }
    void stepSizes(int32_t& s, int32_t& m, int32_t& l) override
    {
        s = small;
        m = medium;
        l = large;
    }
};

class ItemCommandsTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    ViewContext view;

    int32_t step(NumericItem& item, float amount, int32_t mode)
    {
        const int32_t words[] = {0, 2, floatWord(amount), mode};
        return item.handleCommand(view, words, 4, view);
    }
    int32_t goTo(NumericItem& item, float position, int32_t mode)
    {
        const int32_t words[] = {0, 1, floatWord(position), mode};
        return item.handleCommand(view, words, 4, view);
    }
    std::vector<uint16_t> exportOf(SettingsItem& item, int slot = 0, bool force = false)
    {
        std::vector<uint16_t> words(64, 0xEEEE);
        StateWords out(words.data(), words.size());
        ViewContext v;
        v.slot = slot;
        v.force2 = force ? 1 : 0;
        item.exportState(v, v, out);
        words.resize(static_cast<std::size_t>(out.index()));
        return words;
    }
};

} // namespace

TEST_F(ItemCommandsTest, StepCommandSnapsToTheGridOfItsStep)
{
    const struct {
        float from;
        float amount;
        int32_t mode;
        float to;
    } cases[] = {
        {15, 1, 0, 20},   {15, -1, 0, 10},  {17, 1, 0, 20},  {17, -1, 0, 15}, // 12 is at most 17 - 5: up to 15
        {15, 0.4f, 0, 15}, {15, -0.4f, 0, 10}, // 2 steps: 17 snaps back to 15, 13 down to 10
        {15, 3, 1, 18},   {15, -3, 1, 12},    // mode 1: plain steps, no grid
        {15, 1, 2, 20},   {15, -1, 2, 0},     // mode 2: the large step (35 snaps to 20)
        {95, 1, 0, 100},  {3, -1, 0, 0},      // beyond the ends
        {15, 1, 7, 20},                       // any other mode: the small step
    };
    for (const auto& c : cases) {
        SteppedItem item(&host, data.get(), c.from);
        EXPECT_EQ(step(item, c.amount, c.mode), 1) << c.from << " " << c.amount;
        EXPECT_FLOAT_EQ(item.current(), c.to) << c.from << " " << c.amount << " mode " << c.mode;
    }
}

TEST_F(ItemCommandsTest, GoToPositionSnapsToTheMediumStep)
{
    const struct {
        float from;
        float target;
        int32_t mode;
        float to;
    } cases[] = {
        {0, 0.37f, 0, 30},  // 37 snapped down to the medium grid
        {0, 0.37f, 2, 20},  // the large grid
        {0, 0.37f, 3, 37},  // no grid
        {50, 0.7f, 1, 52},  // mode 1: the distance is scaled by medium / span (2 steps)
        {50, 1.5f, 0, 100}, // beyond the top: exactly the step count
    };
    for (const auto& c : cases) {
        SteppedItem item(&host, data.get(), c.from);
        EXPECT_EQ(goTo(item, c.target, c.mode), 1);
        EXPECT_FLOAT_EQ(item.current(), c.to) << c.target << " mode " << c.mode;
    }
}

TEST_F(ItemCommandsTest, RefusedAndEmptyCommands)
{
    SteppedItem item(&host, data.get(), 50);
    const int32_t unknown[] = {0, 9, 0, 0};
    EXPECT_EQ(item.handleCommand(view, unknown, 4, view), 0);
    const int32_t stepWords[] = {0, 2, floatWord(1.0f), 0};
    EXPECT_EQ(item.handleCommand(view, stepWords, 1, view), 0) << "the code word is beyond the count";
    EXPECT_EQ(item.handleCommand(view, stepWords, 3, view), 0) << "the mode word is beyond the count";
    EXPECT_EQ(item.handleCommand(view, nullptr, 4, view), 0);
    item.setHighlighted(false);
    EXPECT_EQ(step(item, 1, 0), 0) << "not editable";
    EXPECT_FLOAT_EQ(item.current(), 50);

    // A zero step count: handled, nothing moves.
    NumericItem flat(&host, data.get(), 5001, TYPE_FLOAT, 3.0f, 3.0f, 1.0f, 3.0f, 0, 1.0f, SettingsKey(), LabelPair(),
                     LabelPair(), ItemLabels("F|%f"), 1.0f, false, false);
    openInEverySlot(flat);
    EXPECT_EQ(step(flat, 1, 0), 1);
    EXPECT_FLOAT_EQ(flat.current(), 3.0f);
    EXPECT_EQ(step(item, 0.0f / 0.0f, 0), 0) << "still not editable";
}

TEST_F(ItemCommandsTest, CommandsChangeNothingWhereTheControlIsNotEditable)
{
    // Slot 3 loses its editable flag through the slot masks; the other slots keep theirs.
    std::array<int32_t, SlotFlags::kCount> active{};
    active.fill(1);
    active[3] = 0;
    // A locked item (GUI override "block") stays editable in its slots: the step command is
    // handled, and the commit rule keeps the value; the text command reports that nothing
    // was stored.
    const struct {
        const char* what;
        bool editable;
        int slot;
        bool taken;
        bool locked = false;
    } cases[] = {
        {"editable", true, 0, true},
        {"not editable", false, 0, false},
        {"not editable, any slot", false, -1, false},
        {"the slot's editable flag clear", true, 3, false},
        {"another slot", true, 4, true},
        {"locked", true, 0, true, true},
    };
    const int32_t stepWords[] = {0, 2, floatWord(1.0f), 0};
    const int32_t textWords[] = {0, 2, 'h', 'i'};
    for (const auto& c : cases) {
        SteppedItem number(&host, data.get(), 50);
        StringItem text(&host, data.get(), 5002, 16, "old", SettingsKey("T"), LabelPair("S"), LabelPair("N"),
                        ItemLabels("Text|%s"));
        for (SettingsItem* item : {static_cast<SettingsItem*>(&number), static_cast<SettingsItem*>(&text)}) {
            item->applySlotFlags(0, 0, 1, active.data(), active.data());
            item->setHighlighted(c.editable);
            item->setOverrideEditable(!c.locked);
            EXPECT_EQ(item->isEditableInSlot(c.slot), c.taken) << c.what;
        }
        ViewContext requester;
        requester.slot = c.slot;
        const bool stored = c.taken && !c.locked;
        EXPECT_EQ(number.handleCommand(requester, stepWords, 4, requester), c.taken ? 1 : 0) << c.what;
        EXPECT_FLOAT_EQ(number.current(), stored ? 55.0f : 50.0f) << c.what;
        EXPECT_EQ(text.handleCommand(requester, textWords, 4, requester), stored ? 1 : 0) << c.what;
        EXPECT_EQ(text.current(), stored ? "hi" : "old") << c.what;
    }
}

TEST_F(ItemCommandsTest, StepCommandsDriveTheSixtyFourBitItemsToo)
{
    Int64Item item(&host, data.get(), 6000, TYPE_INT, 0, 100, 100, 15, SettingsKey(), LabelPair(), LabelPair(),
                   ItemLabels("N|%d"));
    openInEverySlot(item);
    const int32_t words[] = {0, 2, floatWord(1.0f), 0};
    EXPECT_EQ(item.handleCommand(view, words, 4, view), 1);
    EXPECT_EQ(item.current(), 16) << "the default small step is 1";
    const int32_t large[] = {0, 2, floatWord(1.0f), 2};
    EXPECT_EQ(item.handleCommand(view, large, 4, view), 1);
    EXPECT_EQ(item.current(), 20) << "26 snapped down to the large grid of 10";
}

TEST_F(ItemCommandsTest, TakeTextCommandReadsALengthAndOneCharacterPerWord)
{
    SteppedItem item(&host, data.get(), 0);
    item.updateTextExtent();
    const int32_t words[] = {0, 3, 2, '4', '2'};
    EXPECT_EQ(item.handleCommand(view, words, 5, view), 1);
    EXPECT_FLOAT_EQ(item.current(), 42);
    const int32_t same[] = {0, 3, 2, '4', '2'};
    EXPECT_EQ(item.handleCommand(view, same, 5, view), 0) << "no change";
    item.setOverrideEditable(false);
    const int32_t other[] = {0, 3, 1, '7'};
    EXPECT_EQ(item.handleCommand(view, other, 4, view), 0);
    EXPECT_FLOAT_EQ(item.current(), 42);
}

// A take-text command's text longer than the item's longest text is cut to it, also where the entry
// field would take more (a label without a value part leaves the longest text short of the digits),
// and all declared words are consumed. An item whose longest text is not measured yet takes none.
TEST_F(ItemCommandsTest, TakeTextCommandCutsTheTextToTheItemsLongestText)
{
    // Five digits less the two of "10": the longest text is 3, the entry takes 5.
    DecItem port(&host, data.get(), 6100, 5, 10, SettingsKey(), LabelPair(), LabelPair(), ItemLabels("Port"));
    port.updateTextExtent();
    ASSERT_EQ(port.maxTextLength(), 3);
    ASSERT_EQ(port.entryLimit(), 5);
    SteppedItem level(&host, data.get(), 7, "Pos %.0f");
    level.updateTextExtent();
    ASSERT_LT(level.maxTextLength(), level.entryLimit());
    DecItem unmeasured(&host, data.get(), 6101, 5, 10, SettingsKey(), LabelPair(), LabelPair(), ItemLabels("Port"));
    ASSERT_EQ(unmeasured.maxTextLength(), -1);

    // On the level item: zeros up to its longest text, then "42".
    std::string zeros42(static_cast<std::size_t>(level.maxTextLength()), '0');
    zeros42 += "42";
    const auto wordsOf = [](const std::string& text) {
        std::vector<int32_t> words{0, 3, static_cast<int32_t>(text.size())};
        words.insert(words.end(), text.begin(), text.end());
        return words;
    };
    const struct {
        ItemTextInterface* item;
        std::function<double()> value;
        std::vector<int32_t> words;
        bool result;
        double expected;
    } cases[] = {
        {&port, [&] { return static_cast<double>(port.current()); }, wordsOf("12345"), true, 123},
        {&level, [&] { return static_cast<double>(level.current()); }, wordsOf(zeros42), true, 0},
        {&unmeasured, [&] { return static_cast<double>(unmeasured.current()); }, wordsOf("12345"), false, 10},
    };
    for (const auto& c : cases) {
        int32_t index = 2;
        const auto count = static_cast<int32_t>(c.words.size());
        EXPECT_EQ(c.item->importText(c.words.data(), index, count, true), c.result) << c.words[2];
        EXPECT_EQ(index, count) << "every declared word is consumed";
        EXPECT_EQ(c.value(), c.expected) << c.words[2];
    }
}

TEST_F(ItemCommandsTest, ValueStateRecordLayout)
{
    SteppedItem item(&host, data.get(), 25, "Pos|abc");
    item.loadFromSettingsText(0, "50");
    item.setValue(25);
    // Step count 100, position 25, last loaded 50, first text "abc", second text "" (no format).
    EXPECT_EQ(exportOf(item), (std::vector<uint16_t>{100, 0, 25, 0, 50, 0, 3, 0x6162, 0x6300, 0}));
    EXPECT_TRUE(exportOf(item).empty()) << "the mark was taken by the first export";
    EXPECT_EQ(exportOf(item, 0, true).size(), 10u) << "forced";
    EXPECT_FALSE(exportOf(item, 5).empty()) << "slot 5 has its own mark";
}

TEST_F(ItemCommandsTest, ValueStateCarriesTheValueFormatAndTheEntryText)
{
    SteppedItem item(&host, data.get(), 7, "Pos|%.1f %%");
    const std::vector<uint16_t> words = exportOf(item, 3, true);
    // "%.1f %%" (7 characters), the format as the label holds it, and "7.0" (3 characters).
    ASSERT_EQ(words.size(), 6u + 1 + 4 + 1 + 2);
    EXPECT_EQ(words[6], 7);
    EXPECT_EQ(words[7], 0x252E);
    EXPECT_EQ(words[8], 0x3166);
    EXPECT_EQ(words[9], 0x2025);
    EXPECT_EQ(words[10], 0x2500);
    EXPECT_EQ(words[11], 3);
    EXPECT_EQ(words[12], 0x372E);
    EXPECT_EQ(words[13], 0x3000);
}

TEST_F(ItemCommandsTest, FloatWordsCarryTheBitPattern)
{
    for (float f : {0.0f, 1.0f, -0.37f, 1e-30f})
        EXPECT_EQ(ItemCommands::wordAsFloat(floatWord(f)), f);
    EXPECT_EQ(ItemCommands::wordAsFloat(0x3F800000), 1.0f);
}
