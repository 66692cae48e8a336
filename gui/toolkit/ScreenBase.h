#pragma once

#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/TooltipPopup.h"

class BoxContainer;
class CloseButton;
class ColourTheme;
class HintLabel;
class ItemHost;
class LastLoadedLegend;
class NoticePanel;
class RegionSet;
class Screen;
struct ScreenReaderOptions;
class TopBar;

// What every window root shares below the screen itself: the instance's model, the creation
// context every widget of the window is built with, the page registry of the URL-addressed
// pages, the value context menu, the meter-bar flag (set until the option step says otherwise)
// and the layout-changed flag that an update request reaching the root sets. It declares the
// root's parts and steps as virtual operations: the nine part getters answer null here, the
// keypad question false, showNavigation does nothing, and assemble and applyOptions do the shared
// part of their work; the screen gives the parts and overrides every one. GUI thread only.
class ScreenBase : public PanelWidget {
public:
    // screen: the root being built, which the creation context points back to. It is handed in
    // rather than taken from this object: while the base is built the screen does not exist yet,
    // and a cast to it here would name an object whose life has not begun.
    ScreenBase(RegionSet& regions, ColourTheme& theme, ItemHost* model, Screen* screen);
    ~ScreenBase() override;

    // --- The root's parts (null here) ---

    virtual BoxContainer* mainColumn() { return nullptr; }
    virtual TopBar* topBar() { return nullptr; }
    virtual CloseButton* popupFrame() { return nullptr; }
    virtual NoticePanel* noticePanel() { return nullptr; }
    virtual NoticePanel* questionPanel() { return nullptr; }
    virtual PanelWidget* popupOverlay() { return nullptr; }
    virtual PanelWidget* hintOverlay() { return nullptr; }
    virtual HintLabel* hintLabel() { return nullptr; }
    virtual LastLoadedLegend* lastLoadedLegend() { return nullptr; }

    // --- The root's steps ---

    // Adds the shared parts as children, each that exists: the main column (with the top bar as
    // its first child), the notice panel, the popup frame, the question panel; last the popup
    // overlay, plain, pointer-transparent and holding the value context menu. Once.
    virtual void assemble();
    // The shared option step: the meter-bar flag is whether the options' flag is 1.
    virtual void applyOptions(const ScreenReaderOptions& options);
    // Shows or hides the screen's part that can be hidden: there is none here.
    virtual void showNavigation(bool shown) { (void)shown; }
    // Whether the pointer is over an on-screen keypad: there is none here.
    virtual bool isPointerOverKeypad() const { return false; }

    // --- Shared state ---

    ItemHost* model() const { return model_; }
    const GuiContext& creationContext() const override { return context_; }
    PageRegistry& pageRegistry() { return registry_; }
    TooltipPopup& tooltipPopup() { return tooltipPopup_; }
    // While set, the pages' meter bars fold away as their content scrolls down.
    bool meterBarFlag() const { return meterBarFlag_; }
    // Reads and clears the layout-changed flag.
    bool takeLayoutChangedFlag();

    // Sets the layout-changed flag and passes the request on.
    void requestUpdate() override;
    // Hidden itself, or under a parent that is effectively hidden; a root without a parent
    // counts as shown.
    bool isEffectivelyHidden() const override
    {
        return hidden_ || (parent_ != nullptr && parent_->effectivelyHidden());
    }

protected:
    ItemHost* model_;
    GuiContext context_;
    PageRegistry registry_;
    TooltipPopup tooltipPopup_;
    bool meterBarFlag_ = true;
    bool layoutChanged_ = false;
};
