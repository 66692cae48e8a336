#include "gui/displays/ReadoutBarLayerB.h"

#include "gui/displays/ReadoutBars.h"
#include "gui/displays/ThemeEntries.h"
#include "gui/host/ImageSurface.h"
#include "params/LevelScale.h"
#include "settings/ResampleItem.h"

ReadoutBarLayerB::ReadoutBarLayerB(const ColourTheme* theme, SettingsItem* item)
    : WidgetRenderer(item), theme_(theme), scale_(&LevelScale::resamplerSecond())
{
}

void ReadoutBarLayerB::paint(Point position)
{
    ImageSurface& context = *drawContext();
    context.fillRectangle(position.x, position.y, width(), height(), themeColour(theme_, ThemeEntry::kBackground));
    if (ResampleItem* resample = ReadoutBars::item(*this)) {
        const float s = static_cast<float>(ReadoutBars::axisLength(*this, barAxis_));
        const float l = resample->bufferFill() * 0.5f * s + 0.5f;
        // The bar is cut at the layer's end anyway; a filling that is not a number draws none.
        if (l >= 1.0f) {
            const int32_t length = l < 2.0f * s + 1.0f ? static_cast<int32_t>(l) : static_cast<int32_t>(2.0f * s + 1.0f);
            ReadoutBars::fillBar(*this, position, barAxis_, growsForward_ ? 0 : -length, length,
                                 themeColour(theme_, ThemeEntry::kMeterBar));
        }
    }
    ReadoutBars::paintTicks(*this, position, theme_, scale_, tickAxis_);
}
