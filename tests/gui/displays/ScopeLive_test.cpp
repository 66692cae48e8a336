// The waveform scopes drawn over a running instance: a tone played into the sound card's input
// reaches the input scope of the processing page through the capture ring, the item's per-frame
// refresh and the scope layer, and the drawn envelope stands as high as the tone is loud.

#include "app/ConsoleInstance.h"
#include "app/InstanceRunner.h"
#include "app/Model.h"
#include "audio_io/SoundCardEngine.h"
#include "gui/controls/ControlMakers.h"
#include "gui/displays/DisplayMakers.h"
#include "gui/displays/ScopeLayer.h"
#include "gui/displays/WaveScope.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenLoader.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/ParamIds.h"
#include "params/ScopeItem.h"
#include "params/WidgetKind.h"
#include "platform/RealFft.h"
#include "settings/SettingsTree.h"
#include "tests/app/RoadPacing.h"
#include "tests/app/ScratchHome.h"
#include "tests/audio_io/FakeAsio.h"
#include "tests/audio_io/FakePortAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int kPeriod = 1024;

class LiveScope : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RealFft::acquireTables().ok());
        api.addDevice("card", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
        instance = std::make_unique<ConsoleInstance>(&runner, &engine);
        ASSERT_TRUE(instance->start());
        tree = instance->model()->tree();
        ASSERT_NE(tree, nullptr);
        SettingsItem* rate = tree->itemById(PARAM_INPUT_SampleRate);
        ASSERT_NE(rate, nullptr);
        ASSERT_TRUE(tree->lockTree());
        rate->loadFromSettingsText(-1, "48000");
        // The scopes follow the input as it arrives (by default they follow the HD output, whose
        // buffer holds them seconds behind).
        SettingsItem* sync = tree->itemById(PARAM_DISPLAY_SYNC);
        ASSERT_NE(sync, nullptr);
        sync->loadFromSettingsText(-1, "Input");
        tree->unlockTree();
        tree->refreshPageStates();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!api.running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(api.running()) << "the instance did not open the card";
    }
    void TearDown() override
    {
        screen.reset();
        instance.reset();
        engine.shutdown();
        RealFft::releaseTables();
    }

    void buildScreen(const char* url)
    {
        registerControls(makers);
        registerDisplays(makers);
        ScreenLoader::Setup setup;
        setup.regions = &regions;
        setup.theme = &theme;
        setup.model = instance->model();
        setup.makers = &makers;
        screen = ScreenLoader(std::move(setup)).load();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->pageRegistry().openUrl(url));
        surface.resize(Size {1280, 720});
        screen->layout(Size {1280, 720});
    }

    // One GUI frame as the program runs it.
    void frame()
    {
        Model& model = *instance->model();
        model.prepareParSet(0);
        model.processParameterChanges();
        screen->updateLayout();
        screen->draw(surface, false);
    }

    // One period of a sine into the card's input, then a frame.
    void playPeriod(float amplitude)
    {
        std::vector<float> in(2 * kPeriod);
        std::vector<float> out(2 * kPeriod);
        for (int f = 0; f < kPeriod; ++f, ++phase)
            in[2 * f] = in[2 * f + 1] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * phase / kRate));
        pacing.input(in.data(), kPeriod);
        api.runOutput(out.data(), kPeriod);
        frame();
    }

    WaveScope* scopeOf(int32_t id)
    {
        for (const auto& [item, widget] : screen->itemWidgets())
            if (item->id() == id)
                return dynamic_cast<WaveScope*>(widget);
        return nullptr;
    }

    ScratchHome home;
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio {registry};
    SoundCardEngine engine {api, asio};
    InstanceRunner runner;
    RoadPacing pacing {api, engine, runner};
    std::unique_ptr<ConsoleInstance> instance;
    SettingsTree* tree = nullptr;
    RegionSet regions;
    ColourTheme theme;
    WidgetMakers makers;
    std::unique_ptr<Screen> screen;
    ImageSurface surface;
    int64_t phase = 0;
};

// The rows of a column of the scope's bitmap at full coverage: the envelope's top and bottom.
struct Extent {
    int top = -1;
    int bottom = -1;
};

Extent columnExtent(const uint8_t* bitmap, int width, int height, int column, uint8_t level)
{
    Extent e;
    for (int row = 0; row < height; ++row) {
        if (bitmap[row * (width + 5) + column] >= level) {
            if (e.top < 0)
                e.top = row;
            e.bottom = row;
        }
    }
    return e;
}

// The highest and lowest rows of the whole bitmap that hold at least the level.
Extent drawnExtent(const uint8_t* bitmap, int width, int height, uint8_t level)
{
    Extent all;
    for (int column = 0; column < width; ++column) {
        const Extent e = columnExtent(bitmap, width, height, column, level);
        if (e.top < 0)
            continue;
        all.top = all.top < 0 ? e.top : std::min(all.top, e.top);
        all.bottom = std::max(all.bottom, e.bottom);
    }
    return all;
}

} // namespace

TEST_F(LiveScope, TheInputScopeDrawsTheTonesEnvelopeAtItsLevel)
{
    buildScreen("/processing");
    WaveScope* scope = scopeOf(PARAM_INPUT_WAVE);
    ASSERT_NE(scope, nullptr) << "the processing page shows the input scope";
    ScopeLayer* layer = &scope->scopeLayer();
    ASSERT_NE(layer, nullptr);
    ScopeItem& item = layer->scope();
    ASSERT_NE(item.captureRing(), nullptr) << "the scope reads the running processor's ring";
    frame();
    screen->draw(surface, true);

    for (int i = 0; i < 60; ++i)
        playPeriod(0.5f);
    const int w = layer->width();
    const int h = layer->height();
    ASSERT_GT(w, 10);
    ASSERT_GT(h, 10);
    ASSERT_GT(item.plotSource(0).sampleCount, 0) << "the item's refresh found the window";
    const uint8_t* bitmap = item.bufferA(0);
    ASSERT_NE(bitmap, nullptr);

    // Half full scale reaches half of the usable rows' half-height on either side of the centre.
    // A window of 12.5 ms shows a dozen cycles as a trace: its highest and lowest rows are the
    // tone's peaks. The bitmap was faded once after colouring: levels from 100 on are drawn.
    const ScopeRenderer::Geometry g = ScopeRenderer::geometry(w, h, 1, 0, static_cast<float>(h) / 25.0f);
    const float expected = 0.5f * 32768.0f * g.rowScale;
    const Extent all = drawnExtent(bitmap, w, h, 100);
    ASSERT_GE(all.top, 0) << "the trace is drawn";
    EXPECT_NEAR(g.centreRow - static_cast<float>(all.top), expected, 1.5f);
    EXPECT_NEAR(static_cast<float>(all.bottom) - g.centreRow, expected, 1.5f);

    // What the window shows: the trace colour stands in the canvas.
    const uint32_t* canvas = layer->canvas();
    int traced = 0;
    for (int i = 0; i < w * h; ++i)
        traced += (canvas[i] & 0xFFu) > 0x80u;
    EXPECT_GT(traced, w) << "the tone is drawn";

    // Silence: the picture fades and falls back to the zero row.
    for (int i = 0; i < 80; ++i)
        playPeriod(0.0f);
    const Extent quiet = columnExtent(item.bufferA(0), w, h, w / 2, 100);
    EXPECT_NEAR(static_cast<float>(quiet.top), g.centreRow, 1.0f);
    EXPECT_NEAR(static_cast<float>(quiet.bottom), g.centreRow, 1.0f);
}

TEST_F(LiveScope, HalfHeightScopesKeepAnEighthOfTheHeightFreeAboveAndBelowTheTrace)
{
    SettingsItem* halfHeight = tree->itemById(PARAM_GUI_draw_waves_half_size);
    ASSERT_NE(halfHeight, nullptr);
    ASSERT_TRUE(tree->lockTree());
    ASSERT_TRUE(halfHeight->loadFromSettingsText(-1, "1"));
    tree->unlockTree();
    tree->refreshPageStates();
    buildScreen("/processing");
    WaveScope* scope = scopeOf(PARAM_INPUT_WAVE);
    ASSERT_NE(scope, nullptr);
    ScopeLayer* layer = &scope->scopeLayer();
    ASSERT_NE(layer, nullptr);
    frame();
    ASSERT_TRUE(instance->model()->detailedDisplays()) << "the setting reaches the displays";
    screen->draw(surface, true);

    for (int i = 0; i < 60; ++i)
        playPeriod(0.5f);
    const int w = layer->width();
    const int h = layer->height();
    ASSERT_GT(h, 50) << "tall enough for the two margins to differ by rows";
    const Extent all = drawnExtent(layer->scope().bufferA(0), w, h, 100);
    ASSERT_GE(all.top, 0) << "the trace is drawn";

    // Half full scale now spans half of the rows between the wider margins.
    const ScopeRenderer::Geometry wide = ScopeRenderer::geometry(w, h, 1, 0, static_cast<float>(h) / 8.0f);
    const ScopeRenderer::Geometry normal = ScopeRenderer::geometry(w, h, 1, 0, static_cast<float>(h) / 25.0f);
    const float expected = 0.5f * 32768.0f * wide.rowScale;
    ASSERT_GT(0.5f * 32768.0f * normal.rowScale - expected, 3.0f);
    EXPECT_NEAR(wide.centreRow - static_cast<float>(all.top), expected, 1.5f);
    EXPECT_NEAR(static_cast<float>(all.bottom) - wide.centreRow, expected, 1.5f);
}
