#include "gui/host/ClipScope.h"

#include "gui/host/ImageSurface.h"

ClipScope::ClipScope(ImageSurface& surface, const Rect& r) : surface_(surface), previous_(surface.clipTo(r)) {}

ClipScope::~ClipScope()
{
    surface_.setClip(previous_);
}

bool ClipScope::empty() const
{
    return surface_.clip().empty();
}
