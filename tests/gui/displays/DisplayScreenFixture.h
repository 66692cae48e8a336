#pragma once

// The program's whole settings tree over fake value sources, with the window's regions and theme
// and the control and display widgets registered: screens built from the built-in description
// show meters that the test feeds as the processing side would.

#include "app/Model.h"
#include "gui/controls/ControlMakers.h"
#include "gui/displays/DisplayMakers.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenLoader.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/WidgetKind.h"
#include "settings/InstancePages.h"
#include "settings/SettingsTree.h"
#include "tests/gui/displays/FakeMeterLinks.h"
#include "tests/gui/host/PngFile.h"
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class DisplayScreenFixture : public testing::Test {
protected:
    void SetUp() override
    {
        makers_.clear();
        registerControls(makers_);
        registerDisplays(makers_);
        model_ = std::make_unique<Model>();
        InstanceSetup setup;
        setup.pages = pages_.treePages();
        setup.presetsFolder = dir_.file("presets/");
        setup.settingsFilePath = dir_.file("instance.ini");
        ASSERT_TRUE(model_->startInstance(std::move(setup)));
    }
    void TearDown() override
    {
        screen_.reset();
        if (model_)
            model_->closeInstance();
    }

    // Builds the screen from the built-in description and shows the page at the address.
    Screen& buildScreen(const std::string& url)
    {
        ScreenLoader::Setup setup;
        setup.regions = &regions_;
        setup.theme = &theme_;
        setup.model = model_.get();
        setup.makers = &makers_;
        ScreenLoader loader(std::move(setup));
        screen_ = loader.load();
        EXPECT_EQ(loader.problem(), "");
        if (screen_ && !url.empty()) {
            EXPECT_TRUE(screen_->pageRegistry().openUrl(url)) << url;
        }
        return *screen_;
    }
    // One frame as the program runs it: the model's change pass (the meters' ticks first), the
    // layout, then the drawing of what changed (or of everything).
    void frame(Size size, bool whole)
    {
        if (surface_.width() != size.width || surface_.height() != size.height) {
            surface_.resize(size);
            screen_->layout(size);
            whole = true;
        }
        model_->processParameterChanges();
        screen_->updateLayout();
        screen_->draw(surface_, whole);
    }
    // The widget made for an item on the shown pages (the first one), or null.
    Widget* widgetOf(int32_t id) const
    {
        for (const auto& [item, widget] : screen_->itemWidgets())
            if (item->id() == id && !widget->effectivelyHidden())
                return widget;
        return nullptr;
    }
    // Pixels of the colour inside a rectangle of the frame.
    size_t countColour(const Rect& area, uint32_t colour) const
    {
        size_t n = 0;
        for (int y = std::max(area.top, 0); y < std::min(area.bottom, surface_.height()); ++y)
            for (int x = std::max(area.left, 0); x < std::min(area.right, surface_.width()); ++x)
                n += surface_.pixels()[static_cast<size_t>(y * surface_.width() + x)] == colour;
        return n;
    }
    // Keeps the frame as a picture when ZR_DISPLAY_SHOTS names a folder.
    void keepShot(const std::string& name) const
    {
        const char* folder = std::getenv("ZR_DISPLAY_SHOTS");
        if (folder == nullptr || *folder == '\0')
            return;
        std::vector<uint32_t> px(surface_.pixels(),
                                 surface_.pixels() + static_cast<size_t>(surface_.width()) * surface_.height());
        writePng(std::string(folder) + "/" + name + ".png", px, surface_.width(), surface_.height());
    }

    ScratchFolder dir_;
    FakeMeterLinks links_;
    InstancePages pages_ {&links_};
    RegionSet regions_;
    ColourTheme theme_;
    WidgetMakers makers_;
    std::unique_ptr<Model> model_;
    std::unique_ptr<Screen> screen_;
    ImageSurface surface_;
};
