// The status read-outs: the band-pass limits with the broadcast mode's hint, the ASIO latency
// texts, and the RDS texts (three-line display and link); each takes the inactive look while its
// item is disabled.

#include "gui/editors/BandpassMini.h"
#include "gui/editors/EditorMakers.h"
#include "gui/editors/LatencyReadout.h"
#include "gui/editors/RdsDisplay.h"
#include "gui/host/Utf8.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/UnimplementedWidget.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/AsioBufferInfoItem.h"
#include "params/BandpassItem.h"
#include "params/RdsItem.h"
#include "params/WidgetKind.h"
#include "settings/LanguageFile.h"
#include "settings/PresetListItem.h"
#include "settings/WindowTexts.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

namespace {

// An RDS item that carries texts, as an encoding edition's would.
class FakeRds : public RdsItem {
public:
    FakeRds(ItemHost* host, ItemData* data) : RdsItem(host, data, 10260, 0, ItemLabels("|")) {}
    int32_t modeValue = 0;
    const char* header = nullptr;
    const char* body = nullptr;
    const char* footer = nullptr;
    int32_t displayMode() const override { return modeValue; }
    const char* headerText() const override { return header; }
    const char* bodyText() const override { return body; }
    const char* footerText() const override { return footer; }
};

class StatusReadoutTest : public testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    RegionSet regions;
    ColourTheme theme;
    GuiContext context {&regions, &theme, nullptr};
};

} // namespace

TEST_F(StatusReadoutTest, BandpassShowsTheLimitsAndTheModesHintWhileItDoesNotCut)
{
    BandpassItem item(&host, data.get(), 10419, ItemLabels("|"));
    BandpassMini mini(context, &item, 0);
    const struct {
        int32_t modeActive, mode, high, modeLimit;
        const char* low;
        const char* shownHigh;
        const char* hint; // null: hidden
    } cases[] = {
        {0, 0, 16000, 15000, "30 Hz", "16000 Hz", nullptr},
        {0, 2, 16000, 15000, "30 Hz", "16000 Hz", "(FM: 15000 Hz)"},
        {0, 7, 16000, 15000, "30 Hz", "16000 Hz", "(FM: 15000 Hz)"},
        {0, 1, 16000, 4500, "30 Hz", "16000 Hz", "(AM: 4500 Hz)"},
        {1, 1, 16000, 4500, "30 Hz", "4500 Hz", nullptr},
        {1, 0, 99999, 12000, "30 Hz", "12000 Hz", nullptr},
    };
    for (const auto& c : cases) {
        item.setLimits({.lowHz = 30, .highHz = c.high, .modeLimitHz = c.modeLimit, .modeLimitActive = c.modeActive,
                        .mode = c.mode});
        mini.update();
        EXPECT_EQ(mini.lowLabel().text(), c.low);
        EXPECT_EQ(mini.highLabel().text(), c.shownHigh);
        EXPECT_EQ(mini.hintLabel().forcedHidden(), c.hint == nullptr);
        if (c.hint != nullptr) {
            EXPECT_EQ(mini.hintLabel().text(), c.hint);
        }
    }
    // A limit too long for its place is cut, never written past it.
    item.setLimits({.lowHz = -2147483647 - 1});
    mini.update();
    EXPECT_EQ(mini.lowLabel().text(), "-21474836");
    EXPECT_EQ(mini.directionIcon().codePoint(), 0xF337);
    BandpassMini stacked(context, &item, 1);
    EXPECT_EQ(stacked.directionIcon().codePoint(), 0xF338);
}

TEST_F(StatusReadoutTest, LatencyTextsFromTheItemsFigures)
{
    EXPECT_EQ(LatencyReadout::granularityText(64), "64 samples");
    EXPECT_EQ(LatencyReadout::latencyText(1.0f / 48000.0f, 1024, 127.0f),
              "24.0 ms (21.3 processing + 2.6 buffering)");
    AsioBufferInfoItem item(&host, data.get(), 10435, ItemLabels("|"));
    LatencyReadout readout(context, &item);
    item.setRateInfo(48000, 64, 512, 0.002f);
    readout.update();
    EXPECT_EQ(readout.granularityValue().text(), "64 samples");
    // 512 processing and 287 buffering samples (96 in time, + 3 x 64 - 1) at 48 kHz.
    EXPECT_EQ(readout.latencyValue().text(), "16.6 ms (10.7 processing + 6.0 buffering)");
}

TEST_F(StatusReadoutTest, RdsTextsOnlyInModeTwoWithPlaceholders)
{
    FakeRds item(&host, data.get());
    RdsDisplay rds(context, &item, 0);
    item.modeValue = 1;
    item.header = "RADIO";
    rds.update();
    EXPECT_EQ(rds.headerLabel().text(), " ") << "another mode leaves the texts";
    EXPECT_EQ(rds.bodyLabel().text(), " ");
    item.modeValue = 2;
    item.header = nullptr;
    rds.update();
    EXPECT_EQ(rds.headerLabel().text(), " ");
    EXPECT_EQ(rds.bodyLabel().text(), "[no text]");
    EXPECT_TRUE(rds.bodyLabel().hasState(2)) << "a missing body looks inactive";
    EXPECT_EQ(rds.footerLabel().text(), " ");
    item.header = "RADIO 1";
    item.body = "";
    item.footer = "Now: News";
    rds.update();
    EXPECT_EQ(rds.headerLabel().text(), "RADIO 1");
    EXPECT_EQ(rds.bodyLabel().text(), "[no text]");
    EXPECT_FALSE(rds.bodyLabel().hasState(2)) << "an empty body is there";
    EXPECT_EQ(rds.footerLabel().text(), "Now: News");
}

// This edition's RDS item has no texts: in mode 2 the read-out shows its placeholders, the body's
// as missing; in any other mode it keeps what it showed.
TEST_F(StatusReadoutTest, AnRdsItemWithoutTextsShowsThePlaceholders)
{
    for (const int32_t mode : {0, 2}) {
        RdsItem item(&host, data.get(), 10260, mode, ItemLabels("|"));
        EXPECT_EQ(item.headerText(), nullptr);
        EXPECT_EQ(item.footerText(), nullptr);
        EXPECT_EQ(item.bodyText(), nullptr);
        EXPECT_EQ(item.displayMode(), mode);
        EXPECT_EQ(item.widgetKind(), TYPE_RDS);
        RdsDisplay rds(context, &item, 0);
        rds.update();
        EXPECT_EQ(rds.headerLabel().text(), " ") << mode;
        EXPECT_EQ(rds.bodyLabel().text(), mode == 2 ? "[no text]" : " ") << mode;
        if (mode == 2) {
            EXPECT_TRUE(rds.bodyLabel().hasState(2)) << "the missing body looks inactive";
        }
        EXPECT_EQ(rds.footerLabel().text(), " ") << mode;
    }
}

// The words the latency and RDS read-outs put around their figures are in the language in use;
// the figures stay as they are.
TEST_F(StatusReadoutTest, TheReadOutsOwnWordsAreInTheLanguageInUse)
{
    LanguageTable table;
    parseLanguageText("{} samples={} monsters\r\n"
                      "{} ms ({} processing + {} buffering)={} ms (verwerking {}, buffer {})\r\n"
                      "[no text]=[geen tekst]\r\n",
                      table);
    WindowTexts::take(table);
    AsioBufferInfoItem asio(&host, data.get(), 10435, ItemLabels("|"));
    LatencyReadout readout(context, &asio);
    asio.setRateInfo(48000, 64, 512, 0.002f);
    readout.update();
    FakeRds rdsItem(&host, data.get());
    RdsDisplay rds(context, &rdsItem, 0);
    rdsItem.modeValue = 2;
    rds.update();
    const std::string granularity = readout.granularityValue().text();
    const std::string latency = readout.latencyValue().text();
    const std::string body = rds.bodyLabel().text();
    WindowTexts::take({});
    EXPECT_EQ(granularity, "64 monsters");
    EXPECT_EQ(latency, "16.6 ms (verwerking 10.7, buffer 6.0)");
    EXPECT_EQ(body, "[geen tekst]");
}

// A translation may make a value longer than its buffer holds: the value is cut to the buffer,
// never inside a character.
TEST_F(StatusReadoutTest, ATranslatedValueLongerThanItsBufferIsCutBetweenCharacters)
{
    std::string words;
    for (int i = 0; i < 30; ++i)
        words += "\xC3\xA9\xC3\xA9\xC3\xA9 "; // "ééé "
    LanguageTable table;
    parseLanguageText("{} samples={} " + words + "\r\n{} ms ({} processing + {} buffering)=" + words + words +
                          "{} {} {}\r\n",
                      table);
    WindowTexts::take(table);
    AsioBufferInfoItem asio(&host, data.get(), 10435, ItemLabels("|"));
    LatencyReadout readout(context, &asio);
    asio.setRateInfo(48000, 64, 512, 0.002f);
    readout.update();
    const std::string granularity = readout.granularityValue().text();
    const std::string latency = readout.latencyValue().text();
    WindowTexts::take({});
    const struct {
        const char* what;
        const std::string& text;
        size_t limit;
    } cases[] = {{"granularity", granularity, 23}, {"latency", latency, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LE(c.text.size(), c.limit);
        EXPECT_GE(c.text.size(), c.limit - 2);
        EXPECT_EQ(codePointsToUtf8(utf8ToCodePoints(c.text)), c.text) << "a character was cut";
    }
}

TEST_F(StatusReadoutTest, ReadoutsTakeTheirLooksAndTheirLabelsNoRoomWhileEmpty)
{
    BandpassItem band(&host, data.get(), 10419, ItemLabels("|"));
    AsioBufferInfoItem asio(&host, data.get(), 10435, ItemLabels("|"));
    FakeRds rdsItem(&host, data.get());
    BandpassMini mini(context, &band, 0);
    LatencyReadout latency(context, &asio);
    RdsDisplay lines(context, &rdsItem, 0);
    RdsDisplay link(context, &rdsItem, 1);
    for (TextLabel* label : {&mini.lowLabel(), &mini.highLabel(), &mini.hintLabel(), &latency.granularityValue(),
                             &latency.latencyValue(), &lines.headerLabel(), &lines.bodyLabel(), &lines.footerLabel(),
                             &link.headerLabel()})
        EXPECT_TRUE(label->hideWhenEmpty());

    // The latency rows take the meter panel's look and their values the value look.
    EXPECT_EQ(latency.granularityRow().style(), context.style(15));
    EXPECT_EQ(latency.latencyRow().style(), context.style(15));
    EXPECT_EQ(latency.granularityValue().style(), context.style(43));
    EXPECT_EQ(latency.latencyValue().style(), context.style(43));

    // The three-line display and the link each in their own looks.
    EXPECT_EQ(lines.style(), context.style(15));
    EXPECT_EQ(lines.headerLabel().style(), context.style(40));
    EXPECT_EQ(lines.bodyLabel().style(), context.style(41));
    EXPECT_EQ(lines.footerLabel().style(), context.style(41));
    EXPECT_EQ(link.style(), context.style(25));
    EXPECT_EQ(link.headerLabel().style(), context.style(42));
}

TEST_F(StatusReadoutTest, TheRdsTextColumnIsOneSizeUnitOfItsRegionWide)
{
    FakeRds rdsItem(&host, data.get());
    LayoutRegion& panel = regions.region(RegionId::rdsPanel);
    panel.setLayoutParam(321);
    RdsDisplay lines(context, &rdsItem, 0);
    EXPECT_EQ(lines.textColumn().fixedSize().width, 321);
    // A new size unit of the region moves it along.
    panel.setLayoutParam(400);
    EXPECT_EQ(lines.textColumn().fixedSize().width, 400);
    RdsDisplay link(context, &rdsItem, 1);
    EXPECT_EQ(link.textColumn().fixedSize(), BoxContainer(1).fixedSize()) << "the link has no text column";
}

TEST_F(StatusReadoutTest, DisabledItemsGiveTheInactiveLookAndHideTheLinksHeader)
{
    BandpassItem band(&host, data.get(), 10419, ItemLabels("|"));
    AsioBufferInfoItem asio(&host, data.get(), 10435, ItemLabels("|"));
    FakeRds rdsItem(&host, data.get());
    BandpassMini mini(context, &band, 0);
    LatencyReadout latency(context, &asio);
    RdsDisplay link(context, &rdsItem, 1);
    for (SettingsItem* item : std::initializer_list<SettingsItem*> {&band, &asio, &rdsItem})
        item->setEnabled(false);
    mini.childrenChanged();
    latency.childrenChanged();
    link.childrenChanged();
    for (Widget* w : std::initializer_list<Widget*> {&mini, &mini.lowLabel(), &mini.highLabel(), &mini.hintLabel(),
                                                     &latency, &latency.granularityValue(), &latency.latencyValue(),
                                                     &link, &link.headerLabel()})
        EXPECT_TRUE(w->hasState(2));
    EXPECT_TRUE(link.headerLabel().forcedHidden()) << "the link shows nothing while the item is disabled";
    rdsItem.setEnabled(true);
    link.childrenChanged();
    EXPECT_FALSE(link.headerLabel().forcedHidden());
    EXPECT_FALSE(link.hasState(2));
}

// The factory makes the RDS read-out a link in the top bar only (style code 2); in a title row
// (3 and 4) and in an ordinary place (0) it is the three-line read-out.
TEST_F(StatusReadoutTest, TheFactoryGivesTheRdsLinkFormToTheTopBarOnly)
{
    WidgetMakers makers;
    registerEditors(makers);
    const WidgetMaker* maker = makers.find(TYPE_RDS);
    ASSERT_NE(maker, nullptr);
    FakeRds item(&host, data.get());
    const struct {
        int16_t style;
        bool link;
    } cases[] = {{0, false}, {2, true}, {3, false}, {4, false}};
    for (const auto& c : cases) {
        WidgetPlacement placement;
        placement.style = c.style;
        WidgetOptions options;
        std::unique_ptr<Widget> made = (*maker)(context, &item, placement, options);
        auto* rds = dynamic_cast<RdsDisplay*>(made.get());
        ASSERT_NE(rds, nullptr) << "style " << c.style;
        EXPECT_EQ(rds->linkMode(), c.link) << "style " << c.style;
    }
}

// A presets item the control cannot serve (not the presets list, a list without its model, or
// no screen for its popups) still shows something: the placeholder.
TEST_F(StatusReadoutTest, APresetsItemTheControlCannotServeGetsThePlaceholder)
{
    WidgetMakers makers;
    registerEditors(makers);
    const WidgetMaker* maker = makers.find(TYPE_PRESETS);
    ASSERT_NE(maker, nullptr);
    SettingsItem plain(&host, data.get(), 10305, TYPE_PRESETS, ItemLabels("Presets"));
    PresetListItem unhosted(&host, data.get(), "");
    const struct {
        const char* what;
        SettingsItem* item;
    } cases[] = {{"not the presets list", &plain}, {"a list without its model, no screen", &unhosted}};
    for (const auto& c : cases) {
        WidgetPlacement placement;
        WidgetOptions options;
        std::unique_ptr<Widget> made = (*maker)(context, c.item, placement, options);
        EXPECT_NE(dynamic_cast<UnimplementedWidget*>(made.get()), nullptr) << c.what;
    }
}
