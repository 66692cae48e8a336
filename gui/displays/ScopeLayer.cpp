#include "gui/displays/ScopeLayer.h"

#include "gui/host/ImageSurface.h"
#include "params/ItemHost.h"
#include "params/ScopeItem.h"

#include <algorithm>
#include <cmath>
#include <new>

ScopeLayer::ScopeLayer(const ColourTheme* theme, const RegionSet* regions, ScopeItem* item, PlotBufferPool* pool)
    : PlotRenderer(theme, item, pool), scope_(item), plotSource_(&item->plotSource(0))
{
    (void)regions;
}

void ScopeLayer::resize(Size size)
{
    if (size.width < 0 || size.height < 0)
        return;
    if (size != this->size()) {
        const int64_t bytes = (static_cast<int64_t>(size.width) + 5) * (static_cast<int64_t>(size.height) + 1);
        if (bytes <= INT32_MAX)
            scope_->ensureCapacity(0, static_cast<int32_t>(bytes));
    }
    PlotRenderer::resize(size);
}

bool ScopeLayer::invalidate()
{
    // Whether the canvas has pixels does not decide the answer: the render copes without them
    // (it still consumes the reset request), and the paint copies nothing then.
    PlotRenderer::invalidate();
    PlotSource& source = *plotSource_;
    startSample_ = source.firstVisibleIndex(width());
    if (resized()) {
        clearResized();
        source.resetPending = true;
    }
    if (source.sampleCount < 1 || scope_->readDeferred(0)) {
        // Nothing to draw, or a window the capture cannot hold yet: the paint shows the canvas
        // as it stands.
        markRendered();
        return false;
    }
    return true;
}

int32_t ScopeLayer::render()
{
    PlotSource& source = *plotSource_;
    ImageSurface* context = drawContext();
    if (context == nullptr) {
        // Never so from a paint, which always comes with its draw context.
        source.resetPending = false;
        startSample_ = 0;
        return 0;
    }
    const bool detailed = scope_->rootMode() || (scope_->model() != nullptr && scope_->model()->detailedDisplays());
    const float divisor = detailed ? kDetailedDivisor : kNormalDivisor;
    if (source.resetPending) {
        startSample_ = 0;
        clearToBackground();
    }
    const int32_t count = source.sampleCount;
    const bool second = source.secondChannel;
    // A window without samples or a plot without pixels still runs the frame: the colour tables
    // follow the theme and the reset request is consumed; the renderer draws nothing then.
    if (context->reserveFloats(count, second) && context->hasTables()) {
        // Not even one whole column would survive: the whole window is drawn.
        const float kept = static_cast<float>(startSample_) / static_cast<float>(count - 1)
                           * static_cast<float>(width());
        int32_t column = std::isfinite(kept) ? static_cast<int32_t>(std::clamp(kept, 0.0f, 2.0e9f)) : 0;
        column = std::max(std::min(column, width() - 1), 0);
        if (column == 0)
            startSample_ = 0;
        scope_->readNewSamples(0, context->floatsA(), second ? context->floatsB() : nullptr, count, &source.gateShift,
                               startSample_);

        const int32_t bytes = (width() + 5) * (height() + 1);
        // The item is asked in a fixed order: the slot reset, the sample blocks, whether a second
        // trace is kept, the short-window test, and last the bitmaps.
        scope_->resetSlot(0, bytes);
        ScopeFrame frame;
        frame.width = width();
        frame.height = height();
        frame.samples = context->floatsA();
        frame.gate = second ? context->floatsB() : nullptr;
        frame.secondChannel = scope_->hasSecondBuffer() && second;
        frame.shortWindow = scope_->isShortWindow();
        // Bitmaps smaller than the canvas (their storage could not be had) are not drawn into.
        const bool bitmapsFit = scope_->bufferCapacity(0) >= bytes;
        frame.bitmapA = bitmapsFit ? scope_->bufferA(0) : nullptr;
        frame.bitmapB = frame.secondChannel && bitmapsFit ? scope_->bufferB(0) : nullptr;
        frame.sampleCount = count;
        frame.gateShift = source.gateShift;
        frame.startSample = startSample_;
        frame.marginArgument = static_cast<float>(height()) / divisor;
        frame.background = themeColour(ScopeRenderer::kBackgroundEntry);
        frame.traceColour = themeColour(ScopeRenderer::kTraceEntry);
        frame.canvas = canvas();
        frame.scratch = context;
        try {
            ScopeRenderer::render(frame);
        } catch (const std::bad_alloc&) {
            // The span arrays could not grow: this frame is lost (the allocator has said so) and
            // its bitmaps are half drawn, so the next frame draws the whole window afresh, as after
            // a size change.
            markResized();
        }
    }
    context->releaseFloats();
    source.resetPending = false;
    startSample_ = 0;
    return 0;
}
