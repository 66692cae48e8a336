#pragma once

#include "gui/displays/DisplayWidget.h"
#include "gui/displays/GoniometerRenderer.h"
#include "gui/toolkit/KindItemBinding.h"

// The goniometer (TYPE_GONIO): a plot in the framed display region that keeps itself square, as
// wide as it is high. It embeds its renderer and its binding: the base keeps the renderer's
// address, the renderer is built next and the binding last, so they go in the reverse order.
// The renderer reads the item as the goniometer item it is; for any other item its plot stays
// empty (the display makers place a goniometer for goniometer items only).
class Goniometer : public DisplayWidget {
public:
    Goniometer(const GuiContext& context, SettingsItem* item);
    ~Goniometer() override;

    GoniometerRenderer& plot() { return renderer_; }

    void resize(Size proposed, bool defer) override;

private:
    GoniometerRenderer renderer_;
    KindItemBinding binding_;
};
