#include "gui/displays/ReadoutBarLayerA.h"

#include "gui/displays/ReadoutBars.h"
#include "gui/displays/ThemeEntries.h"
#include "gui/host/ImageSurface.h"
#include "params/LevelScale.h"
#include "settings/ResampleItem.h"

#include <cmath>

namespace {

// Full deflection: a deviation of 2 %.
constexpr float kFullDeviation = 0.02f;

} // namespace

ReadoutBarLayerA::ReadoutBarLayerA(const ColourTheme* theme, SettingsItem* item)
    : WidgetRenderer(item), theme_(theme), scale_(&LevelScale::resamplerFirst())
{
}

void ReadoutBarLayerA::paint(Point position)
{
    ImageSurface& context = *drawContext();
    ResampleItem* resample = ReadoutBars::item(*this);
    if (resample != nullptr && resample->isActive()) {
        context.fillRectangle(position.x, position.y, width(), height(), themeColour(theme_, ThemeEntry::kReadoutAlarm));
        return;
    }
    context.fillRectangle(position.x, position.y, width(), height(), themeColour(theme_, ThemeEntry::kBackground));
    if (resample != nullptr) {
        const float r = resample->ratio();
        float d = std::fabs(r - 1.0f);
        // A ratio that is not a number shows no deviation.
        if (!(d >= 0.0f))
            d = 0.0f;
        else if (d > kFullDeviation)
            d = kFullDeviation;
        growsForward_ = !(r < 1.0f);
        const float s = static_cast<float>(ReadoutBars::axisLength(*this, barAxis_));
        const int32_t origin = static_cast<int32_t>(s * 0.5f + 0.5f);
        const int32_t length = static_cast<int32_t>(s * (25.0f * d) + 0.5f);
        const int32_t start = growsForward_ ? origin : origin - length;
        const int entry = d == kFullDeviation ? ThemeEntry::kMeterPeak : ThemeEntry::kMeterBar;
        ReadoutBars::fillBar(*this, position, barAxis_, start, length, themeColour(theme_, entry));
    }
    ReadoutBars::paintTicks(*this, position, theme_, scale_, tickAxis_);
}
