#pragma once

// What the control tests share: items on a small stand-in model, the window's regions and theme,
// a window whose pointer the tests place, and a shown root that lays a control out at a size.

#include "gui/host/ColourTheme.h"
#include "gui/host/HostWindow.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/ScrollState.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <memory>

// A root that counts as shown, so its subtree has window rectangles to hit.
class ShownRoot : public PanelWidget {
public:
    ShownRoot() { effectivelyHidden_ = false; }
    bool isEffectivelyHidden() const override { return hidden_; }
};

// The stand-in model, with the display setting that shows the sliders' step buttons.
class ControlHost : public FakeItemHost {
public:
    bool sliderParts = false;
    bool sliderPartsShown() const override { return sliderParts; }
};

class ControlFixture : public testing::Test {
protected:
    void TearDown() override
    {
        InputState& in = InputState::process();
        in = InputState {};
        ScrollState::process().reset();
        window_.input().setHoveredWidget(nullptr);
        window_.input().setCursorOwner(nullptr);
        window_.input().requestCapture(nullptr);
    }

    GuiContext context() { return GuiContext {&regions_, &theme_, nullptr}; }

    // Lays the widget out in the root at the size.
    void place(Widget& widget, Size size)
    {
        root_.addChild(&widget);
        root_.resize(size, false);
        root_.refreshCoveredAreas();
    }
    void unplace(Widget& widget) { root_.removeChild(&widget); }

    // The pointer at a window point over a widget, which becomes the window's hovered widget and
    // cursor owner.
    void pointAt(Widget& widget, Point p)
    {
        InputState::process().pointerPosition = p;
        window_.input().setHoveredWidget(&widget);
        window_.input().setCursorOwner(&widget);
    }
    // The end of an event: the window forgets what the pointer was over.
    void endEvent()
    {
        window_.input().setHoveredWidget(nullptr);
        if (window_.input().captureHolder() != nullptr && window_.input().captureHolder()->canReleaseCapture())
            window_.input().requestCapture(nullptr);
    }

    ControlHost host_;
    std::unique_ptr<ItemData> data_ = makeItemData();
    RegionSet regions_;
    ColourTheme theme_;
    HostWindow window_ {nullptr};
    ShownRoot root_;
};
