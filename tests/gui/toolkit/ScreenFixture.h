#pragma once

#include "app/Model.h"
#include "gui/controls/ControlMakers.h"
#include "gui/displays/DisplayMakers.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenLoader.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/SettingsItem.h"
#include "params/WidgetKind.h"
#include "settings/InstancePages.h"
#include "settings/SettingsTree.h"
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

// The program's whole settings tree in a model, with the window's regions and theme, so that
// screens can be built from descriptions as the program builds them.
class ScreenFixture : public testing::Test {
protected:
    void SetUp() override
    {
        makers_.clear();
        registerControls(makers_);
        registerDisplays(makers_);
        ModelHooks hooks;
        hooks.bypassProcessing = [this] { return bypass_; };
        model_ = std::make_unique<Model>(std::move(hooks));
        InstanceSetup setup;
        setup.pages = pages_.treePages();
        setup.presetsFolder = dir_.file("presets/");
        setup.settingsFilePath = dir_.file("instance.ini");
        ASSERT_TRUE(model_->startInstance(std::move(setup)));
    }
    void TearDown() override
    {
        if (model_)
            model_->closeInstance();
    }

    ScreenLoader::Setup loaderSetup(std::vector<std::string> folders = {})
    {
        ScreenLoader::Setup setup;
        setup.regions = &regions_;
        setup.theme = &theme_;
        setup.model = model_.get();
        setup.makers = &makers_;
        setup.folders = std::move(folders);
        return setup;
    }

    // The built-in screen as the program loads it; null when it cannot be built.
    std::unique_ptr<Screen> loadBuiltInScreen()
    {
        ScreenLoader loader(loaderSetup());
        return loader.load();
    }

    // Lays the screen out in a window of the size and draws a whole frame.
    void drawFrame(Screen& screen, Size size)
    {
        surface_.resize(size);
        screen.layout(size);
        screen.updateLayout();
        screen.draw(surface_, true);
    }
    size_t distinctColours() const
    {
        std::set<uint32_t> colours;
        for (int y = 0; y < surface_.height(); ++y)
            for (int x = 0; x < surface_.width(); ++x)
                colours.insert(surface_.pixels()[static_cast<size_t>(y * surface_.width() + x)]);
        return colours.size();
    }

    ScratchFolder dir_;
    RegionSet regions_;
    ColourTheme theme_;
    WidgetMakers makers_;
    InstancePages pages_;
    std::unique_ptr<Model> model_;
    ImageSurface surface_;
    // The processing's bypass as the model reports it.
    bool bypass_ = false;
};
