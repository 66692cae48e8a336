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
#include "params/MeterHistory.h"
#include "params/MeterReadout.h"
#include "params/WidgetKind.h"
#include "settings/InstancePages.h"
#include "settings/PageLinks.h"
#include "settings/SettingsTree.h"
#include "tests/gui/host/PngFile.h"
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// A one-value source: the values the test set, the same for every view.
class FakeReadoutSource : public MeterReadoutSource {
public:
    float a = -1.0f, g = -1.0f, bl = -1.0f, bg = -1.0f, current = -1.0f;
    int32_t n = -1;
    float lastDelay = -1.0f;

    void fetch(int, uint8_t, float& outA, float& outG, float& outBl, float& outBg, int32_t& outN) override
    {
        outA = a;
        outG = g;
        outBl = bl;
        outBg = bg;
        outN = n;
    }
    void fetchAt(int view, float delay, uint8_t flag, float& outA, float& outG, float& outBl, float& outBg,
                 int32_t& outN) override
    {
        lastDelay = delay;
        fetch(view, flag, outA, outG, outBl, outBg, outN);
    }
    float currentReading(uint8_t) override { return current; }
};

// The I/O hub's status texts by connection.
class FakeTextSource : public MeterTextSource {
public:
    bool on = true;
    std::string texts[6];
    bool active() const override { return on; }
    bool fetchText(int32_t key, std::string& text) override
    {
        if (key < 0 || key >= 6 || texts[key].empty())
            return false;
        text = texts[key];
        return true;
    }
};

// The processing side as the pages see it: value sources the test writes.
class FakeMeterLinks : public PageLinks {
public:
    FakeReadoutSource cpu[9];
    FakeReadoutSource buffers[5];
    FakeReadoutSource mpx;
    FakeTextSource texts;
    // Input channels 1 and 2, output channels 1 and 2 (newest entry only: no time base).
    MeterHistory histories[4];

    FakeMeterLinks()
    {
        for (MeterHistory& h : histories)
            h.period = -1.0f;
    }
    MeterReadoutSource* cpuUsage(int which) override { return which >= 0 && which < 9 ? &cpu[which] : nullptr; }
    MeterReadoutSource* bufferUsage(int io) override { return io >= 0 && io < 5 ? &buffers[io] : nullptr; }
    MeterTextSource* ioTexts() override { return &texts; }
    MeterHistory* levels(int which) override { return which >= 0 && which < 4 ? &histories[which] : nullptr; }
    MeterReadoutSource* mpxPower() override { return &mpx; }

    // One new entry of the four level histories: input channels, output channels.
    void pushLevels(float in1, float in2, float out1, float out2)
    {
        const float v[4] = {in1, in2, out1, out2};
        for (int i = 0; i < 4; ++i) {
            MeterHistory& h = histories[i];
            h.seriesA[h.writePosition] = v[i];
            h.seriesB[h.writePosition] = v[i];
            h.seriesC[h.writePosition] = -1.0f;
            h.seriesD[h.writePosition] = -1.0f;
            h.writePosition = (h.writePosition + 1) % MeterHistory::kEntries;
        }
    }
};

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
        for (SettingsItem* item : model_->tree()->items()) {
            const int32_t kind = item->widgetKind();
            if (kind == TYPE_WARNING || kind == TYPE_WARNINGMINI || kind == TYPE_QUESTION)
                setup.notices.push_back(item);
        }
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
