// The main loop's GUI pass: ASIO requests written off the GUI thread reach their settings, a
// newer request survives the pass it was written in, and the processing state's title text
// reaches the instance name without marking it as edited.

#include "core/GuiRequests.h"
#include "gui/host/GuiHost.h"
#include "params/DecItem.h"
#include "params/ParamIds.h"
#include "params/StringItem.h"
#include "settings/SettingsTree.h"
#include "tests/settings/TreeFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using I = TreeTestItems;

class GuiPassTest : public ::testing::Test {
protected:
    TreeTestModel model;
    TreeTestPage page {[](SettingsTree& t, WalkFrame& f) {
        I::number(t, f, NOSAVEPARAM_ASIO_Device, "S", "Device");
        I::number(t, f, PARAM_ASIO_BlockSize, "S", "Block");
        I::number(t, f, PARAM_ASIO_MARIAN_WORKAROUND, "S", "Workaround");
        I::number(t, f, PARAM_ASIO_OpenAllChannels, "S", "All", 1);
        I::text(t, f, PARAM_INSTANCE_NAME_0, "S", "Name");
    }};
    TreePages pages;
    std::unique_ptr<SettingsTree> tree;
    GuiRequests& requests = GuiRequests::process();

    void SetUp() override
    {
        pages.overview = &page;
        tree = std::make_unique<SettingsTree>(&model, nullptr, pages);
        model.tree = tree.get();
        clearRequests();
    }
    void TearDown() override
    {
        clearRequests();
        requests.guiShown[GuiRequests::kWindowInstance] = true;
    }
    void clearRequests()
    {
        requests.asioDevice = GuiRequests::kNone;
        requests.asioBlockSize = GuiRequests::kNone;
        requests.asioWorkaround = GuiRequests::kNone;
        requests.asioOpenAllChannels = 0;
        requests.showRequest = 0;
        requests.popupRequest = false;
    }
    int64_t value(int32_t id) { return tree->itemById(id)->currentValue(); }
    StringItem& name() { return *dynamic_cast<StringItem*>(tree->itemById(PARAM_INSTANCE_NAME_0)); }
    GuiHostSetup setup()
    {
        GuiHostSetup s;
        s.model = &model;
        return s;
    }
};

} // namespace

TEST_F(GuiPassTest, AsioRequestsReachTheirSettingsAndANewerOneSurvivesThePass)
{
    int32_t stored = 0;
    GuiHostSetup s = setup();
    // While the device request is applied, the I/O side writes a newer one.
    s.storeAsioDevice = [&](int32_t v) {
        stored = v;
        if (v == 5)
            requests.asioDevice = 7;
    };
    GuiHost host(s);

    requests.asioDevice = 3;
    requests.asioDevice = 5; // two requests between passes: the later one counts
    requests.asioBlockSize = 4;
    requests.asioOpenAllChannels = -1;
    host.applyGuiRequests();
    EXPECT_EQ(value(NOSAVEPARAM_ASIO_Device), 5);
    EXPECT_EQ(stored, 5);
    EXPECT_EQ(value(PARAM_ASIO_BlockSize), 4);
    EXPECT_EQ(value(PARAM_ASIO_MARIAN_WORKAROUND), 0) << "no request, no change";
    EXPECT_EQ(value(PARAM_ASIO_OpenAllChannels), 0);
    EXPECT_EQ(requests.asioDevice.load(), 7) << "written during the pass: kept for the next";
    EXPECT_EQ(requests.asioBlockSize.load(), GuiRequests::kNone);
    EXPECT_EQ(requests.asioOpenAllChannels.load(), 0);

    requests.asioOpenAllChannels = 1;
    requests.asioWorkaround = 2;
    host.applyGuiRequests();
    EXPECT_EQ(value(NOSAVEPARAM_ASIO_Device), 7);
    EXPECT_EQ(value(PARAM_ASIO_OpenAllChannels), 1);
    EXPECT_EQ(value(PARAM_ASIO_MARIAN_WORKAROUND), 2);
    EXPECT_EQ(requests.asioDevice.load(), GuiRequests::kNone);
}

TEST_F(GuiPassTest, RequestsAreClearedWithoutAModel)
{
    GuiHost host(GuiHostSetup {});
    requests.asioDevice = 5;
    requests.asioOpenAllChannels = 1;
    requests.showRequest = -1;
    requests.popupRequest = true;
    host.applyGuiRequests();
    EXPECT_EQ(requests.asioDevice.load(), GuiRequests::kNone);
    EXPECT_EQ(requests.asioOpenAllChannels.load(), 0);
    // A window request without a window to carry it out is taken all the same.
    EXPECT_EQ(requests.showRequest.load(), 0);
    EXPECT_FALSE(requests.popupRequest.load());
}

TEST_F(GuiPassTest, TitleTextReachesTheInstanceNameOnlyWhenItChanged)
{
    std::string title = "Studio A";
    bool readable = true;
    GuiHostSetup s = setup();
    s.titleText = [&](std::string& text) {
        text = title;
        return readable;
    };
    GuiHost host(s);
    host.applyGuiRequests();
    EXPECT_EQ(name().text(), "Studio A");
    EXPECT_FALSE(name().textChanged()) << "not an edit of the user's";

    // The same text again leaves a value set meanwhile alone.
    name().setValue("edited");
    std::string taken;
    name().takeText(taken);
    host.applyGuiRequests();
    EXPECT_EQ(name().text(), "edited");

    // An unreadable state changes nothing; a longer text is cut to what the state holds.
    readable = false;
    title = std::string(40, 'x');
    host.applyGuiRequests();
    EXPECT_EQ(name().text(), "edited");
    readable = true;
    host.applyGuiRequests();
    EXPECT_EQ(name().text(), std::string(31, 'x'));
}

// A host whose window has no OS window clears the shown flag at its pass, whatever the flag
// said.
TEST_F(GuiPassTest, AWindowWithoutItsOsWindowIsNotShown)
{
    requests.guiShown[GuiRequests::kWindowInstance] = true;
    GuiHost host(setup());
    host.applyGuiRequests();
    EXPECT_FALSE(requests.guiShown[GuiRequests::kWindowInstance].load());
    // The window side marks it shown again: without the OS window the next pass clears it once more.
    requests.guiShown[GuiRequests::kWindowInstance] = true;
    host.applyGuiRequests();
    EXPECT_FALSE(requests.guiShown[GuiRequests::kWindowInstance].load());
}
