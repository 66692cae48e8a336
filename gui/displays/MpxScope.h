#pragma once

#include "gui/displays/DisplayWidget.h"
#include "gui/displays/MpxRenderer.h"
#include "gui/toolkit/KindItemBinding.h"

class MpxItem;

// The composite-signal display (TYPE_MPX): a plot in the framed display region. It embeds its
// renderer and its binding: the base keeps the renderer's address, the renderer is built next and
// the binding last, so they go in the reverse order, the renderer before the base that draws it.
class MpxScope : public DisplayWidget {
public:
    // The renderer reads the item's sample window from its construction on: the item is a
    // composite-signal item (the display makers place no composite-signal display for any other).
    MpxScope(const GuiContext& context, MpxItem* item);
    ~MpxScope() override;

    MpxRenderer& plot() { return renderer_; }

private:
    MpxRenderer renderer_;
    KindItemBinding binding_;
};
