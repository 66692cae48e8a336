#include "gui/displays/PlotRenderer.h"

#include "gui/displays/ThemeEntries.h"
#include "gui/host/ImageSurface.h"
#include "gui/toolkit/PlotBufferPool.h"

#include <algorithm>
#include <cstdint>
#include <limits>

PlotRenderer::PlotRenderer(const ColourTheme* theme, SettingsItem* item, PlotBufferPool* pool)
    : WidgetRenderer(item), theme_(theme), pool_(pool != nullptr ? pool : &PlotBufferPool::instance())
{
}

PlotRenderer::~PlotRenderer()
{
    canvas_ = nullptr;
    pool_->release(poolSlot_);
}

uint32_t PlotRenderer::themeColour(int entry) const
{
    return ::themeColour(theme_, entry);
}

void PlotRenderer::resize(Size size)
{
    if (size.width < 0 || size.height < 0)
        return;
    if (size == this->size() && !claimPending_)
        return;
    resized_ = true;
    rendered_ = false;
    Drawable::resize(size);
    if (claimBuffers(size)) {
        claimPending_ = false;
        return;
    }
    deferClaim();
}

void PlotRenderer::deferClaim()
{
    // No canvas now: nothing is painted, and the next frame asks the pool again.
    canvas_ = nullptr;
    wanted_ = size();
    claimPending_ = true;
}

bool PlotRenderer::claimBuffers(Size size)
{
    const int64_t words = static_cast<int64_t>(size.width) * size.height;
    float* storage = nullptr;
    if (words >= 0 && words <= std::numeric_limits<uint32_t>::max())
        storage = pool_->claim(poolSlot_, static_cast<uint32_t>(words));
    if (storage == nullptr && words > 0)
        return false;
    canvas_ = reinterpret_cast<uint32_t*>(storage);
    clearToBackground();
    return true;
}

bool PlotRenderer::invalidate()
{
    if (claimPending_)
        resize(wanted_);
    rendered_ = false;
    // The answer follows the size alone: a hidden plot or one still waiting for its canvas has
    // something to show once it has pixels, and paint draws nothing until then.
    return width() > 0 && height() > 0;
}

void PlotRenderer::setActive(bool active)
{
    // A plot of zero area holds its pool slot without pixels; it has nothing to claim again. A
    // release whose pool wait ran out leaves the slot held without a canvas: showing claims again
    // then too (the claim gives that entry back first), or the display would stay blank until its
    // size changed.
    const bool lostCanvas = poolSlot_ != -1 && canvas_ == nullptr && width() > 0 && height() > 0;
    if (active && (poolSlot_ == -1 || lostCanvas)) {
        const Size kept = size();
        Drawable::resize(Size {0, 0});
        resize(kept);
    } else if (!active && (poolSlot_ != -1 || claimPending_)) {
        releaseBuffer();
    }
}

void PlotRenderer::releaseBuffer()
{
    canvas_ = nullptr;
    claimPending_ = false;
    pool_->release(poolSlot_);
}

void PlotRenderer::clearToBackground()
{
    if (canvas_ == nullptr || width() <= 0 || height() <= 0)
        return;
    const uint32_t background = themeColour(kBackgroundEntry);
    std::fill(canvas_, canvas_ + static_cast<size_t>(width()) * static_cast<size_t>(height()), background);
}

void PlotRenderer::paint(Point position)
{
    if (!rendered_) {
        rendered_ = true;
        // Without a canvas of pixels to write (a side of 0) the render still runs: it writes no
        // pixel but keeps the kind's data in step (the RF display consumes its new data). Only a
        // plot whose canvas the pool could not supply skips it until one is there.
        if (canvas_ != nullptr || width() <= 0 || height() <= 0)
            render();
    }
    if (canvas_ == nullptr || width() <= 0 || height() <= 0)
        return;
    drawContext()->drawImage(canvas_, size(), position);
}
