#pragma once

#include "gui/displays/PlotRenderer.h"
#include "gui/host/DrawingTables.h"

#include <cstdint>

class MpxItem;
struct PlotSource;

// The plot of the composite-signal display (TYPE_MPX): the magnitude spectrum of the newest
// window of the item's capture as a filled graph. Frequency runs linearly from 0 Hz at the left
// edge to the frequency that the item's horizontal scale reaches at the right edge (see
// MpxItem::horizontalScale); level runs on a logarithmic scale with full scale (a smoothed
// magnitude of 1.1e8) in the top row and 45 dB of amplitude (90 dB of the magnitude value, a
// factor of sqrt(10) per grid step) down to the last row. Each pass:
//  - has the item transform its window and reduces the points to four overlapping row spans per
//    pixel column, one per quarter column (envelope);
//  - paints each column's spans into the band plane, graded by how many spans reach a row;
//  - fills every column from its highest lit row down through a glow plane that, when the item
//    keeps its picture, fades from pass to pass, tints the band rows, and lifts eight grid rows
//    at ninths of the height.
// The two planes are the item's (rows of width + 5 bytes, height + 1 rows), sized with the
// canvas; the span array is the draw context's first (ImageSurface::reserveSpans), which grows
// only for a wider display than any before. A pass whose span array cannot grow is dropped
// (the renderer catches the allocator's exception) and the picture stays. GUI thread only.
class MpxRenderer : public PlotRenderer {
public:
    // The rows that the points of a quarter-column window reach (fractional; may lie outside the
    // canvas): low the topmost, high the lowest. Empty: low 1e7, high -1e7.
    using RowSpan = SpanEntry;

    MpxRenderer(const ColourTheme* theme, MpxItem* item, PlotBufferPool* pool = nullptr);
    ~MpxRenderer() override;

    // Starts a frame: a pass is due on the first frame after a size change and while the item's
    // window holds samples.
    bool invalidate() override;

    // --- The stages of a pass, on explicit buffers ---

    // Sets columns 0 .. width - 1 of rows 0 .. height - 1 of both planes to 0 (a pass of a
    // display that keeps no afterglow starts from empty planes); the spare bytes and the extra
    // row keep their values.
    static void clearPlanes(int32_t width, int32_t height, uint8_t* glow, uint8_t* band);

    // Row of spectrum position w (from magnitudes w .. w + 2): 0 at full scale, rowScale (the
    // height less one) at -45 dB of amplitude, at most about 1.7437 x rowScale.
    static float rowPosition(const float* spectrum, int32_t w, const ImageSurface& tables, float rowScale);
    // Spreads positions 0 .. points over the columns (xScale columns per point) in quarter
    // columns and leaves four spans per column in spans; returns the column count. spans holds
    // at least 4 x columns + 8 entries (spanCapacity); fewer give 0 columns.
    static int32_t buildColumnEnvelope(const float* spectrum, int32_t points, float xScale, int32_t height,
                                       const ImageSurface& tables, RowSpan* spans, int32_t spanCapacity);
    // Paints the four spans of each of columns 0 .. columns - 1 into the band plane: 52, 104, 156
    // or 207 by the number of spans that reach a row. Rows outside the canvas are clamped to its
    // edge rows; with a height of 0 every column gets 207 in row 0, the plane's single row, and
    // a negative height paints nothing. The five spare bytes of a row are never written.
    static void paintBandImage(int32_t width, int32_t height, int32_t columns, const RowSpan* spans, uint8_t* band);
    // Colours every pixel from the band and glow planes, carrying the glow down each column;
    // clears the band plane and leaves the glow of every row but the last faded (persistent) or
    // cleared; the last row keeps this frame's levels. Asks the item's persistence after row 0
    // and returns its answer.
    static bool colourPersistence(int32_t width, int32_t height, uint8_t* band, uint8_t* glow, uint32_t* pixels,
                                  MpxItem& item, const ImageSurface& tables);
    // Retires the glow plane's last row, which no row below has used: faded through the decay
    // table (persistent) or cleared. Nothing for a canvas without columns or rows.
    static void retireLastRow(int32_t width, int32_t height, uint8_t* glow, bool persistent);
    // Lifts the eight grid rows (k / 9 of the height, k = 1 .. 8) to at least 64 per channel.
    static void drawGridLines(int32_t width, int32_t height, uint32_t* pixels);

protected:
    // The item's planes first, then the canvas.
    bool claimBuffers(Size size) override;
    // Has the item write this frame's display values into the context's first float buffer,
    // takes their count into the slot record and runs the pass when there is at least one.
    int32_t render() override;

private:
    // The pass over this frame's display values: clears the planes unless the item keeps its
    // picture, builds the column envelope, paints the band plane, colours the canvas through
    // the glow plane and lifts the grid rows. Only render runs it.
    void renderPass();
    // The display item is the renderer's bound item (kept at the widget renderer level, after
    // the size and before the draw context); the slot record of display slot 0 follows the
    // plot level's canvas fields.
    MpxItem* mpxItem() const;

    PlotSource* samples_;
};
