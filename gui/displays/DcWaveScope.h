#pragma once

#include "gui/displays/DcWaveRenderer.h"
#include "gui/displays/DisplayWidget.h"
#include "gui/toolkit/KindItemBinding.h"

class DcWaveItem;

// The DC-waveform display (TYPE_DCWAVE): a plot in the scope region, fixed at twice the region's
// size unit wide and one high. It embeds its renderer and its binding: the base keeps the
// renderer's address, the renderer is built next and the binding last, so they go in the reverse
// order, the renderer before the base that draws it.
class DcWaveScope : public DisplayWidget {
public:
    // The renderer reads the item's sample window from its construction on: the item is a
    // DC-wave item (the display makers place no DC-wave display for any other).
    DcWaveScope(const GuiContext& context, DcWaveItem* item);
    ~DcWaveScope() override;

    DcWaveRenderer& plot() { return renderer_; }

    void regionUnitChanged() override;

private:
    DcWaveRenderer renderer_;
    KindItemBinding binding_;
};
