#include "gui/host/TrayLevels.h"

#include "params/DualMeterItem.h"
#include "params/ItemHost.h"
#include "params/ParamIds.h"

#include <algorithm>

namespace {

// The indicator state in which a meter shows its lit columns red.
constexpr int32_t kAlarmState = 16;

float clampLevel(float v)
{
    // NaN compares false both ways and ends at 0.
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

bool readMeter(ItemHost* model, int32_t id, float displayDelay, float displayRate, float (&levels)[2], bool& alarm)
{
    auto* meter = dynamic_cast<DualMeterItem*>(model->itemById(id));
    if (meter == nullptr)
        return false;
    // While a widget of the window shows the meter, the frame's tick has brought it up to date
    // already; a second fetch would only find the entries since that one.
    if (meter->shownWidgetCount() == 0)
        meter->refreshSlot(0, displayDelay);
    alarm = meter->heldValue(displayRate) == kAlarmState;
    // The level pair holds the two channels' levels; the icon shows nothing else.
    float level[2];
    float other[10];
    meter->read(0, &level[0], &level[1], &other[0], &other[1], &other[2], &other[3], &other[4], &other[5], &other[6],
                &other[7], &other[8], &other[9]);
    levels[0] = clampLevel(level[0]);
    levels[1] = clampLevel(level[1]);
    return true;
}

} // namespace

bool readTrayLevels(ItemHost* model, float displayDelay, float displayRate, TrayIcon::Levels& out)
{
    out = TrayIcon::Levels{};
    if (model == nullptr)
        return false;
    const bool input = readMeter(model, OUTPUT_LEVEL_INPUT2, displayDelay, displayRate, out.input, out.inputAlarm);
    const bool output =
        readMeter(model, OUTPUT_LEVEL_HARDLIMIT2, displayDelay, displayRate, out.output, out.outputAlarm);
    return input || output;
}
