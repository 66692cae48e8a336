#include "gui/displays/DcWaveRenderer.h"

#include "gui/host/DrawingTables.h"
#include "gui/host/ImageSurface.h"
#include "params/DcWaveItem.h"
#include "params/ItemHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Row of a trace value: inside +-400000 it is clamped to the rows, else (also for a value that is
// not a number) it is the fallback row.
float traceRow(float value, float centre, float scale, int32_t height, float fallback)
{
    float p = centre - value * scale;
    if (!(p > -400000.0f && p < 400000.0f))
        return fallback;
    p = std::min(p, static_cast<float>(height - 1));
    return std::max(p, 0.0f);
}

// Lays the 2 x 2 stamp of a point into a plane, keeping the larger byte of each pixel.
inline void stamp(uint8_t* plane, int32_t stride, const uint8_t* stamps, float x, float y, float maxX, float maxY)
{
    x = std::min(std::max(x, 0.0f), maxX);
    y = std::min(std::max(y, 0.0f), maxY);
    const auto column = static_cast<int32_t>(x);
    const auto row = static_cast<int32_t>(y);
    const int32_t sx = std::min(7, static_cast<int32_t>(8.0f * (x - static_cast<float>(column))));
    const int32_t sy = std::min(7, static_cast<int32_t>(8.0f * (y - static_cast<float>(row))));
    const uint8_t* entry = stamps + 32 * sy + 4 * sx;
    uint8_t* top = plane + static_cast<ptrdiff_t>(row) * stride + column;
    uint8_t* below = top + stride;
    top[0] = std::max(top[0], entry[0]);
    top[1] = std::max(top[1], entry[1]);
    below[0] = std::max(below[0], entry[2]);
    below[1] = std::max(below[1], entry[3]);
}

// A marker dot: exact weights of the position, strongest scaled to 224 x m^0.25, at most 207.
void markerDot(uint8_t* plane, int32_t stride, float x, float value, float centre, float scale, int32_t height)
{
    float p = centre - value * scale;
    p = std::min(p, static_cast<float>(height - 1));
    p = std::max(p, 0.0f);
    // A marker that is not a number has no row and draws nothing.
    if (std::isnan(p))
        return;
    const auto column = static_cast<int32_t>(x);
    const float fx = x - static_cast<float>(column);
    const auto row = static_cast<int32_t>(p);
    const float fy = p - static_cast<float>(row);
    const float w[4] = {(1.0f - fx) * (1.0f - fy), fx * (1.0f - fy), (1.0f - fx) * fy, fx * fy};
    const float m = std::max(std::max(w[0], w[1]), std::max(w[2], w[3]));
    const float s = 224.0f / std::pow(m, 0.75f);
    uint8_t* top = plane + static_cast<ptrdiff_t>(row) * stride + column;
    uint8_t* cells[4] = {top, top + 1, top + stride, top + stride + 1};
    for (int k = 0; k < 4; ++k) {
        const int32_t v = std::min(static_cast<int32_t>(w[k] * s), 207);
        *cells[k] = std::max(*cells[k], static_cast<uint8_t>(v));
    }
}

// Each of blue, green and red raised to at least level; alpha 255.
inline uint32_t raiseTo(uint32_t pixel, uint32_t level)
{
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= std::max((pixel >> shift) & 0xFFu, level) << shift;
    return out;
}

} // namespace

DcWaveRenderer::DcWaveRenderer(const ColourTheme* theme, DcWaveItem* item, PlotBufferPool* pool)
    : PlotRenderer(theme, item, pool), dcItem_(item), samples_(&item->plotSource(0))
{
}

DcWaveRenderer::~DcWaveRenderer() = default;

bool DcWaveRenderer::claimBuffers(Size size)
{
    const int64_t bytes = (static_cast<int64_t>(size.width) + 5) * (static_cast<int64_t>(size.height) + 1);
    dcItem_->resizeBuffers(0, bytes <= INT32_MAX ? static_cast<int32_t>(bytes) : 0);
    return PlotRenderer::claimBuffers(size);
}

bool DcWaveRenderer::invalidate()
{
    PlotRenderer::invalidate();
    startIndex_ = 0;
    if (resized()) {
        clearResized();
        samples_->resetPending = true;
    }
    if (samples_->sampleCount <= 0) {
        markRendered();
        return false;
    }
    return true;
}

void DcWaveRenderer::plotTrace(const TraceInput& in, int32_t width, int32_t height)
{
    if (height < 1 || in.startIndex < 0 || in.startIndex >= in.sampleCount)
        return;
    const int32_t stride = width + 5;
    const float maxX = static_cast<float>(std::max(width, 0));
    const float maxY = static_cast<float>(height - 1);
    const int32_t q = std::max(in.startIndex - 1, 0);
    float prevX = static_cast<float>(q) * in.xStep;
    float prevY = traceRow(in.samples[q], in.centre, in.scale, height, static_cast<float>(height + 1) * 0.5f);
    bool prevFlag = false;
    const float middle = static_cast<float>(height - 1) * 0.5f;
    for (int32_t i = in.startIndex; i < in.sampleCount; ++i) {
        const float x = static_cast<float>(i) * in.xStep;
        const float y = traceRow(in.samples[i], in.centre, in.scale, height, middle);
        const bool flag = in.flags[i >> in.flagShift] != 0.0f;
        if (i > 0) {
            const float d = y - prevY;
            const float n = std::max(in.xStep, std::fabs(d));
            if (n > 1.0f) {
                const float s = 1.0f / n;
                const float dx = s * in.xStep;
                const float dy = s * d;
                const auto steps = static_cast<int32_t>(n);
                const bool both = flag && prevFlag;
                for (int32_t k = 0; k < steps; ++k) {
                    prevX += dx;
                    prevY += dy;
                    stamp(in.tracePlane, stride, in.stamps, prevX, prevY, maxX, maxY);
                    if (both)
                        stamp(in.flagPlane, stride, in.stamps, prevX, prevY, maxX, maxY);
                }
            }
        }
        stamp(in.tracePlane, stride, in.stamps, x, y, maxX, maxY);
        if (flag)
            stamp(in.flagPlane, stride, in.stamps, x, y, maxX, maxY);
        if (in.markerPlane != nullptr) {
            const float xc = std::min(std::max(x, 0.0f), maxX);
            markerDot(in.markerPlane, stride, xc, in.markerA[i], in.centre, in.scale, height);
            markerDot(in.markerPlane, stride, xc, in.markerB[i], in.centre, in.scale, height);
        }
        prevX = x;
        prevY = y;
        prevFlag = flag;
    }
}

int32_t DcWaveRenderer::render()
{
    const int32_t w = width();
    const int32_t h = height();
    if (samples_->resetPending) {
        startIndex_ = 0;
        clearToBackground();
    }
    ImageSurface* context = drawContext();
    const bool tables = context != nullptr && context->hasTables();
    // An empty window still clears the planes, colours the canvas from the empty planes and
    // lifts the guide rows.
    const int32_t requested =
        std::max(std::min(samples_->sampleCount, static_cast<int32_t>(DcWaveItem::kMaxWindow)), 0);
    bool reserved = false;
    if (tables) {
        reserved = context->reserveFloats(requested, true);
        const int64_t planeBytes = (static_cast<int64_t>(w) + 5) * (static_cast<int64_t>(h) + 1);
        // A canvas without rows, or planes that could not be had, draw nothing.
        if (reserved && h >= 1 && w >= 1 && dcItem_->capacity(0) >= planeBytes && dcItem_->bufferA(0) != nullptr) {
            float column = static_cast<float>(startIndex_) * static_cast<float>(w) / static_cast<float>(requested - 1);
            int32_t c = std::isfinite(column) ? static_cast<int32_t>(column) : 0;
            c = std::max(std::min(c, w - 1), 0);
            if (c == 0)
                startIndex_ = 0;

            float* samples = context->floatsA();
            float* flags = context->floatsB();
            const int32_t count = dcItem_->render(samples, flags, markers_[0], markers_[1], requested);

            uint8_t* trace = dcItem_->bufferA(0);
            uint8_t* flagPlane = dcItem_->bufferB(0);
            uint8_t* markerPlane = dcItem_->bufferC(0);
            if (markerPlane != nullptr && !dcItem_->hasFourChannels())
                markerPlane = nullptr;

            const bool wide =
                dcItem_->detailed() || (dcItem_->model() != nullptr && dcItem_->model()->detailedDisplays());
            const int32_t margin = wide ? (h + 1) / 8 : (h + 1) / 25;
            TraceInput in;
            in.samples = samples;
            in.flags = flags;
            in.sampleCount = count;
            in.flagShift = std::clamp(samples_->gateShift, 0, 31);
            in.startIndex = startIndex_;
            in.xStep = static_cast<float>(w) / static_cast<float>(std::max(count, 1));
            in.scale = static_cast<float>(h - 2 * margin - 1) * 1.52587890625e-05f;
            in.centre = static_cast<float>(margin + (h - 2 * margin - 1) / 2);
            in.tracePlane = trace;
            in.flagPlane = flagPlane;
            in.markerPlane = markerPlane;
            in.markerA = markers_[0];
            in.markerB = markers_[1];
            in.stamps = context->byteTable();

            const size_t stride = static_cast<size_t>(w) + 5;
            for (int32_t r = 0; r < h; ++r) {
                std::memset(trace + r * stride, 0, static_cast<size_t>(w));
                std::memset(flagPlane + r * stride, 0, static_cast<size_t>(w));
                if (markerPlane != nullptr)
                    std::memset(markerPlane + r * stride, 0, static_cast<size_t>(w));
            }
            plotTrace(in, w, h);
            colour(*context, trace, flagPlane, markerPlane);
            liftGuideRows(margin);
        }
    }
    if (tables)
        context->releaseFloats();
    startIndex_ = 0;
    samples_->resetPending = false;
    return 0;
}

void DcWaveRenderer::colour(const ImageSurface& tables, const uint8_t* trace, const uint8_t* flags,
                            const uint8_t* markers)
{
    const uint32_t* rampColours = tables.rampColours();
    const uint32_t* paletteB = tables.paletteB();
    const uint32_t* paletteAFade = tables.paletteAFade();
    const uint32_t* paletteBFade = tables.paletteBFade();
    const int32_t w = width();
    const int32_t h = height();
    const size_t stride = static_cast<size_t>(w) + 5;
    uint32_t* out = canvas();
    auto markerColour = [rampColours, paletteB](uint8_t k, uint8_t b) {
        const uint32_t ramp = rampColours[k];
        const uint32_t red = paletteB[b];
        const int32_t blue = std::max(0, static_cast<int32_t>(ramp & 0xFF) - static_cast<int32_t>(red & 0xFF));
        const int32_t green =
            std::max(0, static_cast<int32_t>((ramp >> 8) & 0xFF) - static_cast<int32_t>((red >> 8) & 0xFF));
        const uint32_t redSum = std::min(255u, ((ramp >> 16) & 0xFF) + ((red >> 16) & 0xFF));
        return 0xFF000000u | (redSum << 16) | (static_cast<uint32_t>(green) << 8) | static_cast<uint32_t>(blue);
    };
    auto traceColour = [paletteAFade, paletteBFade](uint8_t a, uint8_t b) {
        return std::max(paletteAFade[a], paletteBFade[b]) | 0xFF000000u;
    };
    // Most of the picture is empty: a run of eight empty pixels takes the empty colour at once.
    const uint32_t empty = markers != nullptr ? markerColour(0, 0) : traceColour(0, 0);
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* a = trace + r * stride;
        const uint8_t* b = flags + r * stride;
        const uint8_t* k = markers != nullptr ? markers + r * stride : nullptr;
        uint32_t* row = out + static_cast<size_t>(r) * static_cast<size_t>(w);
        int32_t c = 0;
        while (c < w) {
            if (c + 8 <= w) {
                uint64_t any = 0;
                uint64_t word = 0;
                std::memcpy(&word, a + c, 8);
                any |= word;
                std::memcpy(&word, b + c, 8);
                any |= word;
                if (k != nullptr) {
                    std::memcpy(&word, k + c, 8);
                    any |= word;
                }
                if (any == 0) {
                    std::fill(row + c, row + c + 8, empty);
                    c += 8;
                    continue;
                }
            }
            const int32_t end = std::min(c + 8, w);
            for (; c < end; ++c)
                row[c] = k != nullptr && a[c] <= k[c] ? markerColour(k[c], b[c]) : traceColour(a[c], b[c]);
        }
    }
}

void DcWaveRenderer::liftGuideRows(int32_t margin)
{
    const int32_t w = width();
    const int32_t h = height();
    uint32_t* out = canvas();
    const int32_t rows[3] = {margin, h - margin - 1, (h - 1) / 2};
    const uint32_t levels[3] = {32, 32, 64};
    for (int32_t c = 0; c < w; ++c) {
        for (int k = 0; k < 3; ++k) {
            if (rows[k] < 0 || rows[k] >= h)
                continue;
            uint32_t& pixel = out[static_cast<size_t>(rows[k]) * static_cast<size_t>(w) + static_cast<size_t>(c)];
            pixel = raiseTo(pixel, levels[k]);
        }
    }
}
