#pragma once

#include "gui/displays/PlotRenderer.h"

#include <cstdint>
#include <memory>

class SpectrumItem;

// The scrolling spectrogram of the TYPE_SPECTRUM display: time runs to the left (the newest frame
// at the right edge), frequency upward (the top row shows the last values of each frame), each
// cell coloured on a ramp from black through blue, violet and pink to white. For every pixel row
// it keeps the last 64 frames as floats; a render appends the frames new since the last one,
// scrolls the canvas by the width they cover and colours only the new columns (a full repaint
// after a size or gain change). It reads a SpectrumItem; with any other item, or while the item's
// frame counter is negative (no source, as in this edition), the canvas keeps its background.
// GUI thread only.
class SpectrumRenderer : public PlotRenderer {
public:
    SpectrumRenderer(const ColourTheme* theme, SettingsItem* item, PlotBufferPool* pool = nullptr);
    ~SpectrumRenderer() override;

    // A new height clears the history (a new width keeps it), then the canvas follows.
    void resize(Size size) override;

    // The colour of an intensity: e = trunc(1024 x fourth root of v), at most 1023 (0 for a value
    // that is not a number); blue min(e, 255), green min(e / 4, 255), red min(e / 2, 255), opaque.
    static uint32_t rampColour(float v);

    float lastGain() const { return lastGain_; }
    float scrollRemainder() const { return scrollRemainder_; }
    // History value of a row and column (column 63 the newest).
    float historyAt(int32_t row, int32_t column) const;

protected:
    int32_t render() override;

private:
    // The history length L, asked of the first spectrum item that needs it and kept for the life
    // of the process (every spectrum item reports the same length).
    static int32_t historyLength(const SpectrumItem& item);
    // The spectrum item bound to the renderer, or null for any other item.
    SpectrumItem* spectrumItem() const;
    void fillNewColumns(int32_t n, int32_t frame);
    void paintNewColumns(int32_t m);
    void paintNewColumnsScaled(float columns, float q);

    float lastGain_ = -1.0f;
    std::unique_ptr<float[]> history_;
    uint32_t historyCapacity_ = 0;
    float scrollRemainder_ = 0.0f;
};
