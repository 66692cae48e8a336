#pragma once

#include "gui/host/Rect.h"

class ImageSurface;

// Narrows a surface's clip for the life of a scope and puts the clip it found back however the
// scope is left. A draw that throws is reported and the frame goes on: a clip left narrowed would
// keep every later frame inside that one box until the next resize.
class ClipScope {
public:
    // Narrows the clip to its intersection with r.
    ClipScope(ImageSurface& surface, const Rect& r);
    ~ClipScope();
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

    // True when nothing of the surface is left to draw on inside the scope.
    bool empty() const;

private:
    ImageSurface& surface_;
    Rect previous_;
};
