#pragma once

// The window's screen from the built-in description over the program's settings tree, with the
// control and editor widget classes: the top bar holds the presets control with its browser.

#include "gui/controls/ControlMakers.h"
#include "gui/controls/PresetsControl.h"
#include "gui/editors/EditorMakers.h"
#include "gui/editors/PresetBrowser.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenLoader.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/WidgetKind.h"
#include "tests/gui/controls/PresetFixture.h"

#include <algorithm>
#include <set>

class BrowserFixture : public PresetFixture {
protected:
    void SetUp() override
    {
        PresetFixture::SetUp();
        registerControls(makers_);
        registerEditors(makers_);
    }
    void TearDown() override
    {
        screen_.reset();
        PresetFixture::TearDown();
    }

    // Builds the screen; its presets control, or null.
    PresetsControl* buildScreen()
    {
        ScreenLoader::Setup setup;
        setup.regions = &regions_;
        setup.theme = &theme_;
        setup.model = model_.get();
        setup.makers = &makers_;
        ScreenLoader loader(std::move(setup));
        screen_ = loader.load();
        if (!screen_)
            return nullptr;
        screen_->layout(Size {1280, 800});
        for (const auto& [item, widget] : screen_->itemWidgets())
            if (item->id() == ID_ENUMACTION_PRESETPELRO)
                return dynamic_cast<PresetsControl*>(widget);
        return nullptr;
    }
    // One frame's change pass: the items' news reach their widgets.
    void changePass() { model_->processParameterChanges(); }
    // Builds the screen, lets the items' news reach it and shows the browser's tab; the presets
    // control, or null.
    PresetsControl* screenOnTab(int tab)
    {
        PresetsControl* control = buildScreen();
        if (control != nullptr) {
            changePass();
            browserOf(*control).selectTab(tab);
        }
        return control;
    }

    static PresetBrowser& browserOf(PresetsControl& control) { return dynamic_cast<PresetBrowser&>(control.browser()); }
    // The names of the rows the browser shows, in their order.
    static std::vector<std::string> shownNames(PresetBrowser& browser)
    {
        std::vector<std::string> names;
        for (Widget* cell : browser.rowGrid().cells())
            if (auto* row = dynamic_cast<PresetRow*>(cell); row != nullptr && !row->hideRequested())
                names.push_back(row->facts().name);
        return names;
    }
    static std::set<std::string> shownSet(PresetBrowser& browser)
    {
        const std::vector<std::string> names = shownNames(browser);
        return {names.begin(), names.end()};
    }
    static PresetRow* rowNamed(PresetBrowser& browser, const std::string& name)
    {
        for (const auto& row : browser.rows())
            if (row->facts().name == name)
                return row.get();
        return nullptr;
    }

    WidgetMakers makers_;
    std::unique_ptr<Screen> screen_;
};
