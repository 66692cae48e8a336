#pragma once

#include "gui/toolkit/GuiContext.h"

#include <array>
#include <functional>
#include <memory>

class PlotRenderer;
class SettingsItem;

// Where the plot displays get their renderers: the renderer of each plot kind (the waveform,
// DC-wave and composite-signal displays) is registered here by the
// module that provides it, before the first screen is built. A kind without a registered
// renderer gets a BackgroundPlotRenderer, an empty plot. GUI thread only.
class PlotRendererMakers {
public:
    using Maker = std::function<std::unique_ptr<PlotRenderer>(const GuiContext& context, SettingsItem* item)>;
    static constexpr int kKindCount = 54;

    // The program's table.
    static PlotRendererMakers& process();

    void set(int kind, Maker maker);
    bool has(int kind) const;
    // The renderer of the kind for the item; the empty plot when none is registered.
    std::unique_ptr<PlotRenderer> make(int kind, const GuiContext& context, SettingsItem* item) const;
    void clear();

private:
    std::array<Maker, kKindCount> makers_;
};
