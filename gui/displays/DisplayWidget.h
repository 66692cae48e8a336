#pragma once

#include "gui/displays/WidgetRenderer.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/Widget.h"

#include <cstdint>
#include <memory>

class SettingsItem;

// The base of every widget that shows processing data rather than taking input: meters and
// their scales, scopes and the other plot displays. A leaf widget whose content one renderer
// produces; the base connects that renderer to the widget tree. It hands the renderer the
// widget's content size and shown state, repaints the widget when the renderer reports something
// new, draws the renderer clipped to the widget's content, and shows the bound item's inactive
// state as the inactive look (state bit 2).
//
// A renderer reaches the widget in one of two ways. A renderer made for the widget alone (the bar
// layers of the meters and read-outs) is handed over at construction: the widget owns it, and its
// destructor deletes it and clears the pointer first, so nothing the widget base does on its way
// out reaches a renderer that is half gone. The plots, the level scales and the slider's bar build
// their renderer in place, as a member of their own object, and lend its address: the widget
// keeps such a renderer without owning it, since as a member of the derived object it is
// destroyed before the base anyway (deleting it here would destroy it twice). A display may have
// none (a read-out half with no bar of its own): it then draws nothing and is never active.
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

    // renderer: may be null (nothing to draw); the widget owns it and deletes it with itself.
    DisplayWidget(const GuiContext& context, std::unique_ptr<WidgetRenderer> renderer);
    // renderer: a member of the widget made from this class, built in place; lent, not deleted
    // here.
    DisplayWidget(const GuiContext& context, WidgetRenderer* renderer);
    // Deletes an owned renderer and clears the renderer pointer, then the widget base goes.
    ~DisplayWidget() override;

    WidgetRenderer* renderer() const { return renderer_.get(); }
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
    // Deletes the renderer only when the widget was handed it; a lent one is left to its owner.
    struct RendererRelease {
        bool owned = false;
        void operator()(WidgetRenderer* renderer) const;
    };

    std::unique_ptr<WidgetRenderer, RendererRelease> renderer_;
    uint8_t alphaOverride_ = 255;
    uint32_t contentColour_ = 0;
};
