#include "gui/displays/SpectrumRenderer.h"

#include "params/ItemHost.h"
#include "params/SpectrumItem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

int32_t ceilingAtLeastZero(float v)
{
    return v <= 0.0f ? 0 : static_cast<int32_t>(std::ceil(v));
}

} // namespace

SpectrumRenderer::SpectrumRenderer(const ColourTheme* theme, SettingsItem* item, PlotBufferPool* pool)
    : PlotRenderer(theme, item, pool)
{
}

SpectrumRenderer::~SpectrumRenderer() = default;

int32_t SpectrumRenderer::historyLength(const SpectrumItem& item)
{
    static const int32_t length = item.historyLength();
    return length;
}

SpectrumItem* SpectrumRenderer::spectrumItem() const
{
    return dynamic_cast<SpectrumItem*>(item());
}

float SpectrumRenderer::historyAt(int32_t row, int32_t column) const
{
    // A history exists only once a spectrum item has given its length.
    if (!history_ || row < 0 || row >= height())
        return 0.0f;
    const int32_t length = historyLength(*spectrumItem());
    if (column < 0 || column >= length)
        return 0.0f;
    return history_[static_cast<size_t>(row) * length + static_cast<size_t>(column)];
}

void SpectrumRenderer::resize(Size size)
{
    // Without a spectrum item there is nothing to keep, and render draws nothing.
    SpectrumItem* item = spectrumItem();
    if (item != nullptr && size.height >= 1 && size.height != height()) {
        const uint32_t needed =
            static_cast<uint32_t>(historyLength(*item)) * static_cast<uint32_t>(size.height);
        if (needed > historyCapacity_) {
            history_.reset(new (std::nothrow) float[needed]);
            historyCapacity_ = history_ ? needed : 0;
        }
        if (history_)
            std::fill(history_.get(), history_.get() + needed, 0.0f);
    }
    PlotRenderer::resize(size);
}

uint32_t SpectrumRenderer::rampColour(float v)
{
    int32_t e = 0;
    const float root = std::sqrt(std::sqrt(v)) * 1024.0f;
    if (root == root)
        e = root >= 1023.0f ? 1023 : static_cast<int32_t>(root);
    const uint32_t blue = static_cast<uint32_t>(std::min(e, 255));
    const uint32_t green = static_cast<uint32_t>(std::min(e / 4, 255));
    const uint32_t red = static_cast<uint32_t>(std::min(e / 2, 255));
    return 0xFF000000u + red * 65536u + green * 256u + blue;
}

int32_t SpectrumRenderer::render()
{
    SpectrumItem* item = spectrumItem();
    const int32_t w = width();
    const int32_t h = height();
    // Without the history (its allocation failed) nothing can be kept: the background stays.
    if (item == nullptr || !history_)
        return 0;
    item->refreshSlot(0, model() != nullptr ? model()->refreshValue() : 0.0f);
    const float level = item->referenceLevel(0, 0, w);
    float gain = std::min(1.0f / std::max(512.0f, level), 0.00001f);
    if (level != level)
        gain = 0.00001f;
    const int32_t length = historyLength(*item);
    if (static_cast<uint32_t>(h) * static_cast<uint32_t>(length) > historyCapacity_)
        return 0;
    const float q = std::min(1.0f, static_cast<float>(length - 1) / static_cast<float>(w));
    const int32_t n = std::clamp(item->newFrames(0, h), 0, length);
    float columns = static_cast<float>(w);
    if (!resized() && lastGain_ == gain) {
        columns = std::min(static_cast<float>(n) / q, static_cast<float>(w));
    } else {
        scrollRemainder_ = 0.0f;
    }
    clearResized();
    // The painting steps colour with this gain.
    lastGain_ = gain;
    if (length - n > 0 && n > 0) {
        for (int32_t r = 0; r < h; ++r) {
            float* row = history_.get() + static_cast<size_t>(r) * length;
            std::memmove(row, row + n, static_cast<size_t>(length - n) * sizeof(float));
        }
    }
    const int32_t frame = item->frameCount();
    if (frame < 0)
        return 0;
    if (n > 0)
        fillNewColumns(n, frame);
    if (q == 1.0f)
        paintNewColumns(static_cast<int32_t>(columns));
    else
        paintNewColumnsScaled(columns, q);
    return 0;
}

void SpectrumRenderer::fillNewColumns(int32_t n, int32_t frame)
{
    auto* item = static_cast<SpectrumItem*>(this->item());
    const int32_t length = historyLength(*item);
    const int32_t h = height();
    const float inverseH = 1.0f / static_cast<float>(h);
    for (int32_t i = 1; i <= n; ++i) {
        const float* values = nullptr;
        const int32_t c = std::max(item->columnData(0, frame, 0, n - i + 1, values), 0);
        const int32_t column = length - n + i - 1;
        // A frame the item cannot supply counts as silence.
        auto d = [&](int32_t k) { return values != nullptr && k >= 0 && k <= c ? values[c - k] : 0.0f; };
        const float s = static_cast<float>(c) * inverseH;
        for (int32_t r = 0; r < h; ++r) {
            float value = 0.0f;
            if (c == 0) {
                value = d(0);
            } else {
                const float a = static_cast<float>(r) * s;
                const float b = static_cast<float>(r + 1) * s;
                const int32_t fa = static_cast<int32_t>(std::floor(a));
                const int32_t ca = static_cast<int32_t>(std::ceil(a));
                const int32_t fb = static_cast<int32_t>(std::floor(b));
                const int32_t cb = static_cast<int32_t>(std::ceil(b));
                value = (static_cast<float>(ca) - a) * d(fa);
                for (int32_t k = ca; k <= fb; ++k)
                    value += d(k);
                value += (b - static_cast<float>(fb)) * d(cb);
            }
            history_[static_cast<size_t>(r) * length + static_cast<size_t>(column)] = value;
        }
    }
}

void SpectrumRenderer::paintNewColumns(int32_t m)
{
    const int32_t w = width();
    const int32_t length = historyLength(*spectrumItem());
    m = std::clamp(m, 0, w);
    for (int32_t r = 0; r < height(); ++r) {
        uint32_t* row = canvas() + static_cast<size_t>(r) * static_cast<size_t>(w);
        if (w - m > 0)
            std::memmove(row, row + m, static_cast<size_t>(w - m) * sizeof(uint32_t));
        const float* hist = history_.get() + static_cast<size_t>(r) * length;
        for (int32_t j = 0; j < m; ++j)
            row[w - m + j] = rampColour(hist[length - m + j] * lastGain_);
    }
}

void SpectrumRenderer::paintNewColumnsScaled(float columns, float q)
{
    const int32_t w = width();
    const int32_t length = historyLength(*spectrumItem());
    const float t = columns + scrollRemainder_;
    const int32_t shift = std::min(ceilingAtLeastZero(t), w);
    const int32_t p = std::min(ceilingAtLeastZero(columns), w);
    scrollRemainder_ = scrollRemainder_ + columns - static_cast<float>(ceilingAtLeastZero(t));
    for (int32_t r = 0; r < height(); ++r) {
        uint32_t* row = canvas() + static_cast<size_t>(r) * static_cast<size_t>(w);
        if (w - shift > 0)
            std::memmove(row, row + shift, static_cast<size_t>(w - shift) * sizeof(uint32_t));
        const float* hist = history_.get() + static_cast<size_t>(r) * length;
        for (int32_t j = 0; j < p; ++j) {
            const float x = static_cast<float>(w - p + j) * q;
            const int32_t i = std::min(static_cast<int32_t>(x), length - 2);
            const float f = x - static_cast<float>(i);
            row[w - p + j] = rampColour(((1.0f - f) * hist[i] + f * hist[i + 1]) * lastGain_);
        }
    }
}
