// The colour settings of the skin page on the built-in screen: each shows its colour beside its
// digits in the theme's own style for that colour, so the swatch follows a changed value once
// the theme takes it.

#include "DisplayScreenFixture.h"

#include "gui/controls/ColourHexEntry.h"
#include "gui/host/GuiSettings.h"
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
    keepShot("colour_swatches_before");
    const int32_t ids[] = {PARAM_SKIN_MAIN_DARK, PARAM_SKIN_MAIN_LIGHT, PARAM_SKIN_MAIN_ACCENT, PARAM_SKIN_BACKGROUND,
                           PARAM_SKIN_BLOCK};
    for (size_t i = 0; i < std::size(ids); ++i) {
        auto* entry = dynamic_cast<ColourHexEntry*>(widgetOf(ids[i]));
        ASSERT_NE(entry, nullptr) << "a colour shown as a plain number: " << ids[i];
        EXPECT_EQ(entry->swatch().style(), &theme_.style(6 + static_cast<int>(i))) << ids[i];
    }

    // A typed colour reaches the swatch when the window applies the theme anew, as it does in the
    // frame after a colour setting changed.
    SettingsItem* dark = model_->tree()->itemById(PARAM_SKIN_MAIN_DARK);
    ASSERT_NE(dark, nullptr);
    ASSERT_TRUE(dark->setIntValue(0x102030));
    GuiSettings settings(model_.get());
    theme_.applySettings(&settings);
    frame(size, true);
    keepShot("colour_swatches_after");
    auto* entry = dynamic_cast<ColourHexEntry*>(widgetOf(PARAM_SKIN_MAIN_DARK));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->swatch().fillColour(), 0xFF102030u);
    EXPECT_GT(countColour(entry->swatch().outerRect(), 0xFF102030u), 0u);
}
