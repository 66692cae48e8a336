#include "gui/displays/Bs412HistoryRenderer.h"

#include "gui/displays/BackgroundBrightness.h"
#include "gui/displays/ThemeEntries.h"
#include "params/Bs412HistoryItem.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t nearest(float v)
{
    return static_cast<int32_t>(std::lround(v));
}

struct LevelColours {
    uint32_t threshold, deEsser, deBasser, slowVolume, output;
};

constexpr LevelColours kBrightColours {0xffffb0b0u, 0xffffff00u, 0xffdcc88cu, 0xffff6040u, 0xff000000u};
constexpr LevelColours kDarkColours {0xff800000u, 0xff404000u, 0xff602000u, 0xffff0000u, 0xffffffffu};

} // namespace

Bs412HistoryRenderer::Bs412HistoryRenderer(const ColourTheme* theme, SettingsItem* item, PlotBufferPool* pool)
    : PlotRenderer(theme, item, pool)
{
}

int32_t Bs412HistoryRenderer::pixelsPerDb(int32_t height, float scale)
{
    if (!(scale > 0.0f))
        return 1;
    const float quotient = static_cast<float>(height) / scale + 0.5f;
    if (!(quotient >= 1.0f))
        return 1;
    return static_cast<int32_t>(std::min(quotient, 1.0e6f));
}

int32_t Bs412HistoryRenderer::levelRow(float value, int32_t o, int32_t height)
{
    const int32_t u = o / 2;
    // Levels beyond any canvas (an infinite value) are held far outside it before rounding.
    const float offset = std::clamp(std::log(value) * 8.685889f * static_cast<float>(o), -1.0e6f, 1.0e6f);
    const int32_t y = u - nearest(offset);
    return std::clamp(y, 0, std::max(height - 1, 0));
}

int32_t Bs412HistoryRenderer::entryColumn(int32_t i, int32_t n) const
{
    const float t = 1.0f - static_cast<float>(i) / static_cast<float>(n);
    return static_cast<int32_t>(t * static_cast<float>(width() - 1) + 0.5f);
}

void Bs412HistoryRenderer::fillColumn(int32_t x, int32_t top, int32_t bottom, uint32_t colour)
{
    if (x < 0 || x >= width())
        return;
    top = std::max(top, 0);
    bottom = std::min(bottom, height() - 1);
    for (int32_t y = top; y <= bottom; ++y)
        canvas()[static_cast<size_t>(y) * static_cast<size_t>(width()) + static_cast<size_t>(x)] = colour;
}

void Bs412HistoryRenderer::gridRow(int32_t y, uint32_t level, bool bright)
{
    if (y < 0 || y >= height())
        return;
    uint32_t* row = canvas() + static_cast<size_t>(y) * static_cast<size_t>(width());
    for (int32_t x = 0; x < width() - 1; ++x) {
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
            const uint32_t c = (row[x] >> shift) & 0xFFu;
            out |= (bright ? std::min(c, level) : std::max(c, level)) << shift;
        }
        row[x] = out;
    }
}

int32_t Bs412HistoryRenderer::render()
{
    clearToBackground();
    auto* item = dynamic_cast<Bs412HistoryItem*>(this->item());
    if (item == nullptr)
        return 0;
    if (item->levelPlotEnabled())
        drawLevelHistory(*item);
    else if (item->barPlotEnabled())
        drawBarHistory(*item);
    return 0;
}

void Bs412HistoryRenderer::drawLevelHistory(const Bs412HistoryItem& item)
{
    const bool bright = isBrightBackground(themeColour(ThemeEntry::kBackground));
    const LevelColours& colours = bright ? kBrightColours : kDarkColours;
    const int32_t h = height();
    const int32_t o = pixelsPerDb(h, item.scale());
    const int32_t u = o / 2;
    if (!item.hasHistory() || width() < 1 || h < 1)
        return;
    const int32_t n = item.count() * 4;
    const int32_t length = item.historyLength();
    auto at = [&](const float* series, int32_t i) {
        const int32_t pos = ((item.writePos() - i) % length + length) % length;
        return series[pos];
    };
    auto y = [&](float v) { return levelRow(v, o, h); };
    // The series is asked of the item again for every entry, as writePos is: the renderer keeps
    // no hold of the item's ring from one entry to the next.
    auto trace = [&](const float* (Bs412HistoryItem::*series)() const, uint32_t colour, float offset) {
        bool drawn = false;
        int32_t previous = 0;
        for (int32_t i = 0; i < n; ++i) {
            const float v = at((item.*series)(), i) + offset;
            if (!(v > 0.0f))
                continue;
            const int32_t row = y(v);
            const int32_t x = entryColumn(i, n);
            if (!drawn)
                fillColumn(x, row, row, colour);
            else
                fillColumn(x, std::min(row, previous), std::max(row, previous), colour);
            drawn = true;
            previous = row;
        }
    };
    trace(&Bs412HistoryItem::thresholdAdjust, colours.threshold, 0.0f);
    for (int32_t i = 0; i < n; ++i) {
        if (!(at(item.deEsserBottom(), i) < 2.0f))
            continue;
        const float a = std::min(at(item.deEsserTop(), i), 1.0f);
        const float d = std::min(at(item.deEsserBottom(), i), 1.0f);
        if (a > 0.0f && d > 0.0f && y(a) <= y(d))
            fillColumn(entryColumn(i, n), y(a), y(d), colours.deEsser);
    }
    for (int32_t i = 0; i < n; ++i) {
        if (!(at(item.deBasserBottom(), i) < 2.0f))
            continue;
        const float b = std::min(at(item.deBasserTop(), i), 1.0f);
        const float c = std::min(at(item.deBasserBottom(), i), 1.0f);
        if (!(b > 0.0f && c > 0.0f))
            continue;
        const int32_t x = entryColumn(i, n);
        for (int32_t row = y(b) + (x % 2); row <= y(c); row += 2)
            fillColumn(x, row, row, colours.deBasser);
    }
    for (int32_t i = 0; i < n; ++i) {
        const float p = std::min(at(item.compressorDropTop(), i), 1.0f);
        const float q = std::min(at(item.compressorDropBottom(), i), 1.0f);
        if (!(p > 0.0f && q > 0.0f) || y(p) > y(q))
            continue;
        const int32_t x = entryColumn(i, n);
        for (int32_t row = y(p); row <= y(q); ++row) {
            const float t = std::clamp(static_cast<float>(row - u) / (3.0f * static_cast<float>(o)), 0.0f, 1.0f);
            const uint32_t red = 96u + static_cast<uint32_t>(128.0f * std::sqrt(t));
            const uint32_t green = 128u + static_cast<uint32_t>(84.0f * std::sqrt(1.0f - t));
            const uint32_t blue = 176u + static_cast<uint32_t>(24.0f * t);
            fillColumn(x, row, row, 0xFF000000u | (red << 16) | (green << 8) | blue);
        }
    }
    gridRow(u, 128u, bright);
    for (int32_t row = u + o; row < h; row += o)
        gridRow(row, bright ? 170u : 85u, bright);
    trace(&Bs412HistoryItem::slowVolume, colours.slowVolume, 0.0f);
    trace(&Bs412HistoryItem::outputLevel, colours.output, 1e-9f);
}

void Bs412HistoryRenderer::drawBarHistory(const Bs412HistoryItem& item)
{
    const bool bright = isBrightBackground(themeColour(ThemeEntry::kBackground));
    const int32_t h = height();
    const int32_t g = h / 8;
    const int32_t half = g / 2;
    const uint32_t colour = bright ? 0xff404040u : 0xffc0c0c0u;
    if (!item.hasHistory() || width() < 1 || h < 1)
        return;
    const int32_t n = item.count() * 4;
    const int32_t length = item.historyLength();
    for (int32_t i = 0; i < n; ++i) {
        // The series and writePos are asked again for every entry: the renderer keeps no hold
        // of the item's ring from one entry to the next.
        const float v = item.barValues()[((item.writePos() - i) % length + length) % length];
        if (!(v >= 0.0f))
            continue;
        const float level = std::clamp((1.0f - v) * 8.0f * static_cast<float>(g), -1.0e6f, 1.0e6f);
        const int32_t y = std::clamp(nearest(level) + half, 0, h - 1);
        fillColumn(entryColumn(i, n), y, h - 1, colour);
    }
    if (h < 3)
        return;
    // A canvas lower than 8 pixels has no grid step: only the reference row is drawn.
    for (int32_t row = 1; row <= h - 2; ++row) {
        if (row == half)
            gridRow(row, 128u, bright);
        else if (g > 0 && row % g == 0)
            gridRow(row, bright ? 170u : 85u, bright);
    }
}
