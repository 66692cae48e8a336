#pragma once

#include "gui/displays/PlotRenderer.h"
#include "platform/ProcessorBuild.h"

// The picture of the TYPE_RF display: the FM signal's RF spectrum against the spectrum mask,
// 340 kHz across (ten divisions of 34 kHz, the carrier in the middle) and 50 dB down (ten
// divisions of 5 dB). The mask hangs down from the top edge in dark red outside +-74 kHz; the
// second series is drawn in dark green behind the first in bright green. The first series carries
// the new data: it asks for a redraw when any value of its window is not 0, and every render sets
// the window back to 0. Without series (this edition) the picture is background, mask and grid,
// drawn after each size change, and no series is read or written. GUI thread only.
class RfRenderer : public PlotRenderer {
public:
    static constexpr uint32_t kMaskColour = 0xFF802020u;
    static constexpr uint32_t kGridColour = 0xFF404040u;
    static constexpr uint32_t kSecondTraceColour = 0xFF008000u;
    static constexpr uint32_t kFirstTraceColour = 0xFF00FF00u;

    RfRenderer(const ColourTheme* theme, SettingsItem* item, PlotBufferPool* pool = nullptr);

    // True when the first series holds new data or the size changed, with or without a canvas;
    // otherwise the next paint only copies the last picture.
    bool invalidate() override;

    // The mask depth in dB at an offset of x kHz from the carrier (symmetric).
    static float maskDepth(float offsetKHz);

    // Renders by the given build; render takes the build of this processor. The wide build (made
    // for processors with AVX2 and FMA, run only where ProcessorBuild::wideRuns()) forms each
    // trace's interpolation between two bins as one fused step, B + t x (B1 - B); the baseline as
    // B x (1 - t) + B1 x t. The two may differ in the last bits, which seldom moves a trace row.
    // Answers 0.
    int32_t renderAs(ProcessorBuild::Build build);

protected:
    int32_t render() override;

private:
    void drawMaskAndGrid();
    template <bool Fused>
    void drawTraces();
    void renderBaseline();
    void renderWide();
};
