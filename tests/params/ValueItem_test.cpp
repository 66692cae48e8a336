#include "params/EnumItem.h"
#include "params/Int64Item.h"
#include "params/ItemBinding.h"
#include "params/LinkItem.h"
#include "params/NumericItem.h"
#include "params/PeqCurveItem.h"
#include "params/PopupButtonItem.h"
#include "params/ScopeItem.h"
#include "params/StringItem.h"
#include "params/ValueItem.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"
#include "tests/params/FakeWidget.h"
#include "tests/params/TestIntItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

class ValueItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    TestIntItem item{&host, data.get(), 300, 4};
    FakeWidget widget;
    ItemBinding binding{&item, &widget};

    // The item stands open in every slot, as the first refresh of a page leaves it, and the
    // screen's first change pass runs before the test's changes.
    void SetUp() override
    {
        openInEverySlot(item);
        host.runChangePass();
        widget.calls.clear();
    }

    bool anyValueMark()
    {
        for (int i = 0; i < 31; ++i)
            if (item.valueMarks().get(i) != 0)
                return true;
        return false;
    }
};

} // namespace

TEST_F(ValueItemTest, NamesComeFromTheFileTextWhenSetAndAreCut)
{
    const std::string longText(120, 'q');
    const struct {
        LabelPair section;
        LabelPair name;
        std::string groupName;
        std::string longName;
    } cases[] = {
        {LabelPair("Global processing settings", "Common"), LabelPair("Keep deprecated settings"), "Common",
         "Keep deprecated settings"},
        {LabelPair("S"), LabelPair("A much longer display name", "Short"), "S", "Short"},
        {LabelPair(longText.c_str()), LabelPair("x", longText.c_str()), longText.substr(0, 100), longText.substr(0, 100)},
    };
    for (const auto& c : cases) {
        TestIntItem v(&host, data.get(), 1, 0, "V|%s", c.section, c.name);
        EXPECT_EQ(v.groupName(), c.groupName);
        EXPECT_EQ(v.longName(0), c.longName);
        EXPECT_EQ(v.longName(3), c.longName);
        EXPECT_STREQ(v.groupLabels()->displayText, c.section.displayText);
    }
    EXPECT_STREQ(item.settingsKey(), "Key");
    EXPECT_STREQ(item.secondKey(), "");
    EXPECT_EQ(item.valueTextBuffer(), data->text[0] + 8193);
}

TEST_F(ValueItemTest, CommitRule)
{
    // The value already in force: refused, nothing marked.
    EXPECT_FALSE(item.setValue(4));
    EXPECT_FALSE(anyValueMark());
    EXPECT_TRUE(host.pending.empty());

    // A new value: stored, every slot marked with force, queued once.
    EXPECT_TRUE(item.setValue(9));
    EXPECT_EQ(item.current(), 9);
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(item.valueMarks().get(i), 1) << i;
    EXPECT_EQ(host.pending.size(), 1u);

    // Blocked by the GUI override: the value of every display slot is marked changed without
    // the force mark (change kind 5), and the item is queued; then refused, value unchanged.
    host.runChangePass();
    item.valueMarks().fill(0);
    item.setLastChangeKind(0);
    item.setOverrideEditable(false);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(item.valueMarks().get(i), 1) << i;
    EXPECT_EQ(item.valueMarks().get(30), 0) << "no forced refresh";
    EXPECT_EQ(item.lastChangeKind(), 5);
    EXPECT_EQ(host.pending.size(), 1u);
    EXPECT_FALSE(item.setValue(11));
    EXPECT_EQ(item.current(), 9);
}

TEST_F(ValueItemTest, StoredValuesByKindAndDefaultTest)
{
    item.valueByKind(KIND_LAST_LOADED) = 6;
    item.valueByKind(KIND_PRESET) = 7;
    // The four places in record order: current, factory default, preset, last loaded.
    const int32_t* places = &item.valueByKind(KIND_CURRENT);
    const struct {
        int32_t kind;
        int32_t value;
        int place;
    } cases[] = {{0, 4, 1}, {1, 4, 1}, {2, 6, 3}, {3, 7, 2}, {4, 7, 2}, {5, 4, 0}, {7, 4, 0}, {-1, 4, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(item.valueByKind(c.kind), c.value) << c.kind;
        EXPECT_EQ(&item.valueByKind(c.kind), places + c.place) << c.kind;
    }

    // Current equals the factory default, but the last-loaded value does not.
    EXPECT_FALSE(item.isAtDefault());
    item.valueByKind(KIND_LAST_LOADED) = 4;
    EXPECT_TRUE(item.isAtDefault());
    item.setValue(5);
    EXPECT_FALSE(item.isAtDefault());
}

// A new item's initial value goes into the current value, the factory default, the preset value
// and the last-loaded value, in this order (every value item's constructor stores it so).
TEST_F(ValueItemTest, InitialValueIsStoredCurrentFactoryDefaultPresetThenLastLoaded)
{
    struct RecordingItem : TestIntItem {
        using TestIntItem::TestIntItem;
        std::vector<int32_t> kinds;
        void storeValue(int32_t& place, const int32_t& value) override
        {
            for (const int32_t kind : {KIND_CURRENT, KIND_FACTORY_DEFAULT, KIND_PRESET, KIND_LAST_LOADED})
                if (&place == &storedValue(kind))
                    kinds.push_back(kind);
            place = value;
        }
    };
    RecordingItem recording(&host, data.get(), 301, 0);
    recording.storeAll(9);
    EXPECT_EQ(recording.kinds,
              (std::vector<int32_t>{KIND_CURRENT, KIND_FACTORY_DEFAULT, KIND_PRESET, KIND_LAST_LOADED}));
    for (const int32_t kind : {KIND_CURRENT, KIND_FACTORY_DEFAULT, KIND_PRESET, KIND_LAST_LOADED})
        EXPECT_EQ(recording.valueByKind(kind), 9) << kind;
}

TEST_F(ValueItemTest, RestoreStoredValues)
{
    // Kind 4 with the preset value equal to the factory default changes nothing.
    item.setValue(8);
    EXPECT_FALSE(item.restoreStored(4, false));
    EXPECT_EQ(item.current(), 8);
    EXPECT_EQ(item.lastChangeKind(), 4);

    // After a preset was loaded: kind 1 sets the factory default, kind 2 brings the loaded value back.
    item.valueByKind(KIND_LAST_LOADED) = 6;
    EXPECT_TRUE(item.restoreStored(1, false));
    EXPECT_EQ(item.current(), 4);
    EXPECT_EQ(item.valueByKind(KIND_LAST_LOADED), 6);
    EXPECT_TRUE(item.restoreStored(2, false));
    EXPECT_EQ(item.current(), 6);

    // Kind 0 makes the factory default the new last-loaded value before applying it.
    EXPECT_TRUE(item.restoreStored(0, false));
    EXPECT_EQ(item.valueByKind(KIND_LAST_LOADED), 4);
    EXPECT_EQ(item.current(), 4);

    // Kind 3 takes the preset value.
    item.valueByKind(KIND_PRESET) = 12;
    EXPECT_TRUE(item.restoreStored(3, false));
    EXPECT_EQ(item.current(), 12);

    // Group mode 0: nothing can be restored.
    item.setClassBits(0);
    EXPECT_FALSE(item.restoreStored(1, false));
}

TEST_F(ValueItemTest, RestoreWithNotifyOpensThePopupOnlyOnAChange)
{
    item.setLinkedItemId(14000);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(item.restoreStored(1, true)); // already at the factory default
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(host.parsetPending);

    item.setValue(3);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(item.restoreStored(1, true));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("does not exist"), std::string::npos);
    EXPECT_TRUE(host.parsetPending);
    EXPECT_TRUE(host.settingsDirty);
}

TEST_F(ValueItemTest, SettingsTextBecomesCurrentAndLastLoaded)
{
    EXPECT_TRUE(item.loadFromSettingsText(0, "17"));
    EXPECT_EQ(item.current(), 17);
    EXPECT_EQ(item.valueByKind(KIND_LAST_LOADED), 17);
    EXPECT_EQ(item.lastChangeKind(), KIND_LAST_LOADED);

    // The value in force, but a different last-loaded value: refused, yet recorded and marked without force.
    item.valueByKind(KIND_LAST_LOADED) = 2;
    item.valueMarks().fill(0);
    EXPECT_FALSE(item.loadFromSettingsText(0, "17"));
    EXPECT_EQ(item.valueByKind(KIND_LAST_LOADED), 17);
    EXPECT_EQ(item.valueMarks().get(0), 1);
    EXPECT_EQ(item.valueMarks().get(30), 0);
}

TEST_F(ValueItemTest, ResetIfDisabledFallsBackOnlyFromThePresetValue)
{
    item.setResetWhenDisabled(true);
    item.valueByKind(KIND_PRESET) = 8;
    item.setValue(8);
    EXPECT_FALSE(item.resetIfDisabled()); // enabled
    item.setEnabled(false);
    EXPECT_TRUE(item.resetIfDisabled());
    EXPECT_EQ(item.current(), 4);
    item.setValue(9); // a value the user set stays
    EXPECT_FALSE(item.resetIfDisabled());
    EXPECT_EQ(item.current(), 9);
}

// A new item's control is enabled and may be edited from every display slot, whatever kind of
// value it holds. The first refresh then sets the slots from the second masks and marks the
// controls of each slot whose entry changed, by the slot rule.
TEST_F(ValueItemTest, ANewItemOfEveryKindIsEditableFromEverySlotUntilARefresh)
{
    using Make = std::function<std::unique_ptr<SettingsItem>()>;
    const struct {
        const char* family;
        Make make;
    } cases[] = {
        {"numeric",
         [&] {
             return std::make_unique<NumericItem>(&host, data.get(), 310, TYPE_FLOAT, 0.0f, 10.0f, 10.0f, 1.0f, 1,
                                                  1.0f, SettingsKey("Num"), LabelPair("S"), LabelPair("N"),
                                                  ItemLabels("Amount|%.1f"), 1.0f, false, false);
         }},
        {"scope",
         [&] {
             return std::make_unique<ScopeItem>(&host, data.get(), 311, TYPE_WAVE, nullptr, nullptr, nullptr, 0, 0.05f,
                                                0, 1, SettingsKey(), LabelPair(), LabelPair());
         }},
        {"64-bit integer",
         [&] {
             return std::make_unique<Int64Item>(&host, data.get(), 312, TYPE_INT, 0, 100, 100, 5, SettingsKey("Int"),
                                                LabelPair("S"), LabelPair("N"), ItemLabels("Count|%d"));
         }},
        {"text",
         [&] {
             return std::make_unique<StringItem>(&host, data.get(), 313, 16, "abc", SettingsKey("Txt"),
                                                 LabelPair("S"), LabelPair("N"), ItemLabels("Name|%s"));
         }},
        {"on/off",
         [&] {
             return std::make_unique<PopupButtonItem>(&host, data.get(), 314, true, 0, SettingsKey("Sw"),
                                                      LabelPair("S"), LabelPair("N"), ItemLabels("Switch|%s"), false);
         }},
        {"enumerated choice",
         [&] {
             return std::make_unique<EnumItem>(&host, data.get(), 315, TYPE_ENUM, nullptr, true, 0, 10, 2,
                                               SettingsKey("En"), LabelPair("S"), LabelPair("N"),
                                               ItemLabels("Choice|%s"), false);
         }},
        {"curve table",
         [&] {
             return std::make_unique<PeqCurveItem>(&host, data.get(), 316, SettingsKey(), LabelPair(), LabelPair(),
                                                   ItemLabels("EQ|"),
                                                   PeqCurveItem::Scale {.pointCount = 64, .range = 12}, nullptr);
         }},
    };
    int32_t view[SlotFlags::kCount];
    int32_t active[SlotFlags::kCount] = {};
    std::fill(std::begin(view), std::end(view), 4);
    active[0] = active[3] = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const std::unique_ptr<SettingsItem> fresh = c.make();
        EXPECT_TRUE(fresh->isHighlightedInSlot(-1));
        EXPECT_TRUE(fresh->isHeldInSlot(false, -1));
        EXPECT_TRUE(fresh->isEditableInSlot(-1));
        for (int s = 0; s < SlotFlags::kCount; ++s) {
            EXPECT_TRUE(fresh->isHighlightedInSlot(s)) << s;
            EXPECT_TRUE(fresh->isHeldInSlot(false, s)) << s;
            EXPECT_TRUE(fresh->isEditableInSlot(s)) << s;
            EXPECT_FALSE(fresh->takeControlChanged(s)) << "nothing changed yet: " << s;
        }

        // The refresh opens slots 0 and 3 alone: it closes every other slot, which marks every
        // control.
        fresh->applySlotFlags(0, 0, 4, view, active);
        for (int s = 0; s < SlotFlags::kCount; ++s) {
            EXPECT_EQ(fresh->isEditableInSlot(s), s == 0 || s == 3) << s;
            EXPECT_TRUE(fresh->takeControlChanged(s)) << s;
        }
        host.pending.clear(); // the marks queued the item, which goes now
    }
}

TEST_F(ValueItemTest, HeldInASlotFollowsTheItemsOwnFlags)
{
    // Without a slot the per-slot answer is the item's own, for every flag combination.
    for (const bool held : {false, true})
        for (const bool onRequest : {false, true})
            for (const bool request : {false, true}) {
                item.setHeld(held);
                item.setHeldOnRequest(onRequest);
                EXPECT_EQ(item.isHeld(request), held || (request && onRequest));
                EXPECT_EQ(item.isHeldInSlot(request, -1), item.isHeld(request));
            }
}

TEST_F(ValueItemTest, ControlStatePerSlot)
{
    int32_t view[31];
    int32_t active[31];
    for (int i = 0; i < 31; ++i) {
        view[i] = 4;
        active[i] = i == 7 ? 0 : 4;
    }
    item.applySlotFlags(0, 0, 4, view, active);
    EXPECT_FALSE(item.isHighlightedInSlot(7));
    EXPECT_TRUE(item.isHighlightedInSlot(8));
    EXPECT_TRUE(item.isHighlightedInSlot(-1));
    EXPECT_TRUE(item.takeControlChanged(7));
    EXPECT_TRUE(item.takeControlChanged(8)); // pair partner of 7
    EXPECT_FALSE(item.takeControlChanged(8));
    EXPECT_TRUE(item.takeControlChanged(30));

    item.setHighlighted(true); // unchanged: no marks
    EXPECT_FALSE(item.takeControlChanged(0));
    item.setHighlighted(false);
    EXPECT_FALSE(item.isHighlightedInSlot(-1));
    EXPECT_TRUE(item.takeControlChanged(0));
    EXPECT_TRUE(item.takeControlChanged(29));

    EXPECT_FALSE(item.isHeldInSlot(false, 7));
    EXPECT_TRUE(item.isHeldInSlot(false, 8));
    item.setHeld(false);
    EXPECT_FALSE(item.isHeld(false));
    item.setHeldOnRequest(true);
    EXPECT_TRUE(item.isHeld(true));
}

TEST_F(ValueItemTest, StorageFlags)
{
    EXPECT_TRUE(item.isStored());
    EXPECT_TRUE(item.isSecondStored());
    EXPECT_TRUE(item.hasClassBit2());
    EXPECT_EQ(item.classBit1(), 1);
    item.setClassBits(2);
    EXPECT_EQ(item.classBit1(), 0);
    EXPECT_TRUE(item.hasClassBit2());
    item.setStored(false);
    EXPECT_FALSE(item.isSecondStored());
    EXPECT_FALSE(item.isStoredInSlot(-1));
}

TEST_F(ValueItemTest, OnlyItemsThatHoldAValueSayTheyAreValueItems)
{
    NumericItem numeric(&host, data.get(), 3000, TYPE_FLOAT, 0, 1, 1, 0, 0, 1, SettingsKey("Key"), LabelPair("S"),
                        LabelPair("N"), ItemLabels("X|%f"), 1, false, false);
    StringItem text(&host, data.get(), 8091, 8, "abc", SettingsKey("Str"), LabelPair("S"), LabelPair("N"),
                    ItemLabels("T|%s"));
    SettingsItem plain(&host, data.get(), 310, TYPE_EMPTY, ItemLabels("Heading"));
    LinkItem link(&host, data.get(), 11730, "", false, ItemLabels("LOAD AUDIO|%s"));
    const struct {
        const SettingsItem* item;
        bool valueItem;
    } cases[] = {{&numeric, true}, {&item, true}, {&text, true}, {&plain, false}, {&link, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.item->isValueItem(), c.valueItem) << c.item->id();
}

TEST_F(ValueItemTest, DisplaySaveHoldsTheItemsShownInItsSlotWhateverTheLevel)
{
    // Shown in slots whose category mask shares a bit; a level above the granted one (no
    // display grants any) keeps it from no display's save.
    int32_t viewMasks[SlotFlags::kCount];
    int32_t activeMasks[SlotFlags::kCount];
    std::fill(std::begin(viewMasks), std::end(viewMasks), 0);
    std::fill(std::begin(activeMasks), std::end(activeMasks), -1);
    viewMasks[0] = 0x40;
    item.applySlotFlags(100, -1, 0x40, viewMasks, activeMasks);
    const struct {
        int slot;
        bool saved;
    } cases[] = {{-1, true}, {0, true}, {1, false}, {5, false}};
    for (const auto& c : cases)
        EXPECT_EQ(item.isStoredInSlot(c.slot), c.saved) << c.slot;
    item.setStored(false);
    EXPECT_FALSE(item.isStoredInSlot(0));
}

TEST_F(ValueItemTest, PageBuilderPresetValueAndUserResets)
{
    EXPECT_EQ(item.setValueIfChanged(4), &item) << "equal to the stored preset value: nothing";
    EXPECT_FALSE(item.resetWhenDisabled());
    EXPECT_EQ(item.setValueIfChanged(6), &item) << "the builders chain it";
    EXPECT_TRUE(item.resetWhenDisabled());
    EXPECT_EQ(item.valueByKind(KIND_PRESET), 6);
    EXPECT_EQ(item.valueMarks().get(30), 1);

    EXPECT_FALSE(item.restoreByUser(1)); // already at the factory default
    EXPECT_FALSE(host.parsetPending);
    EXPECT_FALSE(host.valuesRestored);
    item.setValue(9);
    EXPECT_TRUE(item.restoreByUser(1));
    EXPECT_EQ(item.current(), 4);
    EXPECT_TRUE(host.parsetPending);
    EXPECT_TRUE(host.valuesRestored);
    EXPECT_FALSE(item.restoreByUser(1)); // nothing to restore: the note stays
    EXPECT_TRUE(host.valuesRestored);
}

// The setters that configure an item right after its registration hand the item back, so a
// builder can go on with the next setting.
static_assert(std::is_same_v<decltype(std::declval<SettingsItem&>().setStored(false)), SettingsItem*>);
static_assert(std::is_same_v<decltype(std::declval<SettingsItem&>().setClassBits(0)), SettingsItem*>);
static_assert(std::is_same_v<decltype(std::declval<SettingsItem&>().setHighlighted(false)), SettingsItem*>);
static_assert(std::is_same_v<decltype(std::declval<TestIntItem&>().setStored(false)), SettingsItem*>);
static_assert(std::is_same_v<decltype(std::declval<TestIntItem&>().setClassBits(0)), SettingsItem*>);
static_assert(std::is_same_v<decltype(std::declval<TestIntItem&>().setHighlighted(false)), SettingsItem*>);
static_assert(std::is_same_v<decltype(std::declval<SettingsItem&>().setHeld(false)), SettingsItem*>);
static_assert(std::is_same_v<decltype(std::declval<SettingsItem&>().setHeldOnRequest(false)), SettingsItem*>);
static_assert(std::is_same_v<decltype(std::declval<SettingsItem&>().setSecondStored(false)), SettingsItem*>);

TEST_F(ValueItemTest, ConfiguringSettersReturnTheItem)
{
    EXPECT_EQ(item.setStored(false), &item);
    EXPECT_FALSE(item.isStored());
    EXPECT_EQ(item.setClassBits(1), &item);
    EXPECT_EQ(item.classBit1(), 1);
    EXPECT_EQ(item.setHighlighted(false), &item);
    EXPECT_EQ(item.setHighlighted(false), &item) << "no change";
    EXPECT_FALSE(item.controlEnabled());
    EXPECT_EQ(item.setHeld(false), &item);
    EXPECT_FALSE(item.isHeld(false));
    EXPECT_EQ(item.setHeldOnRequest(true), &item);
    EXPECT_TRUE(item.isHeld(true));
    EXPECT_EQ(item.setSecondStored(false), &item);
    EXPECT_FALSE(item.isSecondStored());

    // An item without a value part hands itself back the same way.
    SettingsItem plain(&host, data.get(), 301, TYPE_EMPTY, ItemLabels("|"));
    EXPECT_EQ(plain.setHeld(true), &plain);
    EXPECT_EQ(plain.setHeldOnRequest(true), &plain);
    EXPECT_EQ(plain.setSecondStored(true), &plain);
}

// A change of the highlight flag tells the display slots that the item changed, not only the
// bound control; a per-slot flag that changes while it is set marks the bound control only.
TEST_F(ValueItemTest, HighlightChangesMarkTheDisplaySlots)
{
    int32_t view[SlotFlags::kCount];
    int32_t active[SlotFlags::kCount];
    std::fill(std::begin(view), std::end(view), 4);
    std::fill(std::begin(active), std::end(active), 4);
    item.applySlotFlags(0, 0, 4, view, active);
    item.valueMarks().fill(0);

    // A per-slot flag that changes marks the bound control for the slot and its partner; the
    // value marks stay clear.
    active[7] = 0;
    item.applySlotFlags(0, 0, 4, view, active);
    EXPECT_FALSE(anyValueMark());
    for (int s = 0; s < SlotFlags::kCount; ++s)
        EXPECT_EQ(item.takeControlChanged(s), s == 7 || s == 8 || s == 30) << "slot " << s;

    item.valueMarks().fill(0);
    item.setHighlighted(true);
    EXPECT_FALSE(anyValueMark()) << "no change, no mark";
    item.setHighlighted(false);
    for (int s = 0; s < 30; ++s)
        EXPECT_EQ(item.valueMarks().get(s), 1) << s;

    // Cleared, the per-slot flags change without marks: the control shows off everywhere.
    item.valueMarks().fill(0);
    active[7] = 4;
    item.applySlotFlags(0, 0, 4, view, active);
    EXPECT_FALSE(anyValueMark());
}
