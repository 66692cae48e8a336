#pragma once

#include "gui/displays/WidgetRenderer.h"

#include <cstdint>

class ColourTheme;
class PlotBufferPool;

// A renderer with a pixel canvas of its own: the base of the scope, DC-wave, composite-signal,
// goniometer, spectrum, RF, BS.412 and curve displays. The canvas (32-bit ARGB, rows of width
// pixels) is borrowed from PlotBufferPool while the widget is shown and given back while it is
// hidden, so a hidden display holds no pixel memory. Once per frame, after invalidate asked for
// it, the first paint renders the canvas from the item's data (the kind's render) and every paint
// copies it into the draw context: a renderer renders at most once per frame however often it is
// painted. Kinds override render and, where they keep more state, resize, invalidate and
// releaseBuffer.
//
// When the pool cannot supply a canvas (its lock stays busy or the memory is not there) the
// renderer holds none and paints nothing; it claims again at the next frame. GUI thread only.
class PlotRenderer : public WidgetRenderer {
public:
    // The theme entry of the plot background.
    static constexpr int kBackgroundEntry = 119;

    // pool: where the canvas comes from; null takes the process-wide pool.
    PlotRenderer(const ColourTheme* theme, SettingsItem* item, PlotBufferPool* pool = nullptr);
    ~PlotRenderer() override;

    // Claims a canvas of the new size (cleared to the background) and marks the size changed;
    // a negative dimension or the current size changes nothing.
    void resize(Size size) override;
    // The visible field: a disabled plot is not painted.
    bool isVisible() const override { return visible(); }
    // Starts a frame: the next paint renders again. True when the plot has an area (width and
    // height above 0), with or without a canvas at the moment.
    bool invalidate() override;
    // Shown without a canvas (no pool slot, or a slot whose release timed out): claims one of the
    // kept size; hidden with a slot: gives it back.
    void setActive(bool active) override;

protected:
    // Renders on the first paint of a frame, then copies the canvas to the context.
    void paint(Point position) override;
    // Redraws the canvas from the item's data; drawContext() is valid. The goniometer's render
    // answers a signed 32-bit 0, and one virtual operation has one type, so every kind's render
    // answers one: the kinds whose render has no result of their own answer 0 too. paint ignores
    // the answer.
    virtual int32_t render() = 0;

public:
    // Gives the canvas back; the size stays for a later claim. Declared after render so that the
    // virtual operations keep the order paint, render, releaseBuffer.
    virtual void releaseBuffer();

    uint32_t* canvas() const { return canvas_; }
    int32_t poolSlot() const { return poolSlot_; }
    bool rendered() const { return rendered_; }
    bool resized() const { return resized_; }
    const ColourTheme* theme() const { return theme_; }
    PlotBufferPool& pool() const { return *pool_; }

    // The colour of a theme entry (116 .. 143); 0 for others or without a theme.
    uint32_t themeColour(int entry) const;
    // Fills the whole canvas with the background (theme entry 119).
    void clearToBackground();

protected:
    // Claims the buffers of a new size: the canvas, cleared to the background. False when a
    // buffer could not be had. The kinds that keep planes of their item in step with the canvas
    // size (the DC-wave, composite-signal and goniometer plots) claim theirs here first: a claim
    // the pool could not serve is made again at the next frame through this one step, and their
    // planes must follow every canvas they get, that retry included. The coverage layer claims
    // its buffer in its own resize instead.
    virtual bool claimBuffers(Size size);
    // Whether a size is still waiting for its buffers (the pool could not serve the last claim).
    bool claimPending() const { return claimPending_; }
    // Gives up the canvas of the current size until the next frame claims again: a kind whose
    // own buffer could not be had shows nothing meanwhile rather than half a picture.
    void deferClaim();
    // A kind that consumed the size change clears the mark.
    void clearResized() { resized_ = false; }
    // A kind whose stored picture was lost (a frame that could not be finished) asks for the
    // full redraw that follows a size change.
    void markResized() { resized_ = true; }
    void markRendered() { rendered_ = true; }

private:
    const ColourTheme* theme_;
    PlotBufferPool* pool_;
    uint32_t* canvas_ = nullptr;
    int32_t poolSlot_ = -1;
    bool rendered_ = false;
    bool resized_ = true;
    // A size whose canvas could not be had yet (claimed again at the next frame).
    Size wanted_ {};
    bool claimPending_ = false;
};
