// The buttons a page presses each time it is activated.

#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/ContentPage.h"
#include "params/ButtonItem.h"
#include "params/ItemLabels.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class PageLoadTriggers : public ::testing::Test {
protected:
    ModelAction::Operation note(int32_t id)
    {
        return [this, id](int32_t s) { pressed.push_back({id, s}); };
    }

    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    RegionSet regions_;
    ColourTheme theme_;
    GuiContext context_ {&regions_, &theme_, nullptr};
    std::vector<std::pair<int32_t, int32_t>> pressed;
};

} // namespace

TEST_F(PageLoadTriggers, EveryTriggerEnabledForTheLocalScreenRunsInOrderAlsoWhileBypassed)
{
    ContentPage page(context_, nullptr, nullptr, "/triggers");
    ButtonItem plain(&host, data.get(), 701, note(701), ItemLabels("Plain|"));
    ButtonItem bypassed(&host, data.get(), 702, note(702), ItemLabels("Bypassed|"));
    ButtonItem disabled(&host, data.get(), 703, note(703), ItemLabels("Disabled|"));
    // Greyed out while the processing is bypassed, but still enabled: pressing it runs it.
    host.bypass = true;
    bypassed.refreshEnabled();
    ASSERT_FALSE(bypassed.effectiveEnabled());
    ASSERT_TRUE(bypassed.enabled());
    disabled.setEnabled(false);
    for (SettingsItem* item : {static_cast<SettingsItem*>(&bypassed), static_cast<SettingsItem*>(&disabled),
                               static_cast<SettingsItem*>(&plain)})
        page.addLoadTrigger(item);

    page.activated(false);
    const std::vector<std::pair<int32_t, int32_t>> once {{702, 0}, {701, 0}};
    EXPECT_EQ(pressed, once);
    page.activated(false);
    EXPECT_EQ(pressed.size(), 4u);
}
