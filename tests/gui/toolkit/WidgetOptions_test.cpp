#include "gui/toolkit/WidgetOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

TEST(WidgetPlacement, FieldsStandInTheirOrderWithTheCaptionPartnerAfterThem)
{
    static_assert(std::is_standard_layout_v<WidgetPlacement>);
    const std::vector<size_t> offsets = {offsetof(WidgetPlacement, popupLayer), offsetof(WidgetPlacement, vertical),
                                         offsetof(WidgetPlacement, compact),    offsetof(WidgetPlacement, style),
                                         offsetof(WidgetPlacement, pairedItem), offsetof(WidgetPlacement, weight),
                                         offsetof(WidgetPlacement, captionPartner)};
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));

    const WidgetPlacement fresh;
    EXPECT_EQ(fresh.popupLayer, nullptr);
    EXPECT_EQ(fresh.vertical, 0);
    EXPECT_EQ(fresh.compact, 0);
    EXPECT_EQ(fresh.style, 0);
    EXPECT_EQ(fresh.pairedItem, nullptr);
    EXPECT_EQ(fresh.weight, -1.0f);
    EXPECT_EQ(fresh.captionPartner, nullptr);
}
