#pragma once

#include "gui/toolkit/BoxContainer.h"

#include <cstdint>
#include <memory>
#include <vector>

// The preset browser's grid of rows: lines stacked top to bottom, each holding up to a number of
// cells side by side in equal widths (a short last line keeps the widths with empty places).
// The owner hands it the cells in the order they are to stand; the shown ones fill the lines,
// the hidden ones (which take no room) stand after them. The grid makes its lines as it needs
// them and keeps them; the cells stay their owner's. GUI thread only.
class PresetRowGrid : public BoxContainer {
public:
    PresetRowGrid();
    ~PresetRowGrid() override;

    // The most cells of a line (at least 1); the cells are placed again.
    void setCellsPerLine(int32_t n);
    int32_t cellsPerLine() const { return perLine_; }
    // Places the cells in this order.
    void arrange(const std::vector<Widget*>& cells);
    // The cells as last placed.
    const std::vector<Widget*>& cells() const { return cells_; }
    size_t lineCount() const { return lines_.size(); }

private:
    void place();

    int32_t perLine_ = 1;
    std::vector<Widget*> cells_;
    std::vector<std::unique_ptr<BoxContainer>> lines_;
    std::vector<std::unique_ptr<Widget>> fillers_;
};
