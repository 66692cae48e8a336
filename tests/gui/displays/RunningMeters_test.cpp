// A meter drawn over a running instance: the Rurez page's level read-out follows the level the
// instance's Rurez sender measures, through the instance's level history, the read-out's tick
// and the drawn bar; silence brings the bar down again.

#include "app/ConsoleInstance.h"
#include "app/InstanceRunner.h"
#include "app/Model.h"
#include "gui/controls/ControlMakers.h"
#include "gui/displays/DisplayMakers.h"
#include "gui/displays/DisplayOneGroup.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenLoader.h"
#include "gui/toolkit/WidgetMakers.h"
#include "engine/instance/ProcessingState.h"
#include "params/ParamIds.h"
#include "params/WidgetKind.h"
#include "platform/RealFft.h"
#include "settings/SettingsTree.h"
#include "tests/app/RurezSenderBlock.h"

#include <gtest/gtest.h>

namespace {

// The bar's pixels in the bar colour.
size_t barPixels(const ImageSurface& surface, const Widget& bar, uint32_t colour)
{
    size_t n = 0;
    const Rect r = bar.outerRect();
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += surface.pixels()[static_cast<size_t>(y * surface.width() + x)] == colour;
    return n;
}

} // namespace

TEST(RunningMeters, TheRurezLevelBarFollowsTheSendersLevelAndFallsInSilence)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner);
        ASSERT_TRUE(instance.start());
        Model& model = *instance.model();
        InstanceProcessor& processor = *instance.processor();

        RegionSet regions;
        ColourTheme theme;
        WidgetMakers makers;
        registerControls(makers);
        registerDisplays(makers);
        ScreenLoader::Setup setup;
        setup.regions = &regions;
        setup.theme = &theme;
        setup.model = &model;
        setup.makers = &makers;
        std::unique_ptr<Screen> screen = ScreenLoader(std::move(setup)).load();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->pageRegistry().openUrl("/rurez"));
        ImageSurface surface;
        const Size size {1280, 720};
        surface.resize(size);
        screen->layout(size);
        auto frame = [&] {
            model.processParameterChanges();
            screen->updateLayout();
            screen->draw(surface, false);
        };
        frame();
        screen->draw(surface, true);

        DisplayOneGroup* group = nullptr;
        for (const auto& [item, widget] : screen->itemWidgets())
            if (item->id() == ID_Rurez_Level)
                group = dynamic_cast<DisplayOneGroup*>(widget);
        ASSERT_NE(group, nullptr) << "the level read-out is drawn as a meter with its scale";
        const Widget& bar = group->meter().display();
        const uint32_t colour = theme.colour(126 - 116);
        EXPECT_EQ(barPixels(surface, bar, colour), 0u) << "nothing measured yet";

        // A loud tone: the sender's level rises, the history carries it, the bar stands.
        for (int i = 0; i < 20; ++i) {
            runSenderBlock(processor, 30000.0f);
            processor.processingState()->recordRurezLevel(processor.chainContextB(), 0.05f);
            frame();
        }
        const size_t loud = barPixels(surface, bar, colour);
        EXPECT_GT(loud, 0u);

        // Silence: the level falls and the bar with it.
        for (int i = 0; i < 40; ++i) {
            runSenderBlock(processor, 0.0f);
            processor.processingState()->recordRurezLevel(processor.chainContextB(), 0.05f);
            frame();
        }
        EXPECT_LT(barPixels(surface, bar, colour), loud);
        screen.reset();
        instance.close();
    }
    RealFft::releaseTables();
}
