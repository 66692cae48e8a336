#include "settings/RurezPage.h"

#include "core/TerminalText.h"
#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/FftContext.h"
#include "dsp/chain/SharedRurezSettings.h"
#include "dsp/chain/VazurAzeRovede.h"
#include "params/DecItem.h"
#include "params/EnumItem.h"
#include "params/FloatItem.h"
#include "params/HexItem.h"
#include "params/Int64Item.h"
#include "params/MeterReadout.h"
#include "params/ParamIds.h"
#include "params/PopupButtonItem.h"
#include "params/StringItem.h"
#include "params/SubLevelItem.h"
#include "params/WidgetKind.h"
#include "platform/RealFft.h"
#include "platform/UdpSocket.h"
#include "settings/IniFile.h"
#include "settings/PageEnvironment.h"
#include "tests/params/FakeItemHost.h"
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// The number of items the page registers.
constexpr int32_t kItemCount = 28;

// The page's identifiers in registration order.
constexpr int32_t kPageIds[kItemCount] = {
    ID_SUBLEVEL_RUREZ,         PARAM_Rurez_on,           ID_SUBLEVEL_RUREZ_SERVER,    ID_SUBLEVEL_RUREZ_DATA,
    ID_SUBLEVEL_RUREZ_DATA_OPEN, ID_SUBLEVEL_RUREZ_DATA_CLOSED, PARAM_RUREZ_THRESHOLD, ID_Rurez_Level,
    PARAM_RurezIP,             PARAM_RurezPort,          PARAM_RUREZ_PI_0,            PARAM_RUREZ_PI_1,
    PARAM_RUREZ_AFMETHOD_0,    PARAM_RUREZ_AFMETHOD_1,   PARAM_RUREZ_AFA_0,           PARAM_RUREZ_AFA_1,
    PARAM_RUREZ_AFB0MAIN_0,    PARAM_RUREZ_AFB0MAIN_1,   PARAM_RUREZ_AFB0SAME_0,      PARAM_RUREZ_AFB0SAME_1,
    PARAM_RUREZ_AFB0REGI_0,    PARAM_RUREZ_AFB0REGI_1,   PARAM_RUREZ_RT_0,            PARAM_RUREZ_RT_1,
    PARAM_RurezRepeatInterval, NOSAVEPARAM_RUREZ_PI_ACTIVE, NOSAVEPARAM_RurezStatus, ID_SUBLEVEL_DYNAMICS,
};

// The eight AF lists: open A, closed A, then main, same and regional B lists, open before closed.
constexpr int32_t kAfListIds[8] = {
    PARAM_RUREZ_AFA_0,      PARAM_RUREZ_AFA_1,      PARAM_RUREZ_AFB0MAIN_0, PARAM_RUREZ_AFB0MAIN_1,
    PARAM_RUREZ_AFB0SAME_0, PARAM_RUREZ_AFB0SAME_1, PARAM_RUREZ_AFB0REGI_0, PARAM_RUREZ_AFB0REGI_1,
};


// A tree holding the Rurez page alone, fed into a shared rurez record, with a sender whose
// read-outs the test sets.
class RurezPageTest : public ::testing::Test {
protected:
    FakeItemHost model;
    // The detected level's ring: the level in the first value, no value (-1) in the others, no
    // time base (the read-out shows the newest entry).
    MeterHistory levelHistory;
    std::unique_ptr<SharedRurezSettings> shared = std::make_unique<SharedRurezSettings>();
    int32_t senderPi = 0xFFFF;
    std::string senderResult;
    std::unique_ptr<PageEnvironment> env;
    std::unique_ptr<RurezPage> page;
    std::unique_ptr<SettingsTree> tree;
    ScratchFolder dir;

    void SetUp() override { build(); }

    // The messages posted for the user as the terminal shows them, one line end after each.
    std::string shownMessages() const
    {
        std::string shown;
        for (const std::string& m : model.messages)
            shown += terminalText(m) + "\n";
        return shown;
    }

    void build(bool withProcessing = true)
    {
        tree.reset();
        RurezPageLink link;
        if (withProcessing) {
            link.settings = shared.get();
            link.activePi = [this] { return senderPi; };
            link.lastResult = [this] { return senderResult; };
            link.levelSource = &levelHistory;
        }
        page.reset();
        env = std::make_unique<PageEnvironment>();
        env->setRurezLink(std::move(link));
        page = std::make_unique<RurezPage>(*env);
        TreePages pages;
        pages.rurezServer = page.get();
        tree = std::make_unique<SettingsTree>(&model, nullptr, pages);
    }

    // A new instance: default record, fresh tree.
    void rebuildFresh()
    {
        tree.reset();
        shared = std::make_unique<SharedRurezSettings>();
        build();
    }

    template <class T>
    T& get(int32_t id)
    {
        T* item = dynamic_cast<T*>(tree->itemById(id));
        if (item == nullptr)
            throw std::runtime_error("item " + std::to_string(id) + " missing or of another class");
        return *item;
    }

    RurezSettings published() const
    {
        RurezSettings s;
        EXPECT_TRUE(shared->tryRead(s));
        return s;
    }

    void publishRecord(const std::function<void(RurezSettings&)>& edit) { shared->update(edit); }

    bool loadFile(const std::string& text)
    {
        dir.write("rurez.kps", text);
        return tree->loadSettingsFile(false, dir.file("rurez.kps"), ID_SAVE_TOTALINI, false, -1);
    }

    std::vector<bool> afListVisibility()
    {
        std::vector<bool> shown;
        for (int32_t id : kAfListIds)
            shown.push_back(tree->itemById(id)->visible());
        return shown;
    }
};

} // namespace

TEST_F(RurezPageTest, ItemTable_PositionsKeysNamesAndLabels)
{
    const struct {
        int32_t id;
        int32_t kind;
        const char* key;
        const char* section;
        const char* name;
        const char* label;
        const char* shortLabel;
        bool saved;
    } rows[] = {
        {ID_SUBLEVEL_RUREZ, TYPE_SUBLEVEL, "", "Rurez", "", "Rurez", nullptr, false},
        {PARAM_Rurez_on, TYPE_BOOL, "ZV4On", "Rurez", "Enabled", "Rurez|%s", nullptr, true},
        {ID_SUBLEVEL_RUREZ_SERVER, TYPE_HR, "", "", "", "Server settings", nullptr, false},
        {ID_SUBLEVEL_RUREZ_DATA, TYPE_HR, "", "", "", "RDS data", nullptr, false},
        {ID_SUBLEVEL_RUREZ_DATA_OPEN, TYPE_HR, "", "", "", "RDS data when rurez is open", nullptr, false},
        {ID_SUBLEVEL_RUREZ_DATA_CLOSED, TYPE_HR, "", "", "", "RDS data when rurez is closed", nullptr, false},
        {PARAM_RUREZ_THRESHOLD, TYPE_FLOATDB, "ZV4Thres", "Rurez", "Detection threshold",
         "Detection threshold|%+.1f dB (%.0f%%)", nullptr, true},
        {ID_Rurez_Level, TYPE_DISPLAYONE, "", "", "", "|", nullptr, false},
        {PARAM_RurezIP, TYPE_STRING, "ZV4Serv", "Rurez", "IP address", "Target server IP/name|%s", nullptr, true},
        {PARAM_RurezPort, TYPE_DEC, "ZV4Port", "Rurez", "Port", "Port|%d", nullptr, true},
        {PARAM_RUREZ_PI_0, TYPE_HEX, "ZV4Pi0", "Rurez", "Rurez OFF PI", "Rurez OPEN PI code|%X", "Open PI|%X", true},
        {PARAM_RUREZ_PI_1, TYPE_HEX, "ZV4Pi1", "Rurez", "Rurez ON PI", "Rurez CLOSED PI code|%X", "Closed PI|%X",
         true},
        {PARAM_RUREZ_AFMETHOD_0, TYPE_ENUM, "ZV4AFAB0", "Rurez", "Rurez OFF AF method", "Rurez OPEN AF method|%s",
         nullptr, true},
        {PARAM_RUREZ_AFMETHOD_1, TYPE_ENUM, "ZV4AFAB1", "Rurez", "Rurez ON AF method", "Rurez CLOSED AF method|%s",
         nullptr, true},
        {PARAM_RUREZ_AFA_0, TYPE_STRING, "ZVAFA0", "Rurez", "Rurez OFF AF A", "Rurez OPEN AF method A|%s", nullptr,
         true},
        {PARAM_RUREZ_AFA_1, TYPE_STRING, "ZVAFA1", "Rurez", "Rurez ON AF A", "Rurez CLOSED AF method A|%s", nullptr,
         true},
        {PARAM_RUREZ_AFB0MAIN_0, TYPE_STRING, "ZVB0M0", "Rurez", "Rurez OFF AF-B main",
         "Rurez OPEN AF method B main frequency|%s", nullptr, true},
        {PARAM_RUREZ_AFB0MAIN_1, TYPE_STRING, "ZVB0M1", "Rurez", "Rurez ON AF-B main",
         "Rurez CLOSED AF method B main frequency|%s", nullptr, true},
        {PARAM_RUREZ_AFB0SAME_0, TYPE_STRING, "ZVB0S0", "Rurez", "Rurez OFF AF-B same",
         "Rurez OPEN AF method B same content|%s", nullptr, true},
        {PARAM_RUREZ_AFB0SAME_1, TYPE_STRING, "ZVB0S1", "Rurez", "Rurez ON AF-B same",
         "Rurez CLOSED AF method B same content|%s", nullptr, true},
        {PARAM_RUREZ_AFB0REGI_0, TYPE_STRING, "ZVB0R0", "Rurez", "Rurez OFF AF-B region",
         "Rurez OPEN AF method B regional content|%s", nullptr, true},
        {PARAM_RUREZ_AFB0REGI_1, TYPE_STRING, "ZVB0R1", "Rurez", "Rurez ON AF-B region",
         "Rurez CLOSED AF method B regional content|%s", nullptr, true},
        {PARAM_RUREZ_RT_0, TYPE_STRING, "ZVRT0", "Rurez", "Rurez OFF RT", "Rurez OPEN RadioText|%s", nullptr, true},
        {PARAM_RUREZ_RT_1, TYPE_STRING, "ZVRT1", "Rurez", "Rurez ON RT", "Rurez CLOSED RadioText|%s", nullptr, true},
        {PARAM_RurezRepeatInterval, TYPE_INT, "ZV4Rep", "Rurez", "Repeat interval", "Repeat interval|%d seconds",
         nullptr, true},
        {NOSAVEPARAM_RUREZ_PI_ACTIVE, TYPE_HEX, "", "Rurez", "", "Active PI code|%X", nullptr, false},
        {NOSAVEPARAM_RurezStatus, TYPE_STRING, "", "Rurez", "", "Last transmit result|%s", nullptr, false},
        {ID_SUBLEVEL_DYNAMICS, TYPE_SUBLEVEL, "", "Phase Equalizer", "", "Dynamics", nullptr, false},
    };
    static_assert(std::size(rows) == kItemCount);

    ASSERT_EQ(tree->items().size(), static_cast<size_t>(kItemCount) + 4) << "the page and the four end markers";
    EXPECT_EQ(page->itemCount(), kItemCount);
    for (int32_t position = 0; position < kItemCount; ++position) {
        const auto& row = rows[position];
        SCOPED_TRACE(row.label);
        ASSERT_EQ(row.id, kPageIds[position]);
        const SettingsItem* item = tree->itemById(row.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(tree->items()[position], item);
        EXPECT_EQ(tree->indexOfId(row.id), position);
        EXPECT_EQ(item->widgetKind(), row.kind);
        EXPECT_STREQ(item->settingsKey(), row.key);
        const LabelPair* section = item->groupLabels();
        EXPECT_STREQ(section != nullptr ? section->lookupName() : "", row.section);
        EXPECT_STREQ(item->longName(0), row.name);
        EXPECT_STREQ(item->sourceLabel(0), row.label);
        EXPECT_EQ(item->sourceLabelCount(), row.shortLabel != nullptr ? 2 : 1);
        if (row.shortLabel != nullptr) {
            EXPECT_STREQ(item->sourceLabel(1), row.shortLabel);
        }
        EXPECT_EQ(item->isStored(), row.saved);
    }
    EXPECT_EQ(tree->items()[kItemCount]->id(), ID_BEGIN_PROCESSING_END);
    EXPECT_EQ(get<SubLevelItem>(ID_SUBLEVEL_RUREZ).level(), 1);
    EXPECT_STREQ(get<SubLevelItem>(ID_SUBLEVEL_RUREZ).groupTitle(), "Rurez");
    EXPECT_EQ(get<SubLevelItem>(ID_SUBLEVEL_DYNAMICS).level(), 1);
    EXPECT_STREQ(get<SubLevelItem>(ID_SUBLEVEL_DYNAMICS).groupTitle(), "Dynamics");
}

TEST_F(RurezPageTest, ItemTable_DefaultsAndRanges)
{
    const struct {
        int32_t id;
        long long value;
        long long min;
        long long max;
        long long barScale;
    } numbers[] = {
        {PARAM_RurezPort, 4001, 1, 65535, 65535},
        {PARAM_RUREZ_PI_0, 0xFFFF, 0, 0xFFFF, 0xFFFF},
        {PARAM_RUREZ_PI_1, 0xFFFF, 0, 0xFFFF, 0xFFFF},
        {PARAM_RurezRepeatInterval, 60, 0, 3600, 604800},
        {NOSAVEPARAM_RUREZ_PI_ACTIVE, 0xFFFF, 0, 0xFFFF, 0xFFFF},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.id);
        const auto& item = get<Int64Item>(n.id);
        EXPECT_EQ(item.current(), n.value);
        EXPECT_EQ(item.valueByKind(KIND_FACTORY_DEFAULT), n.value) << "the record's value is the factory default";
        EXPECT_EQ(item.rangeMin(), n.min);
        EXPECT_EQ(item.rangeMax(), n.max);
        EXPECT_EQ(item.barScale(), n.barScale);
    }

    const struct {
        int32_t id;
        const char* value;
        int32_t maxLength;
    } texts[] = {
        {PARAM_RurezIP, "127.0.0.1", 64},
        {PARAM_RUREZ_AFA_0, "", 1024},       {PARAM_RUREZ_AFA_1, "", 1024},
        {PARAM_RUREZ_AFB0MAIN_0, "", 32},    {PARAM_RUREZ_AFB0MAIN_1, "", 32},
        {PARAM_RUREZ_AFB0SAME_0, "", 1024},  {PARAM_RUREZ_AFB0SAME_1, "", 1024},
        {PARAM_RUREZ_AFB0REGI_0, "", 1024},  {PARAM_RUREZ_AFB0REGI_1, "", 1024},
        {PARAM_RUREZ_RT_0, "", 1024},        {PARAM_RUREZ_RT_1, "", 1024},
        {NOSAVEPARAM_RurezStatus, "", 1024},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.id);
        EXPECT_EQ(get<StringItem>(t.id).text(), t.value);
        EXPECT_EQ(get<StringItem>(t.id).maxLength(), t.maxLength);
    }

    for (int32_t id : {PARAM_RUREZ_AFMETHOD_0, PARAM_RUREZ_AFMETHOD_1}) {
        const auto& method = get<EnumItem>(id);
        EXPECT_EQ(method.current(), 2) << "method B";
        EXPECT_EQ(method.maximum(), 8);
        EXPECT_FALSE(method.unknownAllowed());
        ASSERT_EQ(method.optionCount(), 3);
        const char* const texts[] = {"Off", "A", "B"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(method.options()[i].value, i);
            EXPECT_EQ(method.options()[i].text, texts[i]);
        }
    }

    const auto& enabled = get<PopupButtonItem>(PARAM_Rurez_on);
    EXPECT_TRUE(enabled.current());
    EXPECT_EQ(enabled.style(), 1);
    EXPECT_FALSE(enabled.invertedDisplay());

    const auto& threshold = get<FloatItem>(PARAM_RUREZ_THRESHOLD);
    EXPECT_EQ(threshold.current(), 0.25f);
    EXPECT_NEAR(threshold.rangeMin(), 0.0630957f, 1e-6) << "-24 dB, the minimum taken to whole decibels";
    EXPECT_EQ(threshold.rangeMax(), 1.0f);
    EXPECT_EQ(threshold.referenceLevel(), 1.0f);
    EXPECT_EQ(threshold.displayMultiplier(), 100.0f);
}

TEST_F(RurezPageTest, BuildTakesTheRecordsValues)
{
    publishRecord([](RurezSettings& s) {
        s.enabled = 0;
        s.threshold = 0.5f;
        std::strcpy(s.host, "rds-encoder.studio.example");
        s.port = 5005;
        s.piCode[0] = -1;
        s.piCode[1] = 0x5A01;
        s.afMethod[0] = 1;
        s.afMethod[1] = 0;
        std::strcpy(s.afAList[0], "87.6 99.1");
        std::strcpy(s.afBMain[1], "91.5");
        std::strcpy(s.radioText[0], "first line\nsecond line");
        s.repeatInterval = 59.9f;
    });
    build();

    EXPECT_FALSE(get<PopupButtonItem>(PARAM_Rurez_on).current());
    EXPECT_EQ(get<FloatItem>(PARAM_RUREZ_THRESHOLD).current(), 0.5f);
    EXPECT_EQ(get<StringItem>(PARAM_RurezIP).text(), "rds-encoder.studio.example");
    EXPECT_EQ(get<DecItem>(PARAM_RurezPort).current(), 5005);
    EXPECT_EQ(get<HexItem>(PARAM_RUREZ_PI_0).current(), -1LL) << "a negative PI code is widened with its sign";
    EXPECT_EQ(get<HexItem>(PARAM_RUREZ_PI_1).current(), 0x5A01);
    EXPECT_EQ(get<EnumItem>(PARAM_RUREZ_AFMETHOD_0).current(), 1);
    EXPECT_EQ(get<EnumItem>(PARAM_RUREZ_AFMETHOD_1).current(), 0);
    EXPECT_EQ(get<StringItem>(PARAM_RUREZ_AFA_0).text(), "87.6 99.1");
    EXPECT_EQ(get<StringItem>(PARAM_RUREZ_AFB0MAIN_1).text(), "91.5");
    EXPECT_EQ(get<StringItem>(PARAM_RUREZ_RT_0).text(), "first line\nsecond line");
    EXPECT_EQ(get<Int64Item>(PARAM_RurezRepeatInterval).current(), 59) << "the fraction is cut off";
}

TEST_F(RurezPageTest, AfListVisibilityFollowsEachStatesMethod)
{
    // Visibility of: open A, closed A, open/closed B main, open/closed B same, open/closed B regional.
    const struct {
        int32_t open;
        int32_t closed;
        std::vector<bool> shown;
    } cases[] = {
        {2, 2, {false, false, true, true, true, true, true, true}},
        {1, 2, {true, false, false, true, false, true, false, true}},
        {2, 1, {false, true, true, false, true, false, true, false}},
        {1, 1, {true, true, false, false, false, false, false, false}},
        {0, 0, {false, false, false, false, false, false, false, false}},
        {0, 2, {false, false, false, true, false, true, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "open " << c.open << ", closed " << c.closed);

        // A change of the methods reaches the lists with the next page-state pass.
        rebuildFresh();
        get<EnumItem>(PARAM_RUREZ_AFMETHOD_0).setValue(c.open);
        get<EnumItem>(PARAM_RUREZ_AFMETHOD_1).setValue(c.closed);
        tree->refreshPageStates();
        EXPECT_EQ(afListVisibility(), c.shown) << "after the page-state pass";
        for (int32_t id : {PARAM_RUREZ_RT_0, PARAM_RUREZ_RT_1})
            EXPECT_TRUE(tree->itemById(id)->visible()) << "the RadioTexts stay whatever the methods";

        // Methods found in the record at build time decide from the start.
        publishRecord([&](RurezSettings& s) {
            s.afMethod[0] = c.open;
            s.afMethod[1] = c.closed;
        });
        build();
        EXPECT_EQ(afListVisibility(), c.shown) << "after the build and first refresh";
    }

    // A method outside the list hides every list of its state.
    publishRecord([](RurezSettings& s) {
        s.afMethod[0] = 7;
        s.afMethod[1] = 1;
    });
    build();
    EXPECT_EQ(afListVisibility(), (std::vector<bool>{false, true, false, false, false, false, false, false}));
}

// A repeat interval of 0 is a setting of its own, not "no value": it reaches the sender as 0
// (which then sends the data set again with every block), as does a fraction below one second.
TEST_F(RurezPageTest, AZeroRepeatIntervalReachesTheSenderAsZero)
{
    const struct {
        const char* stored;
        float published;
    } cases[] = {{"0", 0.0f}, {"0.9", 0.0f}, {"1", 1.0f}, {"3600", 3600.0f}};
    for (const auto& c : cases) {
        publishRecord([](RurezSettings& s) { s.repeatInterval = 60.0f; });
        build();
        testing::internal::CaptureStderr();
        ASSERT_TRUE(loadFile(std::string("[Rurez]\r\nRepeat interval=") + c.stored + "\r\n"));
        testing::internal::GetCapturedStderr();
        tree->refreshPageStates();
        EXPECT_EQ(published().repeatInterval, c.published) << c.stored;
    }
}

TEST_F(RurezPageTest, LoadingASettingsFileFillsTheRecord)
{
    publishRecord([](RurezSettings& s) { s.toneFrequency = 1200.0f; });
    build();
    ASSERT_TRUE(loadFile("[Rurez]\r\n"
                         "Enabled=0\r\n"
                         "Detection threshold=0.5\r\n"
                         "IP address=rds.example.org\r\n"
                         "Port=5005\r\n"
                         "Rurez OFF PI=23041\r\n"
                         "Rurez ON PI=4660\r\n"
                         "Rurez OFF AF method=A\r\n"
                         "Rurez ON AF method=Off\r\n"
                         "Rurez OFF AF A=87.6 99.1\r\n"
                         "Rurez ON AF A=88.0\r\n"
                         "Rurez OFF AF-B main=87.6\r\n"
                         "Rurez ON AF-B main=89.1\r\n"
                         "Rurez OFF AF-B same=91.5 93.2\r\n"
                         "Rurez ON AF-B same=94.0\r\n"
                         "Rurez OFF AF-B region=95.5\r\n"
                         "Rurez ON AF-B region=96.6\r\n"
                         "Rurez OFF RT=Hello\\nWorld\r\n"
                         "Rurez ON RT=Closed now\r\n"
                         "Repeat interval=120\r\n"));
    tree->refreshPageStates();

    const RurezSettings s = published();
    EXPECT_EQ(s.enabled, 0);
    EXPECT_EQ(s.threshold, 0.5f);
    EXPECT_STREQ(s.host, "rds.example.org");
    EXPECT_EQ(s.port, 5005);
    EXPECT_EQ(s.piCode[0], 0x5A01);
    EXPECT_EQ(s.piCode[1], 0x1234);
    EXPECT_EQ(s.afMethod[0], 1);
    EXPECT_EQ(s.afMethod[1], 0);
    EXPECT_STREQ(s.afAList[0], "87.6 99.1");
    EXPECT_STREQ(s.afAList[1], "88.0");
    EXPECT_STREQ(s.afBMain[0], "87.6");
    EXPECT_STREQ(s.afBMain[1], "89.1");
    EXPECT_STREQ(s.afBSame[0], "91.5 93.2");
    EXPECT_STREQ(s.afBSame[1], "94.0");
    EXPECT_STREQ(s.afBRegional[0], "95.5");
    EXPECT_STREQ(s.afBRegional[1], "96.6");
    EXPECT_STREQ(s.radioText[0], "Hello\nWorld") << "the line feed goes into the record as stored";
    EXPECT_STREQ(s.radioText[1], "Closed now");
    EXPECT_EQ(s.repeatInterval, 120.0f);
    EXPECT_EQ(s.toneFrequency, 1200.0f) << "no item writes the tone frequency";
    EXPECT_EQ(afListVisibility(), (std::vector<bool>{true, false, false, false, false, false, false, false}));
}

TEST_F(RurezPageTest, SavedSettingsHoldTheStoredItemsAndNoReadouts)
{
    senderPi = 0x5A01;
    senderResult = "Transmit error 111";
    build();
    get<StringItem>(PARAM_RUREZ_RT_1).setValue(std::string("two\nlines"));
    get<HexItem>(PARAM_RUREZ_PI_1).setValue(0xC0DE);
    const std::string path = dir.file("saved.kps");
    ASSERT_TRUE(tree->saveSettingsFile(path, ID_SAVE_TOTALINI, false, true, -1));

    IniSectionMap map;
    ASSERT_TRUE(readIniFile(false, path, map, nullptr));
    ASSERT_TRUE(map.hasSection("Rurez"));
    std::vector<std::string> names;
    for (const auto& entry : map.sections().at("Rurez"))
        names.push_back(entry.first);
    const std::vector<std::string> expected = {
        "Detection threshold", "Enabled", "IP address", "Port", "Repeat interval",
        "Rurez OFF AF A", "Rurez OFF AF method", "Rurez OFF AF-B main", "Rurez OFF AF-B region",
        "Rurez OFF AF-B same", "Rurez OFF PI", "Rurez OFF RT", "Rurez ON AF A", "Rurez ON AF method",
        "Rurez ON AF-B main", "Rurez ON AF-B region", "Rurez ON AF-B same", "Rurez ON PI", "Rurez ON RT",
    };
    EXPECT_EQ(names, expected) << "the 19 stored items, neither the active PI code nor the last result";
    EXPECT_EQ(map.value("Rurez", "Rurez ON PI", ""), "49374");

    // A fresh instance that loads the file feeds the same values to the chain.
    rebuildFresh();
    ASSERT_TRUE(tree->loadSettingsFile(false, path, ID_SAVE_TOTALINI, false, -1));
    tree->refreshPageStates();
    const RurezSettings s = published();
    EXPECT_EQ(s.piCode[1], 0xC0DE);
    EXPECT_STREQ(s.radioText[1], "two\nlines");
    EXPECT_STREQ(s.host, "127.0.0.1");
}

TEST_F(RurezPageTest, PortAcceptsOnly1To65535SoTheSentPortIsTheShownOne)
{
    const struct {
        const char* typed;
        bool taken;
        long long value;
    } typed[] = {
        {"1", true, 1},          {"65535", true, 65535}, {"5005", true, 5005},
        {"0", false, 4001},      {"65536", false, 4001}, {"99999", false, 4001},
    };
    for (const auto& c : typed) {
        SCOPED_TRACE(c.typed);
        rebuildFresh();
        auto& port = get<DecItem>(PARAM_RurezPort);
        EXPECT_EQ(port.setFromText(c.typed), c.taken);
        EXPECT_EQ(port.current(), c.value);
        EXPECT_FALSE(port.isValueAllowed(0));
        EXPECT_FALSE(port.isValueAllowed(65536));
        tree->refreshPageStates();
        EXPECT_EQ(published().port, port.current());
    }

    // A file's port is held to the range, so what is shown is what goes out.
    const struct {
        const char* stored;
        long long value;
    } loaded[] = {{"70000", 65535}, {"0", 1}, {"443", 443}};
    for (const auto& c : loaded) {
        SCOPED_TRACE(c.stored);
        rebuildFresh();
        ASSERT_TRUE(loadFile(std::string("[Rurez]\r\nPort=") + c.stored + "\r\n"));
        tree->refreshPageStates();
        EXPECT_EQ(get<DecItem>(PARAM_RurezPort).current(), c.value);
        EXPECT_EQ(published().port, c.value);
    }
}

// A host name too long for the record's field would be looked up cut, as another host: it is
// refused, typed or loaded, and the previous host stays.
TEST_F(RurezPageTest, OverlongHostIsRefusedNeverCut)
{
    auto& host = get<StringItem>(PARAM_RurezIP);
    const std::string longest(64, 'h');
    const std::string tooLong = longest + ".example";
    EXPECT_EQ(host.textRefusal(tooLong.c_str()), "Target server IP/name takes at most 64 characters.");
    EXPECT_FALSE(host.setFromText(tooLong.c_str()));
    EXPECT_EQ(host.text(), "127.0.0.1");
    EXPECT_GT(host.entryLimit(), 64) << "the entry takes the whole name, so that it can be refused";
    EXPECT_EQ(host.textRefusal(longest.c_str()), "");
    EXPECT_TRUE(host.setFromText(longest.c_str()));
    EXPECT_EQ(host.text(), longest);

    ASSERT_TRUE(loadFile("[Rurez]\r\nIP address=rds.example.org\r\n"));
    model.messages.clear();
    ASSERT_TRUE(loadFile("[Rurez]\r\nIP address=" + tooLong + "\r\n"));
    const std::string err = shownMessages();
    tree->refreshPageStates();
    EXPECT_STREQ(published().host, "rds.example.org");
    EXPECT_NE(err.find("\n[Rurez] IP address=\"" + std::string(40, 'h') + "...\" (72 characters): Target server "
                       "IP/name takes at most 64 characters. \"rds.example.org\" is kept.\n"),
              std::string::npos)
        << err;
}

// The load report names every entry it covers, however long the values, and quotes them with
// their control characters escaped, so that no value can act on the operator's terminal.
TEST_F(RurezPageTest, LoadReportNamesEachEntryAndEscapesWhatItQuotes)
{
    model.messages.clear();
    ASSERT_TRUE(loadFile("[Rurez]\r\n"
                         "Rurez OFF RT=" + std::string(5000, 'r') + "\r\n"
                         "Port=\x1B]0;TITLE\x07\x1B[2J99999\r\n"));
    const std::string err = shownMessages();
    tree->refreshPageStates();
    EXPECT_EQ(std::string(published().radioText[0]), std::string(1024, 'r'));
    EXPECT_EQ(published().port, 4001);
    for (const std::string& entry : std::vector<std::string>{
             "\n[Rurez] Port=\"\\x1B]0;TITLE\\x07\\x1B[2J99999\": not a value of this setting, \"4001\" is kept\n",
             "\n[Rurez] Rurez OFF RT=\"" + std::string(40, 'r')
                 + "...\" (5000 characters): longer than 1024 characters, its first 1024 are used\n",
         })
        EXPECT_NE(err.find(entry), std::string::npos) << entry << " in " << err;
    EXPECT_EQ(err.find('\x1B'), std::string::npos) << err;
    EXPECT_EQ(err.find("more"), std::string::npos) << err;

    // An unknown entry under an over-long key or section is named all the same, its name cut.
    model.messages.clear();
    ASSERT_TRUE(loadFile("[Rurez]\r\n" + std::string(1000000, 'k') + "=1\r\n[" + std::string(100000, 's')
                         + "]\r\nx=1\r\n"));
    const std::string named = shownMessages();
    for (const std::string& entry : std::vector<std::string>{
             "\n[Rurez] " + std::string(60, 'k') + "... (1000000 characters): not a setting of this program, ignored\n",
             "\n[" + std::string(60, 's') + "... (100000 characters)] x: not a setting of this program, ignored\n",
         })
        EXPECT_NE(named.find(entry), std::string::npos) << entry << " in " << named.substr(0, 2000);
    EXPECT_EQ(named.find("more"), std::string::npos) << named.substr(0, 2000);

    // Past the room of one message, the entries whose details do not fit are still named.
    std::string many = "[Rurez]\r\n";
    for (int i = 0; i < 40; ++i)
        many += "Unknown " + std::to_string(i) + "=" + std::string(60, 'u') + "\r\n";
    model.messages.clear();
    ASSERT_TRUE(loadFile(many));
    const std::string crowded = shownMessages();
    EXPECT_NE(crowded.find("[Rurez] Unknown 0: not a setting of this program, ignored\n"), std::string::npos)
        << crowded;
    EXPECT_NE(crowded.find("\nAlso [Rurez] Unknown "), std::string::npos) << crowded;
    EXPECT_NE(crowded.find(", [Rurez] Unknown "), std::string::npos) << crowded;
    EXPECT_NE(crowded.find(" more).\n"), std::string::npos) << crowded;
    EXPECT_LE(crowded.substr(crowded.find("Some entries")).size(), 511u) << "what the window shows of a message";
}

// The instance's own settings file read at a start (startFile) and read again after an edit
// while the program runs (editedFile): the report of the entries that were not used.
class RurezFileLoads : public RurezPageTest {
protected:
    std::string path() const { return dir.file("instance.ini"); }

    void startFile(const std::string& text)
    {
        dir.write("instance.ini", text);
        model.messages.clear();
        InstanceSettingsRead read;
        ASSERT_TRUE(tree->loadInstanceSettingsFile(path(), read));
        tree->refreshPageStates();
    }

    void editedFile(const std::string& text)
    {
        dir.write("instance.ini", text);
        model.messages.clear();
        InstanceSettingsRead read;
        ASSERT_TRUE(tree->loadChangedSettingsFile(path(), false, read));
        tree->refreshPageStates();
    }
};

// A sender switch entry that reads as neither 0 nor 1 at a start may have meant off ("off",
// "false", a damaged line): the sender stays off rather than put its data set on air, and the
// report names the value used. A number outside 0..1 is taken to its near end.
TEST_F(RurezFileLoads, AnUnusableSwitchEntryAtAStartKeepsTheSenderOff)
{
    const std::string notAValue = ": not a value of this setting, \"0\" is used";
    const struct {
        const char* value;
        bool on;
        std::string told;
    } cases[] = {
        {"off", false, notAValue},  {"false", false, notAValue}, {"", false, notAValue},
        {"0.0", false, notAValue},  {"junk", false, notAValue},  {"0x", false, notAValue},
        {"1x", false, notAValue},   {"-1", false, ": out of range, \"0\" is used"},
        {"2", true, ": out of range, \"1\" is used"},
        {"0", false, ""},           {" 1", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Enabled=") + c.value);
        rebuildFresh();
        ASSERT_TRUE(get<PopupButtonItem>(PARAM_Rurez_on).current()) << "the start value is on";
        startFile(std::string("[Rurez]\r\nEnabled=") + c.value + "\r\nPort=47301\r\n");
        EXPECT_EQ(get<PopupButtonItem>(PARAM_Rurez_on).current(), c.on);
        EXPECT_EQ(published().enabled, c.on ? 1 : 0);
        EXPECT_EQ(published().port, 47301);
        const std::string err = shownMessages();
        if (c.told.empty())
            EXPECT_EQ(err, "");
        else
            EXPECT_NE(err.find("\n[Rurez] Enabled=\"" + std::string(c.value) + "\"" + c.told), std::string::npos)
                << err;
    }
}

// However many entries before it the report has no room for, the sender's switch entry is told
// whole: the line that says the sender stays off must not be cut to a name in a list.
TEST_F(RurezFileLoads, TheSwitchEntryIsToldWholeInACrowdedReport)
{
    // Lines that are no entries lead the report, and entries of no setting follow the settings'.
    std::string crowd;
    for (int i = 0; i < 20; ++i)
        crowd += "no entry " + std::to_string(i) + "\r\nUnknown " + std::to_string(i) + "=" + std::string(60, 'u')
               + "\r\n";
    const struct {
        bool atStart;
        const char* running;
        const char* entry;
        bool on;
        const char* told;
    } cases[] = {
        {true, "", "Enabled=off", false,
         "\n[Rurez] Enabled=\"off\": not a value of this setting, \"0\" is used: the RDS sender stays off until it "
         "is switched on\n"},
        {true, "", "Enabled=-1", false, "\n[Rurez] Enabled=\"-1\": out of range, \"0\" is used\n"},
        {false, "Enabled=0\r\n", "Enabled=false", false,
         "\n[Rurez] Enabled=\"false\": not a value of this setting, \"0\" is kept\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        rebuildFresh();
        const std::string file = std::string("[Rurez]\r\n") + crowd + c.entry + "\r\n";
        if (c.atStart) {
            startFile(file);
        } else {
            editedFile(std::string("[Rurez]\r\n") + c.running);
            editedFile(file);
        }
        EXPECT_EQ(published().enabled, c.on ? 1 : 0);
        const std::string told = shownMessages();
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_NE(told.find("line 2"), std::string::npos) << "the others are still named: " << told;
        EXPECT_LE(told.substr(told.find("Some entries")).size(), 511u) << "what the window shows of a message";
    }
}

// After the start an entry that cannot be used leaves the value the program runs with, and the
// report names it; at a start that is the setting's start value.
TEST_F(RurezFileLoads, AnEntryNotUsedIsReportedWithTheValueInForce)
{
    startFile("[Rurez]\r\nPort=abc\r\nEnabled=1\r\n");
    EXPECT_EQ(published().port, 4001);
    EXPECT_NE(shownMessages().find("\n[Rurez] Port=\"abc\": not a value of this setting, its start value \"4001\" is "
                                   "used\n"),
              std::string::npos)
        << shownMessages();

    const struct {
        const char* running;
        const char* edit;
        std::string told;
    } edits[] = {
        {"Enabled=1\r\nPort=47101", "Enabled=junk\r\nPort=abc",
         "\n[Rurez] Enabled=\"junk\": not a value of this setting, \"1\" is kept\n"
         "[Rurez] Port=\"abc\": not a value of this setting, \"47101\" is kept\n"},
        {"Enabled=0\r\nPort=47101", "Enabled=off", "\n[Rurez] Enabled=\"off\": not a value of this setting, \"0\" is kept\n"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.edit);
        editedFile(std::string("[Rurez]\r\n") + e.running + "\r\n");
        const RurezSettings before = published();
        editedFile(std::string("[Rurez]\r\n") + e.edit + "\r\n");
        EXPECT_EQ(published().enabled, before.enabled) << "an edit while running keeps the running value";
        EXPECT_EQ(published().port, 47101);
        EXPECT_NE(shownMessages().find(e.told), std::string::npos) << shownMessages();
    }
}

// A locked setting refuses what a file brings, as every other change; the report says so, so
// that an edit of the file that did not take is not taken for one that did. An entry that
// brings the value the setting has is no change it refused.
TEST_F(RurezFileLoads, AnEntryALockedSettingRefusesIsReported)
{
    startFile("[Rurez]\r\nEnabled=1\r\nPort=47230\r\nRepeat interval=3\r\n");
    get<PopupButtonItem>(PARAM_Rurez_on).setOverrideEditable(false);
    get<DecItem>(PARAM_RurezPort).setOverrideEditable(false);
    const std::string edit = "[Rurez]\r\nEnabled=0\r\nPort=47231\r\nRepeat interval=5\r\n";
    const struct {
        const char* what;
        std::function<void()> load;
    } loads[] = {
        {"an edit of the settings file", [&] { editedFile(edit); }},
        {"a preset", [&] { ASSERT_TRUE(loadFile(edit)); tree->refreshPageStates(); }},
    };
    for (const auto& l : loads) {
        SCOPED_TRACE(l.what);
        model.messages.clear();
        l.load();
        EXPECT_EQ(published().enabled, 1) << "the lock holds";
        EXPECT_EQ(published().port, 47230) << "the lock holds";
        EXPECT_EQ(published().repeatInterval, 5.0f) << "a setting without a lock is taken";
        const std::string err = shownMessages();
        for (const char* told : {"\n[Rurez] Enabled=\"0\": locked by the GUI override file, \"1\" is kept\n",
                                 "\n[Rurez] Port=\"47231\": locked by the GUI override file, \"47230\" is kept\n"})
            EXPECT_NE(err.find(told), std::string::npos) << told << " in " << err;
        EXPECT_EQ(err.find("Repeat interval"), std::string::npos) << err;
    }
    editedFile("[Rurez]\r\nEnabled=1\r\nPort=47230\r\n");
    EXPECT_EQ(shownMessages(), "") << "the values the locked settings hold";
}

// One line is one entry, however long: a RadioText whose text ends in what looks like another
// entry is cut to what the item takes and reported, and what follows inside it is no entry.
TEST_F(RurezPageTest, OverlongLineIsOneEntryWhateverItsLength)
{
    const std::string head = "Rurez OFF RT=";
    // Lengths at which a reader of fixed-length pieces would start a piece at the tail: just past
    // 32,767 characters, and a line of about 1 MB.
    for (const std::size_t lineLength : {std::size_t{32767}, std::size_t{32767} * 32}) {
        SCOPED_TRACE(lineLength);
        const std::string value = std::string(lineLength - head.size(), 'r') + "Port=9999";
        model.messages.clear();
        ASSERT_TRUE(loadFile("[Rurez]\r\nPort=4700\r\n" + head + value + "\r\nEnabled=1\r\n"));
        const std::string err = shownMessages();
        tree->refreshPageStates();
        EXPECT_EQ(published().port, 4700);
        EXPECT_EQ(std::string(published().radioText[0]), std::string(1024, 'r'));
        EXPECT_NE(err.find("[Rurez] Rurez OFF RT=\"" + std::string(40, 'r') + "...\" (" + std::to_string(value.size())
                           + " characters): longer than 1024 characters, its first 1024 are used\n"),
                  std::string::npos)
            << err.substr(0, 2000);
        EXPECT_EQ(err.find("Port"), std::string::npos) << err.substr(0, 2000);
    }
}

TEST_F(RurezPageTest, TextsReachTheRecordByteForByte)
{
    std::string radioText(1023, 'r');
    radioText[10] = '\n';
    radioText += "!";
    const std::string main32(32, '8');
    auto& rt = get<StringItem>(PARAM_RUREZ_RT_0);
    rt.setValue(radioText + "cut");
    get<StringItem>(PARAM_RUREZ_AFB0MAIN_1).setValue(main32 + "9");
    get<StringItem>(PARAM_RurezIP).setValue(std::string(64, 'h'));
    tree->refreshPageStates();

    RurezSettings s = published();
    EXPECT_EQ(std::string(s.radioText[0]), radioText) << "1024 characters with a line feed inside, as stored";
    EXPECT_EQ(s.radioText[0][1024], '\0');
    EXPECT_EQ(std::string(s.afBMain[1]), main32);
    EXPECT_EQ(std::string(s.host), std::string(64, 'h'));

    // A shorter text leaves nothing of the longer one behind it.
    rt.setValue(std::string("short\r\n"));
    tree->refreshPageStates();
    s = published();
    EXPECT_STREQ(s.radioText[0], "short\r\n");
    for (std::size_t i = 7; i < sizeof s.radioText[0]; ++i)
        ASSERT_EQ(s.radioText[0][i], '\0') << i;
}

TEST_F(RurezPageTest, ATextReachesTheRecordOnlyWhenItChanged)
{
    get<StringItem>(PARAM_RUREZ_RT_0).setValue(std::string("on air"));
    tree->refreshPageStates();
    ASSERT_STREQ(published().radioText[0], "on air");

    // Text fields changed elsewhere keep their texts while the page's texts stay as they are,
    // the host's as well.
    publishRecord([](RurezSettings& s) {
        std::strcpy(s.radioText[0], "X");
        std::strcpy(s.radioText[1], "Y");
        std::strcpy(s.host, "elsewhere");
    });
    tree->refreshPageStates();
    EXPECT_STREQ(published().radioText[0], "X");
    EXPECT_STREQ(published().host, "elsewhere");

    // A changed text reaches its field once; the others are still left alone.
    get<StringItem>(PARAM_RUREZ_RT_0).setValue(std::string("next"));
    get<StringItem>(PARAM_RurezIP).setValue(std::string("encoder"));
    tree->refreshPageStates();
    EXPECT_STREQ(published().radioText[0], "next");
    EXPECT_STREQ(published().radioText[1], "Y");
    EXPECT_STREQ(published().host, "encoder");
    publishRecord([](RurezSettings& s) { std::strcpy(s.host, "elsewhere"); });
    tree->refreshPageStates();
    EXPECT_STREQ(published().host, "elsewhere") << "an unchanged host leaves the field alone";
}

// The sender on the page's record looks a host up only when it changed: passes that leave the
// page's host as it is keep the sender's socket, with no new look-up and no datagram, while a
// new host reaches the record and is looked up and sent to at once.
TEST_F(RurezPageTest, AnUnchangedHostIsNotLookedUpAgain_AChangedHostIsSentToAtOnce)
{
    auto lookups = std::make_shared<std::atomic<int>>(0);
    std::atomic<int> sends{0};
    VazurAzeRovede::NetworkHooks hooks;
    hooks.lookup = [lookups](const char* host, uint32_t& address) {
        ++*lookups;
        if (std::strcmp(host, "encoder.test") != 0 && std::strcmp(host, "other.test") != 0)
            return -2;
        address = UdpSocket::kLoopback;
        return 0;
    };
    hooks.send = [&sends](UdpSocket&, const void*, size_t size, const Ipv4SocketAddress&) {
        ++sends;
        return static_cast<long>(size);
    };
    VazurAzeRovede sender(*shared, std::move(hooks));
    sender.reset();

    // A small silent block: 64 frames, 32 of them new.
    std::vector<float> window(64, 1.0f);
    BlockWindowSet windows;
    windows.outputWindow = window.data();
    windows.captureWindow = window.data();
    BlockDescriptor desc;
    desc.frames = 64;
    desc.order = 6;
    desc.hop = 32;
    desc.overlap = 32;
    desc.sampleRate = 48000.0f;
    desc.windowSet = &windows;
    std::vector<float> block(2 * kBlockChannelStride, 0.0f);
    std::vector<float> work(maxFftWorkBytes / sizeof(float), 0.0f);
    FftContext context;
    context.transformWork = work.data();
    // Blocks until the condition holds (the look-up runs on the sender's own thread), at most 10 s.
    auto runUntil = [&](const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::fill(block.begin(), block.end(), 0.0f);
            sender.processBlock(context, desc, block.data());
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };

    get<StringItem>(PARAM_RurezIP).setValue(std::string("encoder.test"));
    tree->refreshPageStates();
    ASSERT_TRUE(runUntil([&] { return sends == 1; }));
    EXPECT_EQ(*lookups, 1);

    // Passes and blocks with the page's host as it is.
    for (int pass = 0; pass < 20; ++pass) {
        tree->refreshPageStates();
        ASSERT_STREQ(published().host, "encoder.test") << pass;
        runUntil([] { return true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(*lookups, 1) << "an unchanged host is not looked up again";
    EXPECT_EQ(sends, 1) << "nor sent to again";

    // A changed host is stored, looked up and sent to.
    get<StringItem>(PARAM_RurezIP).setValue(std::string("other.test"));
    tree->refreshPageStates();
    EXPECT_STREQ(published().host, "other.test");
    ASSERT_TRUE(runUntil([&] { return sends == 2; }));
    EXPECT_EQ(*lookups, 2);
}

// The read-out pass shows in the items what the record holds after a change made elsewhere,
// every field with an item (the interval cut to whole seconds), and the AF lists' visibility
// follows the methods it handed over. What the record holds as the page last committed it is
// not handed back: an edit made since then stays for the next commit.
TEST_F(RurezPageTest, TheReadoutShowsTheRecordsChangesAndKeepsTheEditsSinceTheCommit)
{
    get<StringItem>(PARAM_RUREZ_RT_1).setValue(std::string("typed"));
    get<Int64Item>(PARAM_RurezPort).setIntValue(5000);
    tree->refreshReadouts();
    EXPECT_EQ(get<StringItem>(PARAM_RUREZ_RT_1).text(), "typed") << "an edit before the commit stays";
    EXPECT_EQ(get<Int64Item>(PARAM_RurezPort).current(), 5000);
    tree->refreshPageStates();
    ASSERT_STREQ(published().radioText[1], "typed");
    ASSERT_EQ(published().port, 5000);

    publishRecord([](RurezSettings& s) {
        s.enabled = 0;
        s.threshold = 0.5f;
        std::strcpy(s.host, "encoder.example");
        s.port = 4100;
        s.piCode[0] = 0x1234;
        s.piCode[1] = 0xABCD;
        s.afMethod[0] = 1;
        s.afMethod[1] = 0;
        const char* texts[10] = {"a0", "a1", "m0", "m1", "s0", "s1", "r0", "r1", "t0", "t1"};
        char* fields[10] = {s.afAList[0], s.afAList[1], s.afBMain[0], s.afBMain[1], s.afBSame[0],
                            s.afBSame[1], s.afBRegional[0], s.afBRegional[1], s.radioText[0], s.radioText[1]};
        for (int i = 0; i < 10; ++i)
            std::strcpy(fields[i], texts[i]);
        s.repeatInterval = 90.9f;
    });
    tree->refreshReadouts();
    EXPECT_FALSE(get<PopupButtonItem>(PARAM_Rurez_on).current());
    EXPECT_FLOAT_EQ(get<ValueItem<float>>(PARAM_RUREZ_THRESHOLD).current(), 0.5f);
    EXPECT_EQ(get<StringItem>(PARAM_RurezIP).text(), "encoder.example");
    EXPECT_EQ(get<Int64Item>(PARAM_RurezPort).current(), 4100);
    EXPECT_EQ(get<HexItem>(PARAM_RUREZ_PI_0).current(), 0x1234);
    EXPECT_EQ(get<HexItem>(PARAM_RUREZ_PI_1).current(), 0xABCD);
    EXPECT_EQ(SettingsItem::currentInt(tree->itemById(PARAM_RUREZ_AFMETHOD_0)), 1);
    EXPECT_EQ(SettingsItem::currentInt(tree->itemById(PARAM_RUREZ_AFMETHOD_1)), 0);
    const struct {
        int32_t id;
        const char* text;
    } texts[] = {{PARAM_RUREZ_AFA_0, "a0"},      {PARAM_RUREZ_AFA_1, "a1"},      {PARAM_RUREZ_AFB0MAIN_0, "m0"},
                 {PARAM_RUREZ_AFB0MAIN_1, "m1"}, {PARAM_RUREZ_AFB0SAME_0, "s0"}, {PARAM_RUREZ_AFB0SAME_1, "s1"},
                 {PARAM_RUREZ_AFB0REGI_0, "r0"}, {PARAM_RUREZ_AFB0REGI_1, "r1"}, {PARAM_RUREZ_RT_0, "t0"},
                 {PARAM_RUREZ_RT_1, "t1"}};
    for (const auto& t : texts)
        EXPECT_EQ(get<StringItem>(t.id).text(), t.text) << t.id;
    EXPECT_EQ(get<Int64Item>(PARAM_RurezRepeatInterval).current(), 90) << "cut to whole seconds";
    // Open state: method A shows its list only; closed state: no list.
    EXPECT_EQ(afListVisibility(), (std::vector<bool>{true, false, false, false, false, false, false, false}));

    // The next commit gives the record the items' values again, the interval in whole seconds.
    tree->refreshPageStates();
    EXPECT_FLOAT_EQ(published().repeatInterval, 90.0f);
    EXPECT_STREQ(published().radioText[1], "t1");
    EXPECT_EQ(published().port, 4100);
}

TEST_F(RurezPageTest, ReadoutsShowTheSendersState)
{
    EXPECT_EQ(get<HexItem>(NOSAVEPARAM_RUREZ_PI_ACTIVE).current(), 0xFFFF);
    EXPECT_EQ(get<StringItem>(NOSAVEPARAM_RurezStatus).text(), "");

    senderPi = 0x5A01;
    senderResult = "Successfullly sent string 1:\nPI=5A01\n" + std::string(1500, 'x');
    tree->refreshReadouts();
    EXPECT_EQ(get<HexItem>(NOSAVEPARAM_RUREZ_PI_ACTIVE).current(), 0x5A01);
    EXPECT_EQ(get<StringItem>(NOSAVEPARAM_RurezStatus).text(), senderResult.substr(0, 1024));

    senderPi = -2;
    senderResult = "Transmit error 111";
    build();
    EXPECT_EQ(get<HexItem>(NOSAVEPARAM_RUREZ_PI_ACTIVE).current(), -2LL) << "the build shows the sender's state";
    EXPECT_EQ(get<StringItem>(NOSAVEPARAM_RurezStatus).text(), "Transmit error 111");
    for (int32_t kind : {KIND_FACTORY_DEFAULT, KIND_FACTORY_DEFAULT_B, KIND_LAST_LOADED, KIND_PRESET, KIND_PRESET_B})
        EXPECT_EQ(get<StringItem>(NOSAVEPARAM_RurezStatus).valueByKind(kind), "Transmit error 111")
            << "the sender's result at the build is every stored value, kind " << kind;

    // A host name from the settings file is shown with its control characters escaped.
    senderResult = "Could not resolve host enc\x1b]0;X\x07oder";
    tree->refreshReadouts();
    EXPECT_EQ(get<StringItem>(NOSAVEPARAM_RurezStatus).text(), "Could not resolve host enc\\x1B]0;X\\x07oder");

    // Without a processing side the page shows a sender that sent nothing.
    build(false);
    EXPECT_EQ(get<HexItem>(NOSAVEPARAM_RUREZ_PI_ACTIVE).current(), 0xFFFF);
    EXPECT_EQ(get<StringItem>(NOSAVEPARAM_RurezStatus).text(), "");
    EXPECT_EQ(get<StringItem>(PARAM_RurezIP).text(), "127.0.0.1") << "built from the defaults";
    tree->refreshPageStates();
    EXPECT_EQ(get<StringItem>(PARAM_RurezIP).text(), "127.0.0.1") << "a page-state pass with nothing to feed";
}

TEST_F(RurezPageTest, LevelReadoutShowsTheDetectedLevelFromTheHistory)
{
    auto& meter = get<MeterReadout>(ID_Rurez_Level);
    EXPECT_EQ(meter.scale().labelKind, 2) << "a percentage scale";
    EXPECT_EQ(meter.scale().span, 100);
    EXPECT_EQ(meter.scale().start, 0);
    EXPECT_EQ(meter.scale().labelStep, 25);
    EXPECT_EQ(meter.scale().valueA, 5);
    EXPECT_EQ(meter.currentMode(), 1);
    EXPECT_TRUE(meter.showValue());

    float a, g, bl, bg, m;
    float n;
    const float levels[] = {0.0907f, 0.173f, 0.248f};
    for (float level : levels) {
        levelHistory.append(level, -1.0f, -1.0f, -1.0f, -1.0f);
        meter.updateView(0, 0.0f);
        meter.read(0, a, g, bl, bg, m, n);
        EXPECT_EQ(a, level);
        EXPECT_EQ(m, -1.0f) << "the ring keeps no current reading beside the level series";
    }

    // Without a processing side the read-out has nothing to show.
    build(false);
    auto& empty = get<MeterReadout>(ID_Rurez_Level);
    empty.updateView(0, 0.0f);
    empty.read(0, a, g, bl, bg, m, n);
    EXPECT_EQ(a, -1.0f);
}

TEST_F(RurezPageTest, FirstRefreshGivesSlotFlagsByRequiredLevel)
{
    // Rows active in a display slot from a granted level on: the page and the threshold from 1,
    // the four headings never (100), every other row from 0.
    const auto requiredLevel = [](int32_t id) {
        switch (id) {
        case ID_SUBLEVEL_RUREZ:
        case PARAM_RUREZ_THRESHOLD:
            return 1;
        case ID_SUBLEVEL_RUREZ_SERVER:
        case ID_SUBLEVEL_RUREZ_DATA:
        case ID_SUBLEVEL_RUREZ_DATA_OPEN:
        case ID_SUBLEVEL_RUREZ_DATA_CLOSED:
            return 100;
        default:
            return 0;
        }
    };
    for (int32_t granted : {-1, 0, 1, 4, 100}) {
        SCOPED_TRACE(granted);
        WalkFrame frame = tree->startFrame();
        frame.grantedLevel = granted;
        page->refreshSlots(*tree, frame);
        EXPECT_EQ(frame.position, kItemCount);
        ASSERT_EQ(frame.cursor, static_cast<size_t>(kItemCount));
        EXPECT_EQ(tree->items()[frame.cursor]->id(), ID_BEGIN_PROCESSING_END);
        for (int32_t id : kPageIds) {
            const SettingsItem* item = tree->itemById(id);
            for (int slot = 0; slot < SettingsItem::kSlotCount; ++slot) {
                ASSERT_EQ(item->slotEnabled().get(slot), 1) << id << " slot " << slot;
                ASSERT_EQ(item->slotShown().get(slot), granted >= requiredLevel(id) ? 1 : 0) << id << " slot " << slot;
            }
        }
    }

    // A category mask without the page's bit leaves every item out of that slot.
    WalkFrame frame = tree->startFrame();
    frame.slotCategoryMasks[5] = ~0x8;
    page->refreshSlots(*tree, frame);
    for (int32_t id : kPageIds)
        EXPECT_EQ(tree->itemById(id)->slotEnabled().get(5), 0) << id;
}

TEST_F(RurezPageTest, ChainNeverReadsAHalfAppliedPage)
{
    // Each round puts one consistent data set on the page: PI code n and texts of n copies of
    // one letter. A reader on another thread must only ever see such sets.
    std::atomic<bool> done{false};
    std::atomic<int> inconsistent{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        RurezSettings s;
        for (;;) {
            const bool finished = done.load();
            if (shared->tryRead(s)) {
                reads.fetch_add(1);
                const std::string rt0 = s.radioText[0];
                const bool same = s.piCode[0] == 0xFFFF ||
                                  (!rt0.empty() && static_cast<std::size_t>(s.piCode[0]) == rt0.size() &&
                                   rt0.find_first_not_of(rt0[0]) == std::string::npos && s.afAList[0] == rt0 &&
                                   s.radioText[1] == rt0);
                if (!same)
                    inconsistent.fetch_add(1);
            }
            // One more read after the last round: the reader sees the final set at least once.
            if (finished)
                break;
        }
    });
    for (int round = 1; round <= 5000; ++round) {
        const std::size_t n = static_cast<std::size_t>(1 + (round * 37) % 1024);
        const std::string text(n, static_cast<char>('a' + round % 26));
        get<HexItem>(PARAM_RUREZ_PI_0).setValue(static_cast<long long>(n));
        get<StringItem>(PARAM_RUREZ_AFA_0).setValue(text);
        get<StringItem>(PARAM_RUREZ_RT_0).setValue(text);
        get<StringItem>(PARAM_RUREZ_RT_1).setValue(text);
        tree->refreshPageStates();
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(inconsistent.load(), 0);
    EXPECT_GT(reads.load(), 0);
}

TEST_F(RurezPageTest, EnabledStatesFollowTheSwitchAndEachStatesMethod)
{
    auto enabledIds = [&] {
        std::vector<int32_t> ids;
        for (int32_t id : kPageIds)
            if (tree->itemById(id)->enabled())
                ids.push_back(id);
        return ids;
    };
    get<SubLevelItem>(ID_SUBLEVEL_DYNAMICS).setEnabled(false);

    get<PopupButtonItem>(PARAM_Rurez_on).setValue(false);
    tree->refreshEnabled();
    EXPECT_EQ(enabledIds(), (std::vector<int32_t>{ID_SUBLEVEL_RUREZ, PARAM_Rurez_on}))
        << "with the switch off only the switch and the page's own sub-level stay enabled; the next page's "
           "sub-level keeps the state it had";

    get<PopupButtonItem>(PARAM_Rurez_on).setValue(true);
    get<EnumItem>(PARAM_RUREZ_AFMETHOD_0).setValue(2);
    get<EnumItem>(PARAM_RUREZ_AFMETHOD_1).setValue(1);
    tree->refreshEnabled();
    std::vector<int32_t> expected;
    for (int32_t id : kPageIds)
        if (id != ID_SUBLEVEL_DYNAMICS && id != PARAM_RUREZ_AFA_0 && id != PARAM_RUREZ_AFB0MAIN_1
            && id != PARAM_RUREZ_AFB0SAME_1 && id != PARAM_RUREZ_AFB0REGI_1)
            expected.push_back(id);
    EXPECT_EQ(enabledIds(), expected) << "open state on method B, closed state on method A";
    EXPECT_EQ(afListVisibility(), (std::vector<bool>{false, true, true, false, true, false, true, false}))
        << "the enabled-state pass applies the page's visibility rule too";

    get<EnumItem>(PARAM_RUREZ_AFMETHOD_0).setValue(0);
    get<EnumItem>(PARAM_RUREZ_AFMETHOD_1).setValue(0);
    tree->refreshEnabled();
    for (int32_t id : kAfListIds)
        EXPECT_FALSE(tree->itemById(id)->enabled()) << id << ": no method selects it";
    EXPECT_TRUE(get<StringItem>(PARAM_RUREZ_RT_0).enabled());
}

TEST_F(RurezPageTest, PageStatePassShowsTheSendersReadouts)
{
    senderPi = 0x1234;
    senderResult = "Transmit error 7";
    auto& status = get<StringItem>(NOSAVEPARAM_RurezStatus);
    status.setValue(senderResult);
    ASSERT_TRUE(status.textChanged());
    tree->refreshPageStates();
    EXPECT_EQ(get<HexItem>(NOSAVEPARAM_RUREZ_PI_ACTIVE).current(), 0x1234);
    EXPECT_EQ(status.text(), "Transmit error 7");
    EXPECT_FALSE(status.textChanged()) << "the change made on the read-out itself is dropped";
}

TEST_F(RurezPageTest, AfterValuePassAppliesVisibilityAndTheSendersReadouts)
{
    get<EnumItem>(PARAM_RUREZ_AFMETHOD_0).setValue(1);
    tree->refreshAfterValues(false);
    EXPECT_TRUE(get<StringItem>(PARAM_RUREZ_AFA_0).visible());
    EXPECT_FALSE(get<StringItem>(PARAM_RUREZ_AFB0MAIN_0).visible());
    EXPECT_EQ(published().afMethod[0], 2) << "the record itself follows only with the page-state pass";

    get<EnumItem>(PARAM_RUREZ_AFMETHOD_0).setValue(2);
    senderPi = 0x1234;
    senderResult = "Transmit error 5";
    tree->refreshAfterValues(false);
    EXPECT_FALSE(get<StringItem>(PARAM_RUREZ_AFA_0).visible());
    for (int32_t id : {PARAM_RUREZ_AFB0MAIN_0, PARAM_RUREZ_AFB0SAME_0, PARAM_RUREZ_AFB0REGI_0})
        EXPECT_TRUE(tree->itemById(id)->visible()) << id;
    EXPECT_EQ(get<HexItem>(NOSAVEPARAM_RUREZ_PI_ACTIVE).current(), 0x1234);
    EXPECT_EQ(get<StringItem>(NOSAVEPARAM_RurezStatus).text(), "Transmit error 5");
}
