#include "gui/editors/PeqCurveGraph.h"

#include "gui/displays/CurveAxis.h"
#include "gui/displays/PeqCurveRenderer.h"
#include "params/PeqCurveItem.h"
#include "settings/WindowTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

float pointFrequency(int32_t index, float nyquist, float lastIndex)
{
    return std::max(static_cast<float>(index) * nyquist / lastIndex, 10.0f);
}

std::string formatValue(const char* label, float v, bool milliseconds)
{
    char text[64];
    if (milliseconds)
        std::snprintf(text, sizeof text, "%s: %+.01f ms", label, static_cast<double>(v));
    else
        std::snprintf(text, sizeof text, "%s: %+.02f dB", label, static_cast<double>(v));
    return std::string(text).substr(0, 31);
}

} // namespace

PeqCurveGraph::PeqCurveGraph(const GuiContext& context, SettingsItem* item)
    : CurveEditor(context, item), setValueBox_(context), effectiveValueBox_(context)
{
}

PeqCurveGraph::~PeqCurveGraph() = default;

void PeqCurveGraph::setForcedShown(bool shown)
{
    CurveEditor::setForcedShown(shown);
    effectiveValueBox_.setForcedShown(shown);
    setValueBox_.setForcedShown(shown);
}

void PeqCurveGraph::applyReadoutColours()
{
    setValueBox_.setColour(kSetColour);
    effectiveValueBox_.setColour(kEffectiveColour);
}

bool PeqCurveGraph::effectiveValue(const PeqCurveItem& item, float fraction, float& value)
{
    const int32_t n = item.responseCount();
    if (n < 2)
        return false;
    const float* curve = item.response();
    const float f = CurveAxis::frequencyAt(fraction);
    const float nyquist = item.sampleRate() * 0.5f;
    const float p = f * static_cast<float>(n - 1) / nyquist;
    if (f <= 10.0f) {
        value = curve[0];
    } else if (f >= 24000.0f || !(p < static_cast<float>(n - 1))) {
        // Beyond the response's last point (a rate below 48 kHz) the last point holds.
        value = curve[n - 1];
    } else {
        const int32_t i = std::max(static_cast<int32_t>(std::floor(p)), 0);
        const float x0 = pointFrequency(i, nyquist, static_cast<float>(n - 1));
        const float x1 = pointFrequency(i + 1, nyquist, static_cast<float>(n - 1));
        float slope = 1.0f;
        if (x1 - x0 != 0.0f)
            slope = (curve[i + 1] - curve[i]) / (x1 - x0);
        value = (f - x0) * slope + curve[i];
    }
    return true;
}

void PeqCurveGraph::separate(int32_t& top1, int32_t h1, int32_t& top2, int32_t h2)
{
    const int32_t bottom1 = top1 + h1;
    const int32_t bottom2 = top2 + h2;
    int32_t d = 0;
    if (bottom1 > top2 && bottom1 <= bottom2) {
        d = (bottom1 - top2) / 2;
        top1 -= d;
        top2 += d;
    } else if ((bottom1 > top2 && bottom2 > top1) || (bottom1 <= top2 && top1 < bottom2 && bottom2 <= bottom1)) {
        d = (bottom2 - top1) / 2;
        top2 -= d;
        top1 += d;
    }
}

void PeqCurveGraph::updateValueReadout()
{
    auto* item = dynamic_cast<PeqCurveItem*>(this->item());
    if (item == nullptr)
        return;
    const float height = static_cast<float>(areaSize().height);
    const int32_t count = item->pointCount();
    const int32_t index = std::clamp(static_cast<int32_t>(std::lround(fraction() * static_cast<float>(count))), 0,
                                     std::max(count - 1, 0));
    const float v = item->pointValue(index);
    setValueBox_.setText(formatValue(WindowTexts::text("Set value").c_str(), v, item->inMilliseconds()));
    const int32_t y1 = areaPosition().y + static_cast<int32_t>(PeqCurveRenderer::valueToY(height, v, *item));
    IconWidget& bullet1 = setValueBox_.bullet();
    const int32_t bw1 = bullet1.size().width / 2;
    bullet1.setPosition(Point {pointerX() - bw1, y1 - bullet1.size().height / 2});
    const int32_t h1 = setValueBox_.label().size().height;
    int32_t top1 = y1 - 2 * (h1 / 3);

    float e = 0.0f;
    if (effectiveValue(*item, fraction(), e))
        effectiveValueBox_.setText(
            formatValue(WindowTexts::text("Effective value").c_str(), e, item->inMilliseconds()));
    else
        effectiveValueBox_.setText(WindowTexts::text("No value found"));
    const int32_t y2 = areaPosition().y + static_cast<int32_t>(PeqCurveRenderer::valueToY(height, e, *item));
    IconWidget& bullet2 = effectiveValueBox_.bullet();
    const int32_t bw2 = bullet2.size().width / 2;
    bullet2.setPosition(Point {pointerX() - bw2, y2 - bullet2.size().height / 2});
    const int32_t h2 = effectiveValueBox_.label().size().height;
    int32_t top2 = y2 - 2 * (h2 / 3);

    separate(top1, h1, top2, h2);
    setValueBox_.label().setPosition(Point {pointerX() + bw1, top1});
    effectiveValueBox_.label().setPosition(Point {pointerX() + bw2, top2});
}
