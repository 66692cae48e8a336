#pragma once

#include "gui/host/LayoutRegion.h"
#include "gui/toolkit/BoxContainer.h"

#include <memory>
#include <vector>

// Cells in lines that wrap: the cells flow along one axis (left to right in a grid stacked top to
// bottom) until the next one does not fit, the line holds its most cells, or a cell asks for a line
// of its own (flow size policy 5); the lines stack along the other axis. With a most cells per line
// of g above 2, four cells left for a line split two and two. The grid makes its line boxes itself
// (one per cell ever added, never removed before the grid) and moves the cells between them at
// every layout, keeping their order; the most cells per line follows the integer parameter of the
// grid's layout region (the blocks-per-line setting) when the grid joins the region and whenever
// that parameter changes; in between, setLayoutParam holds. Add and remove cells with addChild and
// removeChild (a widget that is no cell is refused); the grid does not own them, and a cell leaves
// the grid before it is destroyed. GUI thread only.
class GridContainer : public BoxContainer {
public:
    // orientation: the stacking axis; uniformLines: the lines share the stacking axis equally.
    GridContainer(int orientation, bool uniformLines);
    ~GridContainer() override;

    const std::vector<Widget*>& cells() const { return cells_; }
    size_t lineCount() const { return lines_.size(); }
    BoxContainer& line(size_t i) { return *lines_[i]; }
    int32_t cellsPerLine() const { return cellsPerLine_; }
    int32_t shownCells() const { return shownCells_; }
    LayoutRegion& lineRegion() { return lineRegion_; }
    // The most cells per line (0 or less: no most).
    void setLayoutParam(int32_t n);

    void addChild(Widget* cell) override;
    bool removeChild(Widget* cell) override;
    void resize(Size proposed, bool defer) override;
    bool setSizePolicy(int32_t x, int32_t y) override;
    void setPacking(int32_t mode) override;
    void regionWidthChanged() override;
    // Joining a region whose parameter is set takes it as the most cells per line.
    void onRegionChanged() override;
    bool spacingChanged() override;
    bool countShownChildren() override;
    void arrangeChildren() override;

private:
    // Moves the cells into their lines for the available length along the flow.
    void wrap(int32_t available);

    // The flow axis: the one across the stacking axis.
    int flow() const { return 1 - axis(); }

    friend struct GridContainerLayout;

    // Built with the flow axis; one per cell ever added; deleted before the line region.
    std::vector<std::unique_ptr<BoxContainer>> lines_;
    std::vector<Widget*> cells_;
    // The region every line joins; its spacing is the grid's own region's.
    LayoutRegion lineRegion_;
    int32_t shownCells_ = 0;
    int32_t cellsPerLine_ = 0;
    int32_t linePolicy_[2] = {4, 4};
    int32_t linePacking_ = 3;
};
