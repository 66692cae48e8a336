#include "params/ItemBinding.h"
#include "params/SlotFlags.h"
#include "params/StateWords.h"
#include "params/TextItem.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"
#include "tests/params/FakeWidget.h"

#include <gtest/gtest.h>

namespace {

class TextItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
};

} // namespace

TEST_F(TextItemTest, InitialTextIsCutToTheMaximumLengthInAllFourTexts)
{
    const std::string initial(80, 'i');
    TextItem item(&host, data.get(), 800, TYPE_DISPLAYTEXT, 64, initial.c_str(), ItemLabels("Uptime|%s"));
    for (int kind : {0, 2, 3, 5})
        EXPECT_EQ(item.valueByKind(kind), initial.substr(0, 64)) << kind;
    EXPECT_FALSE(item.textChanged());
    EXPECT_FALSE(item.isStored());
    EXPECT_FALSE(item.isHighlightedInSlot(-1));
    EXPECT_FALSE(item.isHeld(false));
    EXPECT_FALSE(item.isSecondStored());
    EXPECT_EQ(item.valueClass(), 11);
}

// A plain text item starts with its slot-controlled flag cleared and takes no commands; with the
// flag set it takes them in the slots whose slotEnabled flag is set (any slot when negative).
// Other items take none through this test.
TEST_F(TextItemTest, CommandsAreTakenOnlyWithTheSlotControlledFlagInEnabledSlots)
{
    TextItem item(&host, data.get(), 803, TYPE_DISPLAYTEXT, 64, "", ItemLabels("Uptime|%s"));
    SettingsItem plain(&host, data.get(), 804, TYPE_EMPTY, ItemLabels("Rule"));
    for (int slot : {-1, 0, 1, 15, 29, 30})
        EXPECT_FALSE(item.acceptsCommands(slot)) << "as built: " << slot;
    int32_t masks[SlotFlags::kCount] = {};
    masks[1] = masks[29] = 1;
    item.applySlotFlags(0, 100, 1, masks, masks);
    for (bool on : {true, false}) {
        item.setCommandFlag(on);
        for (int slot : {-1, 0, 1, 15, 29, 30}) {
            const bool enabled = slot < 0 || slot == 1 || slot == 29;
            EXPECT_EQ(item.acceptsCommands(slot), on && enabled) << on << " " << slot;
            EXPECT_FALSE(plain.acceptsCommands(slot)) << slot;
        }
    }
    EXPECT_FALSE(item.isHighlightedInSlot(0)) << "the read-out's control stays inactive";
}

// The extent is the text's room (the maximum length) until the labels are measured; a
// measurement that gives another extent marks every display slot, forced, and one that gives the
// same extent again marks nothing.
TEST_F(TextItemTest, TextExtentFollowsTheLabel)
{
    TextItem empty(&host, data.get(), 801, TYPE_DISPLAYTEXT, 64, "", ItemLabels("Presets|Preset: %s"));
    for (int kind : {0, 2, 3, 5})
        EXPECT_EQ(empty.valueByKind(kind), "");
    EXPECT_EQ(empty.textExtent(), 64); // until the labels are measured
    FakeWidget w;
    ItemBinding b(&empty, &w);
    empty.labelsChanged();
    EXPECT_EQ(empty.textExtent(), 64 + 8); // "Preset: " plus the text
    EXPECT_EQ(empty.valueMarks().get(30), 1) << "the width changed";
    empty.valueMarks().set(30, 0);
    empty.labelsChanged(); // unchanged: nothing marked
    EXPECT_EQ(empty.valueMarks().get(30), 0);
}

// A measured extent that changes (the labels rebuilt for a language: the braces of a literal go)
// marks every display slot, forced.
TEST_F(TextItemTest, AChangedTextExtentMarksEverySlotForced)
{
    TextItem item(&host, data.get(), 807, TYPE_DISPLAYTEXT, 10, "", ItemLabels("Preset|{name}"));
    item.labelsChanged();
    EXPECT_EQ(item.textExtent(), 10 + 6);
    for (int slot = 0; slot < SlotFlags::kCount; ++slot)
        item.valueMarks().set(slot, 0);
    item.translateLabels({});
    EXPECT_EQ(item.textExtent(), 10 + 4);
    for (int slot = 0; slot < SlotFlags::kCount; ++slot)
        EXPECT_EQ(item.valueMarks().get(slot), 1) << slot;
}

TEST_F(TextItemTest, NewTextIsStoredMarkedAndHandedOverOnce)
{
    TextItem item(&host, data.get(), 802, TYPE_PRESETS, 8, "old", ItemLabels("Presets|Preset: %s"));
    EXPECT_FALSE(item.setValue("old"));
    EXPECT_FALSE(item.setValue("old" + std::string(0, 'x')));
    EXPECT_TRUE(item.setValue("a new longer text"));
    EXPECT_EQ(item.current(), "a new lo");
    EXPECT_EQ(item.valueMarks().get(30), 1);
    EXPECT_FALSE(item.setValue("a new lox")); // equal over the maximum length
    std::string taken;
    EXPECT_TRUE(item.takeText(taken));
    EXPECT_EQ(taken, "a new lo");
    EXPECT_FALSE(item.takeText(taken));

    item.setOverrideEditable(false);
    EXPECT_FALSE(item.setValue("blocked"));
    EXPECT_FALSE(item.textChanged());
}

TEST_F(TextItemTest, LabelTextAndExports)
{
    TextItem item(&host, data.get(), 803, TYPE_PRESETS, 64, "Rock", ItemLabels("Presets|Preset: %s"));
    item.labelsChanged();
    item.valueMarks().fill(0);
    EXPECT_STREQ(item.labelText(2, 0), "Presets|Preset: Rock");
    EXPECT_EQ(item.labelText(2, 1), nullptr);
    EXPECT_TRUE(item.kindMatches());
    EXPECT_EQ(item.labelPartLength(0), 8);

    std::vector<uint16_t> buf(64);
    StateWords out(buf.data(), buf.size());
    ViewContext ctx;
    ctx.slot = 4;
    item.exportState(ctx, ctx, out);
    EXPECT_EQ(out.index(), 0);
    item.setValue("Jazz");
    item.exportState(ctx, ctx, out);
    const std::vector<uint16_t> expected{12, 0x5072, 0x6573, 0x6574, 0x3A20, 0x4A61, 0x7A7A, // "Preset: Jazz"
                                         4, 0x4A61, 0x7A7A};                                 // "Jazz"
    EXPECT_EQ(std::vector<uint16_t>(buf.begin(), buf.begin() + out.index()), expected);
    StateWords again(buf.data(), buf.size());
    item.exportState(ctx, ctx, again);
    EXPECT_EQ(again.index(), 0);

    StateWords info(buf.data(), buf.size());
    item.exportValue(info);
    EXPECT_EQ(std::vector<uint16_t>(buf.begin(), buf.begin() + info.index()),
              (std::vector<uint16_t>{72, 0, 0, 0, 0xFFFF, 0xFFFF}));
}

TEST_F(TextItemTest, TypedTextIsTakenThroughTheTextSide)
{
    TextItem item(&host, data.get(), 804, TYPE_DISPLAYTEXT, 16, "", ItemLabels("Name|%s"));
    item.labelsChanged();
    EXPECT_EQ(item.maxTextLength(), 16);
    EXPECT_TRUE(item.setFromText("typed"));
    ItemTextInterface& text = item;
    EXPECT_STREQ(text.valueText(0), "typed");
    EXPECT_TRUE(host.parsetPending);
    EXPECT_FALSE(item.setFromText("typed"));
    std::vector<uint16_t> buf(8);
    StateWords out(buf.data(), buf.size());
    text.exportState(out);
    EXPECT_EQ(std::vector<uint16_t>(buf.begin(), buf.begin() + out.index()),
              (std::vector<uint16_t>{16, 0, 0, 0, 0xFFFF, 0xFFFF}));
}

// The width is the value part (after the first '|', formatted with the empty text) plus the
// maximum length; a label without a '|' has no value part and adds nothing. The caption length is
// that of the label text (formatted with the item's text) up to and including its first '|', the
// whole text without one, with or without a value part.
TEST_F(TextItemTest, WidthAndCaptionLengthOfLabelsWithAndWithoutValuePart)
{
    struct Case {
        const char* label;
        int32_t width;
        int32_t captionLength;
    };
    const Case cases[] = {
        {"Presets|Preset: %s", 10 + 8, 8},  // caption up to '|'; the value part sizes the width
        {"Name|%s", 10, 5},                 // a format only: its caption alone
        {"Name|", 10, 5},                   // nothing after '|': to it
        {"A|B|", 10 + 2, 2},                // a character after the first '|'
        {"Now %s|", 10, 5},                 // a format ending in '|': formatted empty, to its '|'
        {"Preset name", 10, 11},            // no '|': no value part, the caption is the label
        {"Now %s", 10, 4},                  // no '|' either, formatted with the empty text
    };
    for (const Case& c : cases) {
        TextItem item(&host, data.get(), 805, TYPE_DISPLAYTEXT, 10, "", ItemLabels(c.label));
        item.labelsChanged();
        EXPECT_EQ(item.textExtent(), c.width) << c.label;
        EXPECT_EQ(item.labelPartLength(3), c.captionLength) << c.label;
    }
}

// A text or presets list has no bar position: it answers -1 whatever its text.
TEST_F(TextItemTest, ListItemsHaveNoBarPosition)
{
    for (const int32_t kind : {TYPE_DISPLAYTEXT, TYPE_PRESETS}) {
        TextItem item(&host, data.get(), 806, kind, 16, "", ItemLabels("Presets|%s"));
        EXPECT_EQ(item.barPosition(0), -1.0f) << kind;
        item.setValue("Rock");
        EXPECT_EQ(item.barPosition(0), -1.0f) << kind;
    }
}
