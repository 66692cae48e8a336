#pragma once

#include "gui/displays/PlotRenderer.h"

class Bs412HistoryItem;

// The graph of the BS.412 limiter (TYPE_BS412): the item's history, newest entry at the right
// edge, either as a level plot on a dB scale (threshold adjustment, de-esser and de-basser bands,
// compressor drop band, slow volume and the output level as traces, over a dB grid) or as a bar
// plot of the maximum deviation over eight divisions. Colours and grid tone follow the brightness
// of the plot background. Every render redraws the whole canvas; an item without a history (this
// edition's) leaves the background. GUI thread only.
class Bs412HistoryRenderer : public PlotRenderer {
public:
    Bs412HistoryRenderer(const ColourTheme* theme, SettingsItem* item, PlotBufferPool* pool = nullptr);

    // Pixels per dB of the level plot for a height and range: trunc(H / scale + 0.5), at least 1.
    static int32_t pixelsPerDb(int32_t height, float scale);
    // The row of a positive value in the level plot: u - nearest(20 log10 v x o), held to the
    // canvas, u = o / 2.
    static int32_t levelRow(float value, int32_t pixelsPerDb, int32_t height);

protected:
    int32_t render() override;

private:
    void drawLevelHistory(const Bs412HistoryItem& item);
    void drawBarHistory(const Bs412HistoryItem& item);
    // Raises (dark) or lowers (bright) each channel of a row's pixels, columns 0 .. W - 2.
    void gridRow(int32_t y, uint32_t level, bool bright);
    void fillColumn(int32_t x, int32_t top, int32_t bottom, uint32_t colour);
    int32_t entryColumn(int32_t i, int32_t n) const;
};
