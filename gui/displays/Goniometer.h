#pragma once

#include "gui/displays/PlotView.h"
#include "gui/toolkit/KindItemBinding.h"

#include <memory>

// The goniometer (TYPE_GONIO): a plot in the framed display region that keeps itself square, as
// wide as it is high.
class Goniometer : public PlotView {
public:
    Goniometer(const GuiContext& context, SettingsItem* item);
    ~Goniometer() override;

    void resize(Size proposed, bool defer) override;

private:
    std::unique_ptr<KindItemBinding> binding_;
};
