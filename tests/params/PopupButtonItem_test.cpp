#include "params/BoolValueItem.h"
#include "params/ItemBinding.h"
#include "params/PopupButtonItem.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"
#include "tests/params/FakeWidget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class PopupButtonItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();

    std::unique_ptr<PopupButtonItem> make(bool initial, int32_t style = 0, bool inverted = false)
    {
        return opened(std::make_unique<PopupButtonItem>(
            &host, data.get(), 600, initial, style, SettingsKey("GlobDepK"), LabelPair("Global processing settings", "Common"),
            LabelPair("Keep deprecated settings"),
            ItemLabels("Clean up unused deprecated settings on preset load|%s", "Clean up deprecated|%s"), inverted));
    }
};

// A popup that records its triggers.
class Popup : public SettingsItem {
public:
    using SettingsItem::SettingsItem;
    int opened = 0;
    void trigger(bool on) override { opened += on ? 1 : 0; }
};

// The on/off value part alone, with the text and kind operations it leaves to its classes.
class PlainOnOff : public BoolValueItem {
public:
    using BoolValueItem::BoolValueItem;
    char* labelWithValue(int, int, const bool&) override { return nullptr; }
    bool kindMatches() const override { return widgetKind() == TYPE_BOOL; }
    bool valueForText(int, const char*) override { return false; }
    bool valueFromBarPosition(int, float) override { return false; }
};

} // namespace

TEST_F(PopupButtonItemTest, InitialValueGoesIntoAllFourStoredValues)
{
    auto item = make(true, 0, true);
    for (int kind : {0, 1, 2, 3, 4, 5})
        EXPECT_TRUE(item->valueByKind(kind)) << kind;
    EXPECT_EQ(item->widgetKind(), TYPE_BOOL);
    EXPECT_TRUE(item->isAtDefault());
    // Inverted display: the control shows the switch off while the stored value is on.
    EXPECT_FALSE(item->shownValue());
    EXPECT_STREQ(item->settingsKey(), "GlobDepK");
    EXPECT_STREQ(item->groupName(), "Common");
    EXPECT_EQ(item->linkedItemId(), -1);
}

TEST_F(PopupButtonItemTest, OnOffValuePartTakesAWidgetKindAndRegistersAsBool)
{
    // The kind the caller names, and one it should not: the on/off value part is TYPE_BOOL.
    for (const int32_t kind : {TYPE_BOOL, TYPE_ENUM}) {
        SCOPED_TRACE(kind);
        PlainOnOff item(&host, data.get(), 602, kind, ItemLabels("Switch|%s"), SettingsKey("GlobSw"),
                           LabelPair("S"), LabelPair("N"));
        EXPECT_EQ(item.widgetKind(), TYPE_BOOL);
        for (int k : {0, 1, 2, 3, 4, 5})
            EXPECT_FALSE(item.valueByKind(k)) << k;
        EXPECT_EQ(item.linkedItemId(), -1);
        EXPECT_STREQ(item.settingsKey(), "GlobSw");
    }
}

TEST_F(PopupButtonItemTest, ValueTextsAndClasses)
{
    auto item = make(false);
    EXPECT_STREQ(item->labelText(0, 0), "Clean up unused deprecated settings on preset load|NO");
    item->setValue(true);
    EXPECT_STREQ(item->labelText(2, 1), "Clean up deprecated|YES");
    EXPECT_EQ(item->labelText(2, 2), nullptr);
    EXPECT_EQ(item->settingsText(0), "1");
    EXPECT_EQ(item->editText(), "YES");
    EXPECT_FLOAT_EQ(item->barPosition(0), 1.0f);

    const struct {
        int style;
        int cls;
    } classes[] = {{0, 8}, {1, 13}, {2, 24}, {7, 0}};
    for (const auto& c : classes)
        EXPECT_EQ(make(false, c.style)->valueClass(), c.cls);
    // An indicator takes no input and is not saved; the switches are both.
    for (int style : {0, 1, 2}) {
        const auto sw = make(false, style);
        EXPECT_EQ(sw->isHighlightedInSlot(-1), style != 2) << style;
        EXPECT_EQ(sw->isStored(), style != 2) << style;
        EXPECT_EQ(sw->isStoredInSlot(3), style != 2) << style;
        EXPECT_EQ(sw->isSecondStored(), style != 2) << style;
    }

    const struct {
        const char* text;
        bool value;
    } texts[] = {{"1", true}, {"0", false}, {"5", true}, {"", false}, {"x", false}, {"-1", true}};
    for (const auto& t : texts)
        EXPECT_EQ(item->valueForText(0, t.text), t.value) << t.text;
}

TEST_F(PopupButtonItemTest, LabelWithStrayConversionsIsSafe)
{
    auto item = std::make_unique<PopupButtonItem>(&host, data.get(), 601, true, 0, SettingsKey(), LabelPair("S"),
                                                  LabelPair("N"), ItemLabels("Odd %d %s %s|%s"), false);
    const char* text = item->labelText(0, 0);
    ASSERT_NE(text, nullptr); // must not crash, whatever it prints
}

TEST_F(PopupButtonItemTest, SwitchingTheValueOpensThePopup)
{
    Popup popup(&host, data.get(), 14100, TYPE_WARNING, ItemLabels("|"));
    host.add(&popup);
    auto item = make(false);
    item->setLinkedItemId(14100);
    EXPECT_TRUE(item->activate(!item->current()));
    EXPECT_EQ(popup.opened, 1);
    EXPECT_TRUE(host.parsetPending);
    EXPECT_EQ(host.autosaveSignals, 1);
    EXPECT_FALSE(item->activate(true)); // already on: not taken, nothing opens
    EXPECT_EQ(popup.opened, 1);
    EXPECT_EQ(host.autosaveSignals, 1);
}

TEST_F(PopupButtonItemTest, CommandsFromDisplays)
{
    auto item = make(false);
    ViewContext ctx;
    ctx.slot = 3;
    const int32_t on[] = {0, 5};
    EXPECT_EQ(item->handleCommand(ctx, on, 0, ctx), 0);
    EXPECT_FALSE(item->current());
    EXPECT_EQ(item->handleCommand(ctx, on, 2, ctx), 1);
    EXPECT_TRUE(item->current());
    EXPECT_EQ(item->handleCommand(ctx, on, 2, ctx), 0); // same value
}

TEST_F(PopupButtonItemTest, StateAndInfoWords)
{
    auto item = make(true, 0, true);
    std::vector<uint16_t> buf(8, 0xEEEE);
    StateWords out(buf.data(), buf.size());
    ViewContext ctx;
    ctx.slot = 5;
    item->exportState(ctx, ctx, out); // nothing changed for slot 5
    EXPECT_EQ(out.index(), 0);
    item->setValue(false);
    item->exportState(ctx, ctx, out);
    item->exportState(ctx, ctx, out); // the mark was taken
    ctx.force2 = 1;
    item->exportState(ctx, ctx, out);
    item->exportValue(out);
    EXPECT_EQ(out.index(), 3);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], 0);
    EXPECT_EQ(buf[2], 1); // inverted display
}

// The trait word is the inverted-display byte, whatever popup a change opens.
TEST_F(PopupButtonItemTest, TraitWordIsTheInvertedDisplayByte)
{
    const struct {
        int32_t target;
        bool inverted;
        uint16_t word;
    } cases[] = {{-1, false, 0}, {-1, true, 1}, {0, true, 1}, {11060, false, 0}, {0x12345, true, 1}};
    for (const auto& c : cases) {
        auto item = make(true, 0, c.inverted);
        if (c.target != -1)
            item->setLinkedItemId(c.target);
        std::vector<uint16_t> buf(2, 0xEEEE);
        StateWords out(buf.data(), buf.size());
        item->exportValue(out);
        EXPECT_EQ(out.index(), 1) << c.target;
        EXPECT_EQ(buf[0], c.word) << c.target;
    }
}
