#pragma once

#include "gui/displays/WidgetRenderer.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/Widget.h"

#include <cstdint>

class SettingsItem;

// The base of every widget that shows processing data rather than taking input: meters and
// their scales, scopes and the other plot displays. A leaf widget whose content one renderer
// produces; the base connects that renderer to the widget tree. It hands the renderer the
// widget's content size and shown state, repaints the widget when the renderer reports something
// new, draws the renderer clipped to the widget's content, and shows the bound item's inactive
// state as the inactive look (state bit 2).
//
// The renderer belongs to the concrete display class, never to the base: the plots, the level
// scales and the slider's bar build theirs in place, as a member of their own object, and the
// bars of the meters and read-outs keep the one made for them in a member as well. Either way it
// is a member of the derived object, so it goes before the base does; the base only keeps its
// address. A display may have none (a read-out half with no bar of its own): it then draws
// nothing and is never active.
// New display widgets start in the framed display region with the display style; a concrete
// class may move them.
//
// The base registers with no font face and keeps the widget's empty font change: it measures
// nothing of a face (its renderer takes the size it is given). A display that measures a face's
// text, the level scales, registers itself with the region set's first face from its
// construction to its destruction and re-measures and lays itself out again on a change (DbScale).
// GUI thread only.
class DisplayWidget : public Widget {
public:
    // Style number of the display widgets, of the waveform caption and of the level scales.
    static constexpr int kDisplayStyle = 141;
    static constexpr int kCaptionStyle = 142;
    static constexpr int kScaleStyle = 143;

    // renderer: may be null (nothing to draw); kept, not owned: the class made from this one
    // keeps it in a member that outlives the base's use of it.
    DisplayWidget(const GuiContext& context, WidgetRenderer* renderer);
    // Leaves the renderer alone: it went with the derived object's members before this runs.
    ~DisplayWidget() override;

    WidgetRenderer* renderer() const { return renderer_; }
    uint32_t contentColour() const { return contentColour_; }
    // 255 keeps the style colour's alpha; any other value replaces it.
    uint8_t alphaOverride() const { return alphaOverride_; }
    void setAlphaOverride(uint8_t alpha);

    // Per-frame hook (the bound item has new data): repaints the content when the renderer has
    // something new and may paint.
    void update() override;
    // Active state: the renderer follows isItemActive(); a change repaints the widget and
    // switches the inactive look.
    void childrenChanged() override;
    // Whether the renderer's item is effectively enabled (enabled and not switched off by the
    // processing bypass).
    virtual bool isItemActive() const;

    void commitGeometry(bool notifyParent) override;
    bool isInvisible() override;
    void layoutChildren(bool force) override;
    void resolveChildColours() override;
    void colourChanged(bool redraw) override;
    bool hasNothingToDraw() const override { return false; }
    void updateVisibility() override;
    void draw(ImageSurface& surface) override;

protected:
    // The curve displays' size: twice their region's, fixed; true when that changed the fixed
    // size (false without a region or when it stood already).
    bool fixTwiceTheRegion();

private:
    WidgetRenderer* renderer_ = nullptr;
    uint8_t alphaOverride_ = 255;
    uint32_t contentColour_ = 0;
};
