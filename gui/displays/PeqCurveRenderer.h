#pragma once

#include "gui/displays/PaletteLayer.h"

class PeqCurveItem;

// The picture of the TYPE_PEQ curve editor: the log-frequency grid from 20 Hz to 20 kHz, a level
// line per whole unit of the item's scale, the set values as a green polyline and the equaliser's
// effective response as a cyan curve on top, both anti-aliased. Each render redraws everything
// from the item and lets the item refresh its response first (which it does only when the
// equaliser changed). An item that is not a PeqCurveItem, or has no values or no response, draws
// the grid alone. Each curve is coloured over the whole coverage buffer, which then holds the
// curve's layer of premultiplied pixels, laid over the canvas at once; the buffer keeps the last
// layer until the next curve clears it. GUI thread only.
class PeqCurveRenderer : public PaletteLayer {
public:
    // Colour of the set values (its alpha byte is not used).
    static constexpr uint32_t kSetColour = 0x00408030u;
    // Colour of the effective response.
    static constexpr uint32_t kEffectiveColour = 0x0000FFFFu;

    PeqCurveRenderer(const ColourTheme* theme, const RegionSet* regions, SettingsItem* item,
                     PlotBufferPool* pool = nullptr);

    // The y of a value on a curve area of the given height: 1 - v / range (halved when bipolar)
    // times the height, held to 0 .. height - 1. Shared with the editor's value read-out.
    static float valueToY(float height, float value, const PeqCurveItem& item);

protected:
    int32_t render() override;

private:
    void drawLevelLines(const PeqCurveItem& item);
    void drawSetCurve(const PeqCurveItem& item);
    void drawEffectiveCurve(PeqCurveItem& item);
};
