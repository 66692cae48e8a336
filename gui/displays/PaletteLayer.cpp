#include "gui/displays/PaletteLayer.h"

#include "gui/host/PixelOps.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/PlotBufferPool.h"

#include <algorithm>
#include <cstring>
#include <limits>

PaletteLayer::PaletteLayer(const ColourTheme* theme, const RegionSet* regions, SettingsItem* item,
                           PlotBufferPool* pool)
    : PlotRenderer(theme, item, pool), regions_(regions)
{
}

PaletteLayer::~PaletteLayer()
{
    coverage_ = nullptr;
    pool().release(coverageSlot_);
}

void PaletteLayer::resize(Size size)
{
    if (size.width < 0 || size.height < 0)
        return;
    if (size == this->size() && !claimPending())
        return;
    const int64_t words = static_cast<int64_t>(size.width) * size.height;
    float* storage = nullptr;
    if (words >= 0 && words <= std::numeric_limits<uint32_t>::max())
        storage = pool().claim(coverageSlot_, static_cast<uint32_t>(words));
    coverage_ = storage;
    PlotRenderer::resize(size);
    // The pool's wait ran out or the memory is not there: without coverage no shape can be
    // drawn, so the picture waits for both buffers.
    if (storage == nullptr && words > 0)
        deferClaim();
}

void PaletteLayer::releaseBuffer()
{
    coverage_ = nullptr;
    coverageView_ = CoverageCanvas {};
    pool().release(coverageSlot_);
    PlotRenderer::releaseBuffer();
}

void PaletteLayer::clearCoverage()
{
    halfLineWidth_ = 0.5f * (regions_ != nullptr ? regions_->scale() : 1.0f);
    if (coverage_ == nullptr) {
        coverageView_ = CoverageCanvas {};
        return;
    }
    coverageView_ = CoverageCanvas {coverage_, width(), height()};
    std::memset(coverage_, 0, static_cast<size_t>(width()) * static_cast<size_t>(height()) * sizeof(float));
}

void PaletteLayer::colourCoverage(uint32_t colour, float gain)
{
    const size_t n = static_cast<size_t>(coverageView_.stride) * static_cast<size_t>(coverageView_.height);
    float* cells = coverageView_.pixels;
    for (size_t i = 0; i < n && cells != nullptr; ++i) {
        float c = cells[i] * gain;
        if (!(c >= 0.0f))
            c = 0.0f;
        else if (c > 1.0f)
            c = 1.0f;
        const uint32_t pixel = scaleArgbAlpha(colour, static_cast<uint32_t>(c * 255.0f));
        // The pixel takes the place of the float it was made from.
        std::memcpy(&cells[i], &pixel, sizeof pixel);
    }
    coverageView_ = CoverageCanvas {};
}

void PaletteLayer::compositeCoverage(uint32_t colour, float gain)
{
    const bool open = coverageView_.pixels != nullptr;
    colourCoverage(colour, gain);
    if (open && canvas() != nullptr)
        compositeFullImageOver(canvas(), reinterpret_cast<const uint32_t*>(coverage_), size());
}
