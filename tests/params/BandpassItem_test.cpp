#include "params/BandpassItem.h"

#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(BandpassItem, HoldsTheFiveFiguresAndMarksTheSlotsOnlyWhenOneChanges)
{
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    BandpassItem item(&host, data.get(), 10419, ItemLabels("|"));
    EXPECT_EQ(item.widgetKind(), TYPE_BANDPASSMINI);
    const BandpassLimits& limits = item;
    EXPECT_EQ((std::vector<int32_t> {limits.lowHz(), limits.highHz(), limits.modeLimitHz(), limits.modeLimitActive(),
                                     limits.mode()}),
              (std::vector<int32_t> {0, 0, 0, 0, 0}));

    const BandpassItem::Limits figures {
        .lowHz = 30, .highHz = 16000, .modeLimitHz = 4500, .modeLimitActive = 1, .mode = 1};
    item.valueMarks().fill(0);
    item.setLimits(figures);
    EXPECT_EQ((std::vector<int32_t> {limits.lowHz(), limits.highHz(), limits.modeLimitHz(), limits.modeLimitActive(),
                                     limits.mode()}),
              (std::vector<int32_t> {30, 16000, 4500, 1, 1}));
    EXPECT_EQ(item.valueMarks().get(30), 1);

    // The same figures again mark nothing; any one of them changed marks again.
    item.valueMarks().fill(0);
    item.setLimits(figures);
    EXPECT_EQ(item.valueMarks().get(30), 0);
    BandpassItem::Limits changed = figures;
    changed.mode = 2;
    item.setLimits(changed);
    EXPECT_EQ(item.valueMarks().get(30), 1);
}
