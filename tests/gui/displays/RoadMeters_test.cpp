// The window's meters over the running road: the console instance on a sound card in memory, the
// test playing the card's periods, the built-in screen drawn frame by frame as the program draws
// it. A tone on the input moves the drawn input and output level meters and the processor-load
// meter of the status panel; silence brings the level meters down again.

#include "app/ConsoleInstance.h"
#include "app/InstanceRunner.h"
#include "app/Model.h"
#include "audio_io/SoundCardEngine.h"
#include "gui/controls/ControlMakers.h"
#include "gui/displays/DisplayMakers.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/NavStatusPanel.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenLoader.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/ParamIds.h"
#include "params/WidgetKind.h"
#include "platform/RealFft.h"
#include "settings/SettingsTree.h"
#include "tests/app/RoadPacing.h"
#include "tests/app/ScratchHome.h"
#include "tests/audio_io/FakeAsio.h"
#include "tests/audio_io/FakePortAudio.h"
#include "tests/gui/host/PngFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int kPeriod = 1024;

class RoadMeters : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RealFft::acquireTables().ok());
        card = api.addDevice("card", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
        instance = std::make_unique<ConsoleInstance>(&runner, &engine);
        ASSERT_TRUE(instance->start());
        model = instance->model();
        set(PARAM_INPUT_SampleRate, "48000");
        // The meters show the input as it comes (the HD output would show it four seconds on).
        set(PARAM_DISPLAY_SYNC, "Input");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!api.running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(api.running()) << "the instance did not open the card";

        registerControls(makers);
        registerDisplays(makers);
        ScreenLoader::Setup setup;
        setup.regions = &regions;
        setup.theme = &theme;
        setup.model = model;
        setup.makers = &makers;
        ScreenLoader loader(std::move(setup));
        screen = loader.load();
        ASSERT_NE(screen, nullptr) << loader.problem();
        ASSERT_TRUE(screen->pageRegistry().openUrl("/processing"));
        surface.resize(kSize);
        screen->layout(kSize);
        frame(true);
    }
    // Sets an item as the settings file would, and commits it.
    void set(int32_t id, const char* text)
    {
        SettingsTree& tree = *model->tree();
        SettingsItem* item = tree.itemById(id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(tree.lockTree());
        item->loadFromSettingsText(-1, text);
        tree.unlockTree();
        tree.refreshPageStates();
    }
    void TearDown() override
    {
        screen.reset();
        instance.reset();
        engine.shutdown();
        RealFft::releaseTables();
    }

    // One frame as the window runs it: the redraw preparation, the change pass (the meters fetch
    // their values), the layout and the drawing.
    void frame(bool whole = false)
    {
        model->prepareParSet(0);
        model->processParameterChanges();
        screen->updateLayout();
        screen->draw(surface, whole);
    }
    // Plays seconds of a tone (or silence) through the card, at the pace the processing takes it,
    // drawing a frame every few periods.
    void play(double seconds, float amplitude)
    {
        std::vector<float> in(2 * kPeriod);
        std::vector<float> out(2 * kPeriod);
        const int64_t frames = static_cast<int64_t>(seconds * kRate);
        int period = 0;
        for (int64_t done = 0; done < frames; done += kPeriod, ++period) {
            for (int f = 0; f < kPeriod; ++f, ++phase_)
                in[2 * f] = in[2 * f + 1] =
                    amplitude * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * double(phase_) / kRate));
            pacing.input(in.data(), kPeriod);
            api.runOutput(out.data(), kPeriod);
            if (period % 4 == 3)
                frame();
        }
        frame();
    }
    // The widget of an item on the shown page or in the status panel.
    Widget* widgetOf(int32_t id) const
    {
        for (const auto& [item, widget] : screen->itemWidgets())
            if (item->id() == id && !widget->effectivelyHidden())
                return widget;
        return nullptr;
    }
    // The widget's pixels as drawn now.
    std::vector<uint32_t> pixelsOf(const Widget& widget) const
    {
        std::vector<uint32_t> px;
        const Rect r = widget.outerRect();
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, surface.height()); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, surface.width()); ++x)
                px.push_back(surface.pixels()[static_cast<size_t>(y * surface.width() + x)]);
        return px;
    }
    // How many of the widget's pixels differ from its look with nothing measured: the lit bar.
    size_t lit(const Widget& widget, const std::vector<uint32_t>& empty) const
    {
        const std::vector<uint32_t> now = pixelsOf(widget);
        size_t n = 0;
        for (size_t i = 0; i < now.size() && i < empty.size(); ++i)
            n += now[i] != empty[i];
        return n;
    }
    // Keeps the frame as a picture when ZR_DISPLAY_SHOTS names a folder.
    void keepShot(const std::string& name) const
    {
        const char* folder = std::getenv("ZR_DISPLAY_SHOTS");
        if (folder == nullptr || *folder == '\0')
            return;
        std::vector<uint32_t> px(surface.pixels(),
                                 surface.pixels() + static_cast<size_t>(surface.width()) * surface.height());
        writePng(std::string(folder) + "/" + name + ".png", px, surface.width(), surface.height());
    }

    static constexpr Size kSize {1280, 800};
    ScratchHome home;
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio {registry};
    SoundCardEngine engine {api, asio};
    InstanceRunner runner;
    RoadPacing pacing {api, engine, runner};
    int card = -1;
    std::unique_ptr<ConsoleInstance> instance;
    Model* model = nullptr;
    RegionSet regions;
    ColourTheme theme;
    WidgetMakers makers;
    std::unique_ptr<Screen> screen;
    ImageSurface surface;

private:
    int64_t phase_ = 0;
};

} // namespace

TEST_F(RoadMeters, AToneMovesTheDrawnLevelMetersAndTheLoadAndSilenceBringsTheLevelsDown)
{
    Widget* input = widgetOf(OUTPUT_LEVEL_INPUT);
    Widget* output = widgetOf(OUTPUT_LEVEL_HARDLIMIT2);
    Widget* load = widgetOf(ID_CPU_ACTUAL);
    ASSERT_NE(input, nullptr) << "the input level meter on the processing page";
    ASSERT_NE(output, nullptr) << "the output level meter on the processing page";
    ASSERT_NE(load, nullptr) << "the processor load in the status panel";
    ASSERT_NE(screen->statusPanel(), nullptr);
    const std::vector<uint32_t> emptyInput = pixelsOf(*input);
    const std::vector<uint32_t> emptyOutput = pixelsOf(*output);
    const std::vector<uint32_t> emptyLoad = pixelsOf(*load);
    ASSERT_FALSE(emptyInput.empty());
    ASSERT_FALSE(emptyOutput.empty());
    ASSERT_FALSE(emptyLoad.empty());

    play(3.0, 0.5f);
    keepShot("road-tone");
    const size_t loudInput = lit(*input, emptyInput);
    const size_t loudOutput = lit(*output, emptyOutput);
    EXPECT_GT(loudInput, 0u) << "the tone on the input draws no input level";
    EXPECT_GT(loudOutput, 0u) << "the regenerated tone draws no output level";
    EXPECT_GT(lit(*load, emptyLoad), 0u) << "the processing of the tone draws no load";

    // The output carries the Rurez stage's regenerated tone, which runs on in silence.
    play(4.0, 0.0f);
    keepShot("road-silence");
    EXPECT_LT(lit(*input, emptyInput), loudInput / 4) << "silence leaves the input level standing";
    EXPECT_GT(lit(*output, emptyOutput), 0u) << "the regenerated tone runs on";
    EXPECT_GT(lit(*load, emptyLoad), 0u) << "the processing of silence still draws its load";
}

// Synchronised with the HD output, the meters show what it plays: the tone reaches them only
// once it has passed the output's buffer (here one second), and they hold it as long after it.
TEST_F(RoadMeters, MetersSynchronisedWithTheHdOutputLagByItsBuffer)
{
    set(PARAM_NORMALOUTPUT_BufferSize, "1.0");
    set(PARAM_DISPLAY_SYNC, "Normal output");
    Widget* input = widgetOf(OUTPUT_LEVEL_INPUT);
    ASSERT_NE(input, nullptr);
    const std::vector<uint32_t> empty = pixelsOf(*input);
    play(0.5, 0.5f);
    EXPECT_FLOAT_EQ(model->viewValue(0), 1.0f);
    EXPECT_EQ(lit(*input, empty), 0u) << "the tone is not yet heard at the output";
    play(1.5, 0.5f);
    const size_t loud = lit(*input, empty);
    EXPECT_GT(loud, 0u) << "the tone is heard at the output by now";
    play(0.5, 0.0f);
    EXPECT_GT(lit(*input, empty), loud / 2) << "the output still plays the tone";
    play(1.5, 0.0f);
    EXPECT_LT(lit(*input, empty), loud / 4) << "the output plays silence by now";
}
