#pragma once

#include "gui/host/Drawable.h"

#include <cstdint>

class ImageSurface;
class ItemHost;
class SettingsItem;

// The drawing object of a display widget, bound for life to the settings item whose data it
// shows. The widget drives it once per frame: invalidate asks whether there is something new
// to show, isVisible whether it may paint, drawAt stores the frame's draw context and colour and
// then paints; resize gives it the widget's content size, setActive tells it whether the widget is
// shown (plot renderers keep a pixel canvas only while it is), setVisible whether the display is
// enabled (a disabled plot or bar is not painted).
//
// Two families build on it: small renderers that paint straight into the draw context (level and
// value bars, scale labels) and PlotRenderer, which renders into a pooled canvas of its own and
// copies it out. Every renderer keeps this drawAt. GUI thread only; no locks.
class WidgetRenderer : public Drawable {
public:
    // item: never null; the renderer keeps it and its owning model, owns neither.
    explicit WidgetRenderer(SettingsItem* item);
    ~WidgetRenderer() override = default;
    WidgetRenderer(const WidgetRenderer&) = delete;
    WidgetRenderer& operator=(const WidgetRenderer&) = delete;

    // Stores context and colour, then paints at the position when isVisible() says so. The
    // context is valid only during the call.
    void drawAt(ImageSurface& context, Point position, uint32_t colour) final;
    // True when the renderer has something new to show this frame; the base always has.
    virtual bool invalidate() { return true; }
    // The widget became shown (true) or hidden (false); the base ignores it.
    virtual void setActive(bool active) { (void)active; }
    // Stores whether the widget wants the display shown (its item's display is enabled); true
    // when it changed.
    bool setVisible(bool visible);
    bool visible() const { return visible_; }
    // isVisible stays the drawable's (true): the base does not consult the visible field; the
    // renderers that go by it (the bar layers, the plot renderers) answer it themselves.

    SettingsItem* item() const { return item_; }
    ItemHost* model() const { return model_; }
    // The context and colour of the draw in progress (null and 0 before the first draw).
    ImageSurface* drawContext() const { return drawContext_; }
    uint32_t colour() const { return colour_; }

protected:
    // Draws the content with its top-left corner at position; called only from drawAt.
    virtual void paint(Point position) = 0;

private:
    SettingsItem* item_;
    ItemHost* model_;
    ImageSurface* drawContext_ = nullptr;
    uint32_t colour_ = 0;
    bool visible_ = true;
};
