#include "params/AsioBufferInfoItem.h"
#include "params/ErrorTextItem.h"
#include "params/ItemLabels.h"
#include "params/LabelPair.h"
#include "params/ParamIdNames.h"
#include "params/RuleItem.h"
#include "params/SettingsItem.h"
#include "params/SettingsKey.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"
#include "tests/params/FakeWidget.h"
#include "tests/params/TestIntItem.h"

#include "params/ItemBinding.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

std::set<int> setMarks(const SlotFlags& f)
{
    std::set<int> s;
    for (int i = 0; i < SlotFlags::kCount; ++i)
        if (f.get(i) != 0)
            s.insert(i);
    return s;
}

std::set<int> range(int from, int to)
{
    std::set<int> s;
    for (int i = from; i <= to; ++i)
        s.insert(i);
    return s;
}

class SettingsItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();

    // A plain item that has a bound widget, so that it is queued.
    struct Bound {
        SettingsItem item;
        FakeWidget widget;
        ItemBinding binding;
        Bound(FakeItemHost& h, ItemData* d, const char* label = "Caption|%s")
            : item(&h, d, 100, TYPE_EMPTY, ItemLabels(label)), binding(&item, &widget)
        {
            // The screen's first change pass runs before the test's changes.
            h.runChangePass();
            widget.calls.clear();
        }
    };
};

} // namespace

TEST(ItemLabelsTest, CountIsPositionOfLastTextGiven)
{
    const std::string longText(150, 'x');
    const struct {
        const char* t1;
        const char* t2;
        const char* t3;
        int count;
        const char* first;
        const char* second;
    } cases[] = {
        {"A", nullptr, nullptr, 1, "A", ""},
        {nullptr, "B", nullptr, 2, "", "B"},
        {"A", nullptr, "C", 3, "A", ""},
        {nullptr, nullptr, nullptr, 0, "", ""},
    };
    for (const auto& c : cases) {
        const ItemLabels labels(c.t1, c.t2, c.t3);
        EXPECT_EQ(labels.count, c.count);
        EXPECT_STREQ(labels.labels[0], c.first);
        EXPECT_STREQ(labels.labels[1], c.second);
    }
    const ItemLabels cut(longText.c_str());
    EXPECT_EQ(std::string(cut.labels[0]), longText.substr(0, 100));

    // Refilling a shared set: the count follows the last text given, later entries are emptied.
    ItemLabels shared("one", "two", "three");
    shared.assign("uno");
    EXPECT_EQ(shared.count, 1);
    EXPECT_STREQ(shared.labels[1], "");
    // Refilled with no text at all, the set is empty again.
    shared.assign(nullptr);
    EXPECT_EQ(shared.count, 0);
    EXPECT_STREQ(shared.labels[0], "");
}

TEST(ItemLabelsTest, KeysAndPairsAreCutAndLookedUpByFileText)
{
    const SettingsKey key("ABCDEFGHIJKL");
    EXPECT_STREQ(key.key, "ABCDEFGH");
    EXPECT_STREQ(key.secondKey, "");
    SettingsKey shared("ScI2ERDS", "Second12345");
    EXPECT_STREQ(shared.secondKey, "Second12");
    shared.assign("GlobDepK");
    EXPECT_STREQ(shared.key, "GlobDepK");
    EXPECT_STREQ(shared.secondKey, "");

    const LabelPair section("Clipper", "Common");
    EXPECT_EQ(section.count, 2);
    EXPECT_STREQ(section.lookupName(), "Common");
    const LabelPair empty("", nullptr);
    EXPECT_EQ(empty.count, 1);
    EXPECT_STREQ(empty.lookupName(), "");
    const LabelPair name("Keep deprecated settings");
    EXPECT_STREQ(name.lookupName(), "Keep deprecated settings");
    const std::string longName(130, 'n');
    EXPECT_EQ(std::string(LabelPair(longName.c_str()).displayText), longName.substr(0, 100));
}

TEST_F(SettingsItemTest, NewItemHoldsItsLabelsAndDefaults)
{
    SettingsItem item(&host, data.get(), 42, TYPE_EMPTY, ItemLabels("Long|%s", "Mid|%s", "S|%s"));
    EXPECT_EQ(item.sourceLabelCount(), 3);
    EXPECT_EQ(item.displayLabelCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(item.sourceLabel(i), item.displayLabel(i));
    EXPECT_TRUE(item.shown());
    EXPECT_TRUE(item.translatable());
    EXPECT_TRUE(item.visible());
    EXPECT_TRUE(item.enabled());
    EXPECT_EQ(setMarks(item.slotShown()), range(0, 30));
    EXPECT_EQ(setMarks(item.slotEnabled()), range(0, 30));
    EXPECT_TRUE(setMarks(item.valueMarks()).empty());
    EXPECT_EQ(item.displayWidth(), 100);
    EXPECT_EQ(item.displayHeight(), 50);
    EXPECT_EQ(item.layoutValue(), 0);
    EXPECT_EQ(item.fourthLayoutNumber(), 0);
    EXPECT_FALSE(item.queued());
    EXPECT_FALSE(item.bound());
    EXPECT_TRUE(item.valueObservers().empty());
    EXPECT_TRUE(item.stateObservers().empty());
    EXPECT_FALSE(item.isAtDefault());
}

namespace {

// Reads where the item base keeps its fields.
struct SettingsItemLayout : SettingsItem {
    using SettingsItem::SettingsItem;
    using Chain = std::vector<const void*>;
    // Each chain lists fields that follow one another in the base record, other fields allowed
    // between them: the construction fields, the change marks, and the state flags.
    std::vector<Chain> chains() const
    {
        return {
            {&shown_, &translatable_, &slotShown_, &slotEnabled_, &enabled_, &sourceLabelCount_, &sourceLabels_,
             &displayLabelCount_, &displayLabels_, &itemData_, &displayWidth_, &fourthLayoutNumber_, &layoutFlags_,
             &valueMarks_, &enabledMarks_, &visibilityMarks_, &availableWhenChanged_, &visible_, &ownSlotOnly_,
             &ownSlot_, &queued_, &bound_, &overrideVisible_, &overrideEditable_, &tickListed_,
             &shownWidgetCount_, &valueObservers_, &stateObservers_},
            {&lastChangeKind_, &valueMarks_, &enabledMarks_, &visibilityMarks_, &queued_, &bound_},
            {&shown_, &enabled_, &bypassActive_, &disabledByBypass_, &hideAtDefault_, &keepShown_, &visible_,
             &visibleFollowsEnabled_, &shownFollowsEnabled_, &overrideVisible_},
        };
    }
    // Distance in bytes from the available-when-changed flag to the visible flag.
    std::ptrdiff_t byteBeforeVisible() const
    {
        return reinterpret_cast<const char*>(&visible_) - reinterpret_cast<const char*>(&availableWhenChanged_);
    }
};

} // namespace

TEST_F(SettingsItemTest, TheBaseRecordKeepsItsFieldsInOrder)
{
    const SettingsItemLayout item(&host, data.get(), 42, TYPE_EMPTY, ItemLabels("Caption|%s"));
    const std::vector<SettingsItemLayout::Chain> chains = item.chains();
    for (std::size_t c = 0; c < chains.size(); ++c)
        for (std::size_t i = 1; i < chains[c].size(); ++i)
            EXPECT_LT(static_cast<const char*>(chains[c][i - 1]), static_cast<const char*>(chains[c][i]))
                << "chain " << c << " field " << i;
    // The available-when-changed byte sits directly before the visible flag.
    EXPECT_EQ(item.byteBeforeVisible(), 1);
}

TEST_F(SettingsItemTest, LabelTextAndItsParts)
{
    const std::string hundred(100, 'h');
    SettingsItem item(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("Uptime|%s", "Uptime", "Uptime|", hundred.c_str()));
    EXPECT_EQ(item.labelText(3, 4), nullptr);
    EXPECT_EQ(std::string(item.labelText(3, 3)), hundred);
    EXPECT_EQ(item.labelText(3, 0), data->slot(3));

    const struct {
        int n;
        const char* caption;
        const char* value;
    } cases[] = {{0, "Uptime", "%s"}, {1, "Uptime", ""}, {2, "Uptime", ""}};
    for (const auto& c : cases) {
        EXPECT_STREQ(item.valuePart(5, c.n), c.value);
        EXPECT_STREQ(item.labelPart(5, c.n), c.caption);
    }
    EXPECT_FALSE(item.hasNoValuePart());
    EXPECT_TRUE(SettingsItem(&host, data.get(), 2, TYPE_EMPTY, ItemLabels("Uptime|")).hasNoValuePart());
    EXPECT_TRUE(SettingsItem(&host, data.get(), 2, TYPE_EMPTY, ItemLabels("Uptime")).hasNoValuePart());

    // Past the count nothing is written into the slot's buffer.
    std::strcpy(data->slot(6), "untouched");
    EXPECT_EQ(item.valuePart(6, 4), nullptr);
    EXPECT_EQ(item.labelPart(6, 7), nullptr);
    EXPECT_STREQ(data->slot(6), "untouched");

    SettingsItem none(&host, data.get(), 3, TYPE_EMPTY, ItemLabels());
    EXPECT_EQ(none.labelText(0, 0), nullptr);
}

// Typed code points become the slot's text as UTF-8; a value that no UTF-8 reader takes (a
// surrogate, a number outside Unicode) is written as U+FFFD, and a text longer than the buffer
// stops at the last whole character that fits.
TEST_F(SettingsItemTest, TypedCodePointsAreStoredAsUtf8InTheSlotsBuffer)
{
    SettingsItem item(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("Name|%s"));
    const struct {
        std::vector<int32_t> typed;
        std::string text;
    } cases[] = {
        {{0x41, 0xE9, 0x20AC, 0x1F600}, "\x41\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {{}, ""},
        {{0x61, 0xD800, 0x62}, "a\xEF\xBF\xBD" "b"},
        {{0x110000}, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        std::strcpy(data->slot(0), "old text");
        char* stored = item.storeUtf8Text(0, c.typed);
        EXPECT_EQ(stored, data->slot(0));
        EXPECT_EQ(std::string(stored), c.text) << c.typed.size();
    }
    EXPECT_EQ(item.storeUtf8Text(7, {0x5A}), data->slot(7));

    // 5461 euro signs take 16383 bytes; the next one would not leave room for the zero byte.
    const std::vector<int32_t> euros(5462, 0x20AC);
    const std::string stored = item.storeUtf8Text(0, euros);
    EXPECT_EQ(stored.size(), 5461u * 3);
    EXPECT_EQ(stored.substr(stored.size() - 3), "\xE2\x82\xAC");
}

TEST_F(SettingsItemTest, LabelPartLengthCountsUpToAndIncludingTheBar)
{
    EXPECT_EQ(SettingsItem(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("Don't allow above 0 dB|%s")).labelPartLength(0), 23);
    EXPECT_EQ(SettingsItem(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("No bar here")).labelPartLength(0), 11);
}

TEST_F(SettingsItemTest, SlotRuleMarksPairsAndForce)
{
    const struct {
        int slot;
        bool force;
        std::set<int> marks;
    } cases[] = {
        {-1, false, range(0, 29)},
        {-1, true, range(0, 30)},
        {30, false, {}},
        {30, true, {30}},
        {29, false, {29, 30}},
        {4, false, {3, 4}},
        {5, true, {5, 6, 30}},
        {6, true, {5, 6, 30}},
        {1, false, {0, 1, 2}},
        {1, true, {0, 1, 2, 30}},
        {-7, false, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SettingsItem item(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("|"));
        item.markDirty(c.slot, c.force);
        EXPECT_EQ(setMarks(item.valueMarks()), c.marks) << "slot " << c.slot << " force " << c.force;
        EXPECT_EQ(item.lastChangeKind(), 5);
    }
    SlotFlags bare;
    mark_slot_flags(bare, 3, true);
    EXPECT_EQ(setMarks(bare), (std::set<int>{3, 4, 30}));
}

// Marking a change is the same for every item, whatever its kind: a plain item, a heading, a
// value item and the read-outs all mark the slots, queue themselves once bound and note the
// change kind.
TEST_F(SettingsItemTest, MarkDirtyMarksAndQueuesEveryKindOfItem)
{
    SettingsItem plain(&host, data.get(), 100, TYPE_EMPTY, ItemLabels("Caption|%s"));
    RuleItem rule(&host, data.get(), 10081, "Levels", true, 2, -1, -1);
    TestIntItem value(&host, data.get(), 300, 4);
    ErrorTextItem errors(&host, data.get(), 301);
    AsioBufferInfoItem buffer(&host, data.get(), 302, ItemLabels("Buffer|%s"));
    const struct {
        const char* what;
        SettingsItem* item;
    } cases[] = {
        {"plain", &plain},
        {"rule", &rule},
        {"value", &value},
        {"error list", &errors},
        {"buffer read-out", &buffer},
    };
    for (const auto& c : cases) {
        FakeWidget widget;
        ItemBinding binding(c.item, &widget);
        host.runChangePass(); // the earlier cases' queue
        EXPECT_EQ(c.item->markDirty(-1, true), c.item) << c.what;
        EXPECT_EQ(setMarks(c.item->valueMarks()), range(0, 30)) << c.what;
        EXPECT_EQ(host.pending.size(), 1u) << c.what;
        EXPECT_EQ(c.item->lastChangeKind(), 5) << c.what;
    }
}

// Every change of the GUI override's lock marks the item changed for all display slots, an item
// without a value as well as one with a value.
TEST_F(SettingsItemTest, TheLockMarksEveryItemForAllSlots)
{
    SettingsItem plain(&host, data.get(), 100, TYPE_EMPTY, ItemLabels("Caption|%s"));
    TestIntItem value(&host, data.get(), 300, 4);
    plain.setOverrideEditable(false);
    value.setOverrideEditable(false);
    EXPECT_EQ(setMarks(plain.valueMarks()), range(0, 29));
    EXPECT_EQ(setMarks(value.valueMarks()), range(0, 29));
}

// A value waits on an item as a text or as a number; applied again, a text goes through the
// item's text setter, a number through the commit rule; neither is a load (the last-loaded
// value stays) and neither leaves the force mark set.
TEST_F(SettingsItemTest, AWaitingValueIsAppliedAgainAsTextOrAsNumber)
{
    struct WaitingItem : TestIntItem {
        bool keeps = false;
        const char* text = "";
        int64_t number = kNoPendingNumber;
        using TestIntItem::TestIntItem;
        bool keepsValueAsText() const override { return keeps; }
        const char* pendingText() const override { return text; }
        int64_t pendingNumber() const override { return number; }
    };
    const struct {
        bool keeps;
        const char* text;
        int64_t number;
        int32_t current;
        int32_t lastLoaded;
    } cases[] = {
        {false, "", SettingsItem::kNoPendingNumber, 4, 4},
        {false, "", 7, 7, 4},
        {false, "12", 7, 12, 4},
        {true, "", 7, 0, 4},
        {true, "12", SettingsItem::kNoPendingNumber, 12, 4},
    };
    for (const auto& c : cases) {
        WaitingItem item(&host, data.get(), 300, 4);
        item.keeps = c.keeps;
        item.text = c.text;
        item.number = c.number;
        item.applyPendingValue();
        EXPECT_EQ(item.current(), c.current) << c.keeps << " '" << c.text << "' " << c.number;
        EXPECT_EQ(item.valueByKind(KIND_LAST_LOADED), c.lastLoaded) << c.keeps << " '" << c.text << "' " << c.number;
        EXPECT_EQ(item.valueMarks().get(0), c.current != 4 ? 1 : 0) << c.keeps << " '" << c.text << "' " << c.number;
        EXPECT_EQ(item.valueMarks().get(SlotFlags::kForce), 0) << c.keeps << " '" << c.text << "' " << c.number;
    }

    // A plain item keeps no value: nothing changes and nothing is marked.
    SettingsItem plain(&host, data.get(), 100, TYPE_EMPTY, ItemLabels("Caption|%s"));
    plain.valueMarks().set(SlotFlags::kForce, 1);
    plain.applyPendingValue();
    EXPECT_EQ(plain.valueMarks().get(0), 0);
    EXPECT_EQ(plain.valueMarks().get(SlotFlags::kForce), 0);
}

TEST_F(SettingsItemTest, TakeSlotFlagReportsOnceAndSlotFlagReadsWithoutClearing)
{
    SettingsItem item(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("|"));
    item.markDirty(-1, true);
    EXPECT_EQ(item.takeSlotFlag(30), 1);
    EXPECT_EQ(item.takeSlotFlag(30), 0);
    for (int slot = 0; slot < 31; ++slot) {
        EXPECT_EQ(item.slotFlag(2, slot), 0);
        EXPECT_EQ(item.slotFlag(0, slot), 0);
        EXPECT_EQ(item.slotFlag(1, slot), 1);
    }
}

// The editable bytes are the value part's: a plain item is editable in no display slot.
TEST_F(SettingsItemTest, APlainItemIsEditableInNoSlot)
{
    SettingsItem item(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("|"));
    for (int slot = -1; slot < SlotFlags::kCount; ++slot)
        EXPECT_FALSE(item.isEditableInSlot(slot)) << slot;
}

// The item table's two constant queries and its empty operation: no item answers true, and the
// operation leaves an item's value and marks as they were.
TEST_F(SettingsItemTest, TheTablesConstantQueriesAnswerFalseAndItsEmptyOperationChangesNothing)
{
    Bound plain(host, data.get());
    TestIntItem value(&host, data.get(), 101, 7);
    for (SettingsItem* item : {&plain.item, static_cast<SettingsItem*>(&value)}) {
        EXPECT_FALSE(item->reservedQueryA());
        EXPECT_FALSE(item->reservedQueryB());
        const std::set<int> marks = setMarks(item->valueMarks());
        const int32_t current = item->currentValue();
        item->reservedOperation();
        EXPECT_EQ(setMarks(item->valueMarks()), marks);
        EXPECT_EQ(item->currentValue(), current);
    }
    host.runChangePass();
    EXPECT_TRUE(plain.widget.calls.empty()) << "the operation queued nothing for the screen";
}

TEST_F(SettingsItemTest, ItemWithoutWidgetIsNeverQueuedButKeepsItsMarks)
{
    SettingsItem item(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("|"));
    item.markDirty(-1, true);
    item.queueUpdate();
    EXPECT_TRUE(host.pending.empty());
    EXPECT_EQ(host.updateLocks, 0);
    EXPECT_FALSE(item.queued());
    EXPECT_EQ(item.takeSlotFlag(30), 1);
}

TEST_F(SettingsItemTest, BoundItemIsQueuedOnceUntilTheChangePass)
{
    Bound b(host, data.get());
    EXPECT_TRUE(b.item.bound());
    EXPECT_EQ(host.boundCount, 1);
    b.item.markDirty(-1, true);
    b.item.markDirty(3, false);
    ASSERT_EQ(host.pending.size(), 1u);
    EXPECT_TRUE(b.item.queued());
    EXPECT_GE(host.pending.capacity(), static_cast<std::size_t>(host.boundCount));
    host.runChangePass();
    EXPECT_FALSE(b.item.queued());
    b.item.markDirty(30, false); // marks nothing but still queues
    EXPECT_EQ(host.pending.size(), 1u);
}

TEST_F(SettingsItemTest, QueueTimeOutLeavesItemUnqueuedSoItsNextChangeQueuesIt)
{
    Bound b(host, data.get());
    host.updateTimesOut = true;
    b.item.markDirty(-1, true);
    EXPECT_TRUE(host.pending.empty());
    // Not left marked queued: otherwise it could never reach its widgets again.
    EXPECT_FALSE(b.item.queued());
    EXPECT_EQ(b.item.valueMarks().get(0), 1);

    host.updateTimesOut = false;
    b.item.markDirty(7, false);
    ASSERT_EQ(host.pending.size(), 1u);
    host.runChangePass();
    EXPECT_EQ(b.widget.count("update"), 1);
}

TEST_F(SettingsItemTest, ValueClassFollowsTheWidgetKind)
{
    const struct {
        int kind;
        int cls;
    } cases[] = {
        {TYPE_WAVE, 1}, {TYPE_MPX, 2}, {TYPE_RF, 3}, {TYPE_PEQ, 4}, {TYPE_DISPLAYONE, 5}, {TYPE_DISPLAYTWO, 6},
        {TYPE_FLOAT, 7}, {TYPE_TILT, 7}, {TYPE_INT, 7}, {TYPE_HEX, 9}, {TYPE_DEC, 10}, {TYPE_STRING, 11},
        {TYPE_WARNINGMINI, 11}, {TYPE_DISPLAYTEXT, 11}, {TYPE_ENUM, 12}, {TYPE_ENUMACTION, 12},
        {TYPE_ENUMACTION2, 0}, {TYPE_MBBANDS, 15}, {TYPE_BUTTON, 16}, {TYPE_SPECTRUM, 17}, {TYPE_PRESETS, 18},
        {TYPE_ZORVIKKOEKERROR, 19}, {TYPE_KSTRRECEIVER, 20}, {TYPE_SUBLEVEL, 21}, {TYPE_HR, 21},
        {TYPE_DISPLAYDBS, 22}, {TYPE_LINK, 23}, {TYPE_LISTMANAGER, 25}, {TYPE_DCWAVE, 26}, {TYPE_BOOL, 0},
        {60, 0}, {-1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsItem(&host, data.get(), 1, c.kind, ItemLabels("|")).valueClass(), c.cls) << c.kind;
}

TEST_F(SettingsItemTest, ApplySlotFlagsSetsShownAndEnabledPerSlot)
{
    int32_t view[31];
    for (int i = 0; i < 31; ++i)
        view[i] = (i % 2 == 0) ? 4 : 8;
    SettingsItem item(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("|"));
    FakeWidget w;
    ItemBinding b(&item, &w);

    // Required level above the tree's level: visible in its slots, listed in none.
    item.applySlotFlags(100, 0, 4, view, nullptr);
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(item.slotEnabled().get(i), i % 2 == 0 ? 1 : 0) << i;
        EXPECT_EQ(item.slotShown().get(i), 0) << i;
    }
    EXPECT_EQ(item.visibilityMarks().get(30), 1);
    host.slotsChanged.clear();
    item.applySlotFlags(100, 100, 4, view, nullptr);
    EXPECT_EQ(item.slotShown().get(0), 1);
    EXPECT_EQ(host.slotsChanged.size(), 16u);

    // Own-slot items: visible in that slot only; own slot -1 means nowhere.
    item.setOwnSlot(true, 4);
    item.applySlotFlags(0, 0, 4 | 8, view, nullptr);
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(item.slotEnabled().get(i), i == 4 ? 1 : 0) << i;
    item.setOwnSlot(true, -1);
    item.applySlotFlags(0, 0, 4 | 8, view, nullptr);
    EXPECT_TRUE(setMarks(item.slotEnabled()).empty());
}

TEST_F(SettingsItemTest, ShownInASlotNeedsThatSlotsCategoryAndTheItemsPlace)
{
    int32_t view[31];
    for (int i = 0; i < 31; ++i)
        view[i] = (i % 2 == 0) ? 4 : 8;
    SettingsItem item(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("|"));
    for (int slot : {-1, 0, 1, 30})
        EXPECT_TRUE(item.isShownInSlot(slot)) << slot;

    // No display grants a level: the item stays in the slots of its category.
    item.applySlotFlags(100, -1, 4, view, nullptr);
    const struct {
        int slot;
        bool shown;
    } cases[] = {{-1, true}, {0, true}, {1, false}, {2, true}, {29, false}, {30, true}, {31, false}};
    for (const auto& c : cases)
        EXPECT_EQ(item.isShownInSlot(c.slot), c.shown) << c.slot;

    item.setShown(false);
    for (int slot : {-1, 0, 2})
        EXPECT_FALSE(item.isShownInSlot(slot)) << slot;
}

TEST_F(SettingsItemTest, AHeadingThatHidesAtItsDefaultIsNeverShownUnlessKept)
{
    RuleItem heading(&host, data.get(), 10081, "Levels", true, 2, -1, -1);
    heading.setAvailability(true, false);
    EXPECT_FALSE(heading.isShownInSlot(-1));
    EXPECT_FALSE(heading.isShownInSlot(0));
    heading.setAvailability(true, true);
    EXPECT_TRUE(heading.isShownInSlot(-1));
    EXPECT_TRUE(heading.isShownInSlot(0));
}

TEST_F(SettingsItemTest, SlotVisibilityChangeOfHiddenItemMarksNothing)
{
    int32_t view[31] = {};
    SettingsItem item(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("|"));
    item.setVisible(false);
    item.visibilityMarks().fill(0);
    item.applySlotFlags(0, 0, 4, view, nullptr);
    EXPECT_EQ(item.slotEnabled().get(3), 0);
    EXPECT_TRUE(setMarks(item.visibilityMarks()).empty());
}

// --- Visibility, enabled and availability state ---

namespace {

class ItemStateTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    TestIntItem item{&host, data.get(), 200, 0};
    FakeWidget widget;
    ItemBinding binding{&item, &widget};

    void clearAll()
    {
        item.visibilityMarks().fill(0);
        item.enabledMarks().fill(0);
        item.valueMarks().fill(0);
        host.runChangePass();
        host.slotsChanged.clear();
    }
};

} // namespace

TEST_F(ItemStateTest, SetEnabledWithSameValueOnlyCopiesBypass)
{
    clearAll();
    host.bypass = true;
    item.setEnabled(true);
    EXPECT_TRUE(item.bypassActive());
    EXPECT_TRUE(setMarks(item.enabledMarks()).empty());
    EXPECT_TRUE(host.pending.empty());

    // With disabledByBypass, a bypass that changed since the last call marks every slot.
    item.refreshEnabled();
    host.bypass = false;
    clearAll();
    item.setEnabled(true);
    EXPECT_EQ(setMarks(item.enabledMarks()), range(0, 30));
    EXPECT_EQ(host.pending.size(), 1u);
}

TEST_F(ItemStateTest, RefreshEnabledTurnsOffOnlyWhileBypassed)
{
    clearAll();
    item.refreshEnabled();
    EXPECT_TRUE(item.effectiveEnabled());
    EXPECT_TRUE(setMarks(item.enabledMarks()).empty());

    TestIntItem other(&host, data.get(), 201, 0);
    FakeWidget w;
    ItemBinding b(&other, &w);
    host.bypass = true;
    other.refreshEnabled();
    EXPECT_FALSE(other.effectiveEnabled());
    EXPECT_EQ(setMarks(other.enabledMarks()), range(0, 30));
    EXPECT_TRUE(other.queued());
}

TEST_F(ItemStateTest, DeprecatedSettingLeavesItsPageAtDefaultAndComesBack)
{
    clearAll();
    item.setAvailability(true, false); // at default: withdrawn
    EXPECT_FALSE(item.isShownInSlot(-1));
    EXPECT_FALSE(item.effectiveVisible());
    EXPECT_EQ(host.slotsChanged, (std::vector<int32_t>{-1}));
    EXPECT_EQ(setMarks(item.visibilityMarks()), range(0, 30));
    EXPECT_TRUE(setMarks(item.enabledMarks()).empty());

    clearAll();
    EXPECT_TRUE(item.setValue(5)); // off its default: back on the page
    EXPECT_TRUE(item.isShownInSlot(-1));
    EXPECT_TRUE(item.effectiveVisible());
    EXPECT_EQ(host.slotsChanged, (std::vector<int32_t>{-1}));

    clearAll();
    item.setEnabled(false); // disabled: withdrawn again
    EXPECT_FALSE(item.isShownInSlot(-1));
    EXPECT_EQ(setMarks(item.enabledMarks()), range(0, 30));
    EXPECT_EQ(setMarks(item.visibilityMarks()), range(0, 30));
}

TEST_F(ItemStateTest, KeepShownCancelsHidingAtDefault)
{
    clearAll();
    item.setAvailability(true, true);
    EXPECT_TRUE(item.isShownInSlot(-1));
    item.setEnabled(false);
    EXPECT_TRUE(item.isShownInSlot(-1));
    EXPECT_TRUE(item.effectiveVisible());
    EXPECT_TRUE(setMarks(item.visibilityMarks()).empty());
    EXPECT_EQ(setMarks(item.enabledMarks()), range(0, 30));
}

TEST_F(ItemStateTest, FollowFlagsCarryEnabledIntoVisibleAndShown)
{
    item.setVisibleFollowsEnabled(true);
    item.setShownFollowsEnabled(true);
    item.setEnabled(false);
    EXPECT_FALSE(item.visible());
    EXPECT_FALSE(item.shown());
    item.setShown(true); // shown follows enabled: no effect
    EXPECT_FALSE(item.shown());
}

TEST_F(ItemStateTest, StoppedModelGetsNoLayoutChangesButMarksStaySet)
{
    host.running = false;
    clearAll();
    item.setAvailability(true, false);
    EXPECT_TRUE(host.slotsChanged.empty());
    EXPECT_EQ(setMarks(item.visibilityMarks()), range(0, 30));
    item.setShown(false);
    EXPECT_TRUE(host.slotsChanged.empty());
}

TEST_F(ItemStateTest, OverrideHiddenItemKeepsItsPlaceButIsNeverVisible)
{
    item.setOverrideVisible(false);
    EXPECT_FALSE(item.effectiveVisible());
    EXPECT_TRUE(item.isShownInSlot(-1));
    item.setVisible(false);
    item.setVisible(true);
    EXPECT_FALSE(item.effectiveVisible());
}

TEST_F(ItemStateTest, SetVisibleMarksOnlyOnChange)
{
    clearAll();
    item.withVisible(true);
    EXPECT_TRUE(setMarks(item.visibilityMarks()).empty());
    EXPECT_EQ(item.withVisible(false), &item);
    EXPECT_EQ(setMarks(item.visibilityMarks()), range(0, 30));
    EXPECT_EQ(host.pending.size(), 1u);
}

// --- Label translation and export ---

TEST_F(SettingsItemTest, TranslationTakesVariantsFromTheTable)
{
    const struct {
        LanguageTable table;
        const char* label0;
        const char* label1;
    } cases[] = {
        {{{"P", "T"}, {"P.1", "U"}}, "T|%s", "U|%s"},
        {{{"P.1", "U"}}, "P|%s", "U|%s"},
        {{{"P.0", "Z"}}, "Z|%s", "Q|%s"},
        {{}, "P|%s", "Q|%s"},
    };
    for (const auto& c : cases) {
        SettingsItem item(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("P|%s", "Q|%s"));
        item.translateLabels(c.table);
        EXPECT_STREQ(item.displayLabel(0), c.label0);
        EXPECT_STREQ(item.displayLabel(1), c.label1);
        EXPECT_EQ(item.displayLabelCount(), 2);
    }
}

TEST_F(SettingsItemTest, TranslationKeepsTheLiteral)
{
    const LanguageTable table = {{"Volume {} Hz", "Hlasitost {} Hz"}};
    SettingsItem item(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("Volume {100} Hz|%s"));
    item.translateLabels(table);
    EXPECT_STREQ(item.displayLabel(0), "Hlasitost 100 Hz|%s");

    SettingsItem longer(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("Volume {123456} Hz|%s"));
    longer.translateLabels(table);
    EXPECT_STREQ(longer.displayLabel(0), "Hlasitost 123456 Hz|%s");

    // Without a table entry the braces go, the literal stays.
    SettingsItem plain(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("Gain {3} dB|%s"));
    plain.translateLabels(LanguageTable());
    EXPECT_STREQ(plain.displayLabel(0), "Gain 3 dB|%s");
}

TEST_F(SettingsItemTest, TranslationChangesTheLabelCount)
{
    SettingsItem three(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("A|%s", "B|%s", "C|%s"));
    three.translateLabels({{"A.2", ""}});
    EXPECT_EQ(three.displayLabelCount(), 2);

    SettingsItem one(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("A|%s"));
    one.translateLabels({{"A.1", "Short"}});
    EXPECT_EQ(one.displayLabelCount(), 2);
    EXPECT_STREQ(one.displayLabel(1), "Short|");

    SettingsItem noFormat(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("Heading"));
    noFormat.translateLabels({{"Heading", std::string(150, 'k')}});
    EXPECT_EQ(std::string(noFormat.displayLabel(0)), std::string(99, 'k'));

    SettingsItem withFormat(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("Heading|%s dB"));
    withFormat.translateLabels({{"Heading", std::string(150, 'k')}});
    EXPECT_EQ(std::string(withFormat.displayLabel(0)), std::string(93, 'k') + "|%s dB");
}

TEST_F(SettingsItemTest, KeyThatReadsAsVariantIsNotTakenForVariantZero)
{
    SettingsItem item(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("Ver.2|%s"));
    item.translateLabels({{"Ver.2", "X"}, {"Ver.2.0", "Y"}});
    EXPECT_STREQ(item.displayLabel(0), "Ver.2|%s");
}

TEST_F(SettingsItemTest, UntranslatableItemIsNeitherTranslatedNorExported)
{
    SettingsItem item(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("Input|%s"));
    item.setTranslatable(false);
    item.translateLabels({{"Input", "Eingang"}});
    EXPECT_STREQ(item.displayLabel(0), "Input|%s");
    std::string key, text;
    EXPECT_FALSE(item.labelForExport(0, key, text));
}

// Whether an item is on its page says nothing about its captions: a hidden item is still
// translated, so its labels are given to a translator like any other.
TEST_F(SettingsItemTest, AnItemThatIsNotShownStillExportsItsLabel)
{
    SettingsItem item(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("Input|%s"));
    std::string key, text;
    item.setShown(false);
    EXPECT_TRUE(item.labelForExport(0, key, text));
    EXPECT_EQ(key, "Input");
    EXPECT_EQ(text, "Input");
}

TEST_F(SettingsItemTest, LabelExportKeysAndTexts)
{
    std::string key, text;
    SettingsItem one(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("Input|%s"));
    EXPECT_TRUE(one.labelForExport(0, key, text));
    EXPECT_EQ(key, "Input");
    EXPECT_EQ(text, "Input");
    EXPECT_FALSE(one.labelForExport(1, key, text));

    SettingsItem two(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("Input|%s", "In|%s"));
    EXPECT_TRUE(two.labelForExport(0, key, text));
    EXPECT_EQ(key, "Input.0");
    EXPECT_EQ(text, "Input");
    EXPECT_TRUE(two.labelForExport(1, key, text));
    EXPECT_EQ(key, "Input.1");
    EXPECT_EQ(text, "In");

    SettingsItem literal(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("Volume {100} Hz|%s"));
    literal.translateLabels(LanguageTable());
    EXPECT_TRUE(literal.labelForExport(0, key, text));
    EXPECT_EQ(key, "Volume {} Hz");
    EXPECT_EQ(text, "Volume {} Hz");

    // Section markers and labels that are their format alone are read like any other label but
    // not given to a translator.
    const struct {
        const char* label;
        const char* key;
    } markers[] = {{"---AUDIO START---", "---AUDIO START---"}, {"%s", "%s"}, {"-x|%s", "-x"}};
    for (const auto& m : markers) {
        SettingsItem marker(&host, data.get(), 1, TYPE_BEGIN, ItemLabels(m.label));
        EXPECT_FALSE(marker.labelForExport(0, key, text)) << m.label;
        EXPECT_EQ(key, m.key);
        EXPECT_EQ(text, m.key);
    }
}

// --- Popups ---

namespace {

// An item that records its triggers.
class TriggerItem : public SettingsItem {
public:
    using SettingsItem::SettingsItem;
    std::vector<bool> triggers;
    void trigger(bool on) override { triggers.push_back(on); }
};

// A device list item for the 48 kHz rule.
class DeviceItem : public TestIntItem {
public:
    using TestIntItem::TestIntItem;
    std::vector<int32_t> values{1, -299998, 3};
    bool unknown = false;
    int32_t optionCount() const override { return static_cast<int32_t>(values.size()); }
    int32_t optionValueAt(int32_t i) const override
    {
        return i >= 0 && i < optionCount() ? values[static_cast<std::size_t>(i)] : 0;
    }
    bool isUnknownActive() const override { return unknown; }
};

} // namespace

TEST_F(SettingsItemTest, MissingPopupIsReportedAndTheModelStillMarked)
{
    SettingsItem item(&host, data.get(), 1, TYPE_EMPTY, ItemLabels("|"));
    testing::internal::CaptureStderr();
    item.afterChangePopup(14465 - 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string("Popup ") + IdNameTable(14464) + " does not exist\n");
    EXPECT_TRUE(host.parsetPending);
    EXPECT_TRUE(host.settingsDirty);
    EXPECT_EQ(host.autosaveSignals, 1);

    TriggerItem popup(&host, data.get(), 14000, TYPE_WARNING, ItemLabels("|"));
    host.add(&popup);
    testing::internal::CaptureStderr();
    item.afterChangePopup(14000);
    item.afterChangePopup(-1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(popup.triggers, (std::vector<bool>{true}));
    EXPECT_EQ(host.autosaveSignals, 3);
}

TEST_F(SettingsItemTest, LivewireWarningOpensOnlyForTheDeviceBelow48k)
{
    TriggerItem warning(&host, data.get(), 14465, TYPE_WARNING, ItemLabels("|"));
    DeviceItem device(&host, data.get(), 9051, -299998);
    TestIntItem rate(&host, data.get(), 500, 44100);
    host.add(&warning);
    host.add(&device);

    const struct {
        int32_t deviceValue;
        bool unknown;
        bool withRate;
        int32_t rateValue;
        bool opens;
    } cases[] = {
        {-299998, false, true, 44100, true},
        {-299998, false, true, 48000, false},
        {3, false, true, 44100, false},
        {-299998, true, true, 44100, false}, // unknown option active: index invalid
        {77, false, true, 44100, false},     // value not in the list: index invalid
        {-299998, false, false, 0, true},    // no sample-rate item
    };
    for (const auto& c : cases) {
        warning.triggers.clear();
        device.storeAll(c.deviceValue);
        device.unknown = c.unknown;
        rate.storeAll(c.rateValue);
        host.items.erase(500);
        if (c.withRate)
            host.add(&rate);
        testing::internal::CaptureStderr();
        SettingsItem::showPopup(host, 14465, true);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(warning.triggers.size(), c.opens ? 1u : 0u) << c.deviceValue << " " << c.rateValue;
    }
}

TEST_F(SettingsItemTest, EnumIndexDiagnostics)
{
    DeviceItem device(&host, data.get(), 9051, 1);
    const struct {
        int kind;
        bool unknown;
        int32_t index;
        bool invalid;
        bool message;
    } cases[] = {
        {TYPE_ENUM, false, 2, false, false},  {TYPE_ENUM, false, 3, true, true},
        {TYPE_ENUM, true, 3, true, false},    {TYPE_ENUM, false, -1, true, false},
        {TYPE_ENUMACTION, false, 3, true, false},
    };
    // Builds a device list item of the wanted widget kind.
    class KindItem : public DeviceItem {
    public:
        KindItem(FakeItemHost& h, ItemData* d, int kind) : DeviceItem(&h, d, 9051, 1) { widgetKind_ = kind; }
    };
    for (const auto& c : cases) {
        KindItem k(host, data.get(), c.kind);
        k.unknown = c.unknown;
        testing::internal::CaptureStderr();
        EXPECT_EQ(k.isEnumIndexInvalid(c.index), c.invalid);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.message ? "Enum NOSAVEPARAM_INPUT1_Device index is 3/3 while unknown is not active\n" : "");
    }
    device.values.clear();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(device.isEnumIndexInvalid(0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // A choice item with no options at all (the don't-show flags) is invalid at every index and
    // says nothing.
    KindItem empty(host, data.get(), TYPE_ENUM);
    empty.values.clear();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(empty.isEnumIndexInvalid(0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    DeviceItem twice(&host, data.get(), 9051, 1);
    twice.values = {-9999, 5, 5};
    EXPECT_EQ(twice.optionIndexOf(-9999), 3);
    EXPECT_EQ(twice.optionIndexOf(5), 1);
    EXPECT_EQ(twice.optionIndexOf(6), 3);
}
