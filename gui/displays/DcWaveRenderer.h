#pragma once

#include "gui/displays/PlotRenderer.h"

#include <cstdint>

class DcWaveItem;
class ImageSurface;
struct PlotSource;

// The plot of the DC-wave display (TYPE_DCWAVE): the item's window of at most 512 samples around
// its peak, drawn as an anti-aliased line of 2 x 2 sub-pixel stamps into the item's trace plane,
// the stretches between flagged samples also into its flag plane, and, when the item has them,
// the two marker traces as dots into its third plane. The render pass then colours every pixel
// from the planes through the window's colour tables and lifts the two margin rows and the middle
// row. The planes (rows of width + 5 bytes, height + 1 rows: the spare bytes take the right and
// lower halves of the stamps) are sized with the canvas. GUI thread only; nothing is allocated
// in a frame.
class DcWaveRenderer : public PlotRenderer {
public:
    // Where the trace plotter draws: the window, its flags and markers, the geometry of the pass
    // and the planes (markers null when the item keeps no third plane).
    struct TraceInput {
        const float* samples = nullptr;
        const float* flags = nullptr;
        int32_t sampleCount = 0;
        int32_t flagShift = 0;
        int32_t startIndex = 0;
        float xStep = 0.0f;
        float centre = 0.0f;
        float scale = 0.0f;
        uint8_t* tracePlane = nullptr;
        uint8_t* flagPlane = nullptr;
        uint8_t* markerPlane = nullptr;
        const float* markerA = nullptr;
        const float* markerB = nullptr;
        // 64 entries of 4 bytes, by vertical then horizontal eighth of a pixel.
        const uint8_t* stamps = nullptr;
    };

    DcWaveRenderer(const ColourTheme* theme, DcWaveItem* item, PlotBufferPool* pool = nullptr);
    ~DcWaveRenderer() override;

    // Starts a frame: the first one after a size change asks the pass to start afresh; true (and
    // a render at the next paint) while the item's window holds samples.
    bool invalidate() override;

    int32_t startIndex() const { return startIndex_; }
    const float* markerTrace(int index) const { return markers_[index != 0 ? 1 : 0]; }

    // Plots samples startIndex .. sampleCount - 1 into planes of width + 5 bytes a row and
    // height + 1 rows (height at least 1); every write keeps the larger byte.
    static void plotTrace(const TraceInput& in, int32_t width, int32_t height);

protected:
    // The item's planes first, then the canvas.
    bool claimBuffers(Size size) override;
    int32_t render() override;

private:
    void colour(const ImageSurface& tables, const uint8_t* trace, const uint8_t* flags, const uint8_t* markers);
    void liftGuideRows(int32_t margin);

    DcWaveItem* dcItem_;
    PlotSource* samples_;
    int32_t startIndex_ = -1;
    float markers_[2][512] = {};
};
