// The colour settings of the skin page on the built-in screen: each shows its colour beside its
// digits, and the swatch follows a changed value.

#include "DisplayScreenFixture.h"

#include "gui/controls/ColourHexEntry.h"
#include "gui/toolkit/PageRegistry.h"
#include "params/ParamIds.h"

namespace {

class ColourSettings : public DisplayScreenFixture {};

} // namespace

TEST_F(ColourSettings, TheSkinPageShowsEachColourWithItsSwatch)
{
    ASSERT_TRUE(buildScreen("").pageRegistry().showPageById(ID_SUBLEVEL_SKINNING));
    const Size size {1280, 900};
    frame(size, true);
    for (int32_t id : {PARAM_SKIN_MAIN_DARK, PARAM_SKIN_MAIN_LIGHT, PARAM_SKIN_MAIN_ACCENT, PARAM_SKIN_BACKGROUND,
                       PARAM_SKIN_BLOCK}) {
        Widget* widget = widgetOf(id);
        ASSERT_NE(widget, nullptr) << id;
        EXPECT_NE(dynamic_cast<ColourHexEntry*>(widget), nullptr) << "a colour shown as a plain number: " << id;
    }

    SettingsItem* dark = model_->tree()->itemById(PARAM_SKIN_MAIN_DARK);
    ASSERT_NE(dark, nullptr);
    ASSERT_TRUE(dark->setIntValue(0x102030));
    frame(size, false);
    auto* entry = dynamic_cast<ColourHexEntry*>(widgetOf(PARAM_SKIN_MAIN_DARK));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->swatchColour(), 0xFF102030u);
}
