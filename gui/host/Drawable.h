#pragma once

#include "gui/host/Rect.h"

#include <cstdint>

class ImageSurface;

// Something a widget draws at a position in one colour: a text layout, an icon glyph. Its size is
// what it covers. GUI thread only.
class Drawable {
public:
    virtual ~Drawable() = default;
    // Draws with its top-left corner at position into the surface's clip.
    virtual void drawAt(ImageSurface& context, Point position, uint32_t colour) = 0;
    // Stores the size.
    virtual void resize(Size size) { size_ = size; }
    virtual bool isVisible() const { return true; }

    Size size() const { return size_; }
    int32_t width() const { return size_.width; }
    int32_t height() const { return size_.height; }

private:
    Size size_ {};
};
