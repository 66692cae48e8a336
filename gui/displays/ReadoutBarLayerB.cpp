#include "gui/displays/ReadoutBarLayerB.h"

#include "gui/displays/ThemeEntries.h"
#include "gui/host/ImageSurface.h"
#include "params/LevelScale.h"
#include "settings/ResampleItem.h"

ReadoutBarLayerB::ReadoutBarLayerB(const ColourTheme* theme, SettingsItem* item)
    : ReadoutBarLayer(theme, item, &LevelScale::resamplerSecond())
{
}

void ReadoutBarLayerB::paint(Point position)
{
    ImageSurface& context = *drawContext();
    context.fillRectangle(position.x, position.y, width(), height(), themeColour(theme_, ThemeEntry::kBackground));
    if (resample_ != nullptr) {
        const float s = static_cast<float>(axisLength());
        const float l = resample_->bufferFill() * 0.5f * s + 0.5f;
        // The bar is cut at the layer's end anyway; a filling that is not a number draws none.
        if (l >= 1.0f) {
            const int32_t length = l < 2.0f * s + 1.0f ? static_cast<int32_t>(l) : static_cast<int32_t>(2.0f * s + 1.0f);
            fillBar(position, growsForward_ ? 0 : -length, length, themeColour(theme_, ThemeEntry::kMeterBar));
        }
    }
    paintTicks(position);
}
