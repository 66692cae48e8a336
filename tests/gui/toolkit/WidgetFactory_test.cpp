// The screen's widget factory leaves every placement with a weight: the kind's own where the
// caller left it unset, else 0, also when it makes no widget (no item, or a link).

#include "ScreenFixture.h"

#include "gui/toolkit/WidgetOptions.h"

namespace {

class WidgetFactory : public ScreenFixture {
protected:
    SettingsItem* firstOfKind(int32_t kind)
    {
        for (SettingsItem* item : model_->tree()->items())
            if (item->widgetKind() == kind)
                return item;
        return nullptr;
    }
};

} // namespace

TEST_F(WidgetFactory, EveryPlacementLeavesWithAWeightWidgetOrNot)
{
    Screen screen(regions_, theme_, model_.get(), &makers_);
    screen.assemble();
    SettingsItem* wave = firstOfKind(TYPE_WAVE);
    SettingsItem* link = firstOfKind(TYPE_LINK);
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(link, nullptr);
    const struct {
        const char* what;
        SettingsItem* item;
        float given;
        bool made;
        float weight;
    } cases[] = {
        {"no item", nullptr, -1.0f, false, 0.0f},
        {"no item, weight given", nullptr, 2.0f, false, 2.0f},
        {"link", link, -1.0f, false, 0.0f},
        {"scope", wave, -1.0f, true, 15.0f},
        {"scope, weight given", wave, 2.0f, true, 2.0f},
    };
    for (const auto& c : cases) {
        WidgetPlacement placement;
        placement.weight = c.given;
        WidgetOptions options;
        EXPECT_EQ(screen.createItemWidget(c.item, placement, options) != nullptr, c.made) << c.what;
        EXPECT_EQ(placement.weight, c.weight) << c.what;
    }
}
