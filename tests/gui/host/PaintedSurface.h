#pragma once

#include "gui/host/ImageSurface.h"

// Leaves a surface as the paint side does after showing everything: every row clean and the
// dirty row range empty, so a test sees only the damage it adds afterwards.
inline void markAllPainted(ImageSurface& s)
{
    for (int y = 0; y < s.height(); ++y)
        s.markRowClean(y);
    s.clearDirtyRange();
}
