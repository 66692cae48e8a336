// The grid's wrap: cells in lines by the most cells per line and the room along the flow, four
// cells split two and two, a cell with a line of its own, hidden cells, and the preferred width
// of uniform lines.

#include "gui/toolkit/GridContainer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reads the grid's record: where each member stands and its start value.
struct GridContainerLayout {
    static std::vector<uintptr_t> places(const GridContainer& g)
    {
        auto at = [](const auto& member) { return reinterpret_cast<uintptr_t>(&member); };
        return {at(g.lines_),        at(g.cells_),       at(g.lineRegion_), at(g.shownCells_),
                at(g.cellsPerLine_), at(g.linePolicy_), at(g.linePacking_)};
    }
    static std::vector<int32_t> lineSetup(const GridContainer& g)
    {
        return {g.linePolicy_[0], g.linePolicy_[1], g.linePacking_};
    }
};

namespace {

class Cell : public Widget {
public:
    explicit Cell(int32_t width) : width_(width) {}
    Size minimumSize() const override { return Size {width_ / 2, 10}; }
    Size maximumSize() const override { return Size {width_, 10}; }

private:
    int32_t width_;
};

struct Grid {
    GridContainer grid {1, false};
    BoxContainer root {1};
    std::vector<std::unique_ptr<Cell>> cells;

    Grid(const std::vector<int32_t>& widths, int32_t perLine)
    {
        grid.setLayoutParam(perLine);
        for (int32_t w : widths) {
            cells.push_back(std::make_unique<Cell>(w));
            grid.addChild(cells.back().get());
        }
        root.addChild(&grid);
        root.setForcedShown(true);
    }
    ~Grid()
    {
        root.removeChild(&grid);
        for (auto& c : cells)
            grid.removeChild(c.get());
    }
    // The number of cells in each non-empty line after a layout at the width.
    std::string linesAt(int32_t width)
    {
        root.resize(Size {width, 200}, false);
        std::string out;
        for (size_t i = 0; i < grid.lineCount(); ++i) {
            const size_t n = grid.line(i).children().size();
            if (n != 0)
                out += (out.empty() ? "" : " ") + std::to_string(n);
        }
        return out;
    }
};

} // namespace

TEST(GridContainer, CellsWrapIntoLinesByTheMostPerLineAndTheRoom)
{
    const struct {
        const char* what;
        std::vector<int32_t> widths;
        int32_t perLine;
        int32_t width;
        const char* lines;
    } cases[] = {
        {"four cells, three per line: two and two", {20, 20, 20, 20}, 3, 1000, "2 2"},
        {"seven cells, three per line", {20, 20, 20, 20, 20, 20, 20}, 3, 1000, "3 2 2"},
        {"no most: as many as fit", {40, 40, 40, 40, 40}, 0, 100, "2 2 1"},
        {"a first cell wider than the line still goes in", {150, 40, 40}, 0, 100, "1 2"},
        {"one per line", {10, 10, 10}, 1, 1000, "1 1 1"},
        {"one per line also with four cells left", {10, 10, 10, 10, 10, 10}, 1, 1000, "1 1 1 1 1 1"},
        {"two per line, four cells left", {10, 10, 10, 10, 10}, 2, 1000, "2 2 1"},
        {"everything fits", {10, 10, 10}, 0, 1000, "3"},
        {"no most, four cells that fit one line: one line", {10, 10, 10, 10}, 0, 1000, "4"},
        {"no most, six cells: four left after two", {10, 10, 10, 10, 10, 10}, 0, 1000, "6"},
    };
    for (const auto& c : cases) {
        Grid g(c.widths, c.perLine);
        EXPECT_EQ(g.linesAt(c.width), c.lines) << c.what;
        EXPECT_EQ(g.grid.cells().size(), c.widths.size());
    }
}

TEST(GridContainer, CellWithALineOfItsOwnAndHiddenCells)
{
    Grid g({20, 20, 20, 20}, 0);
    g.cells[2]->setSizePolicy(5, 4);
    EXPECT_EQ(g.linesAt(1000), "2 1 1");
    EXPECT_EQ(g.cells[2]->parent(), &g.grid.line(1));
    EXPECT_EQ(g.cells[3]->parent(), &g.grid.line(2));

    Grid h({20, 20, 20}, 1);
    h.cells[1]->forceHide();
    EXPECT_EQ(h.linesAt(1000), "2 1") << "the hidden cell stays with the line before it";
    EXPECT_EQ(h.grid.shownCells(), 2);
}

TEST(GridContainer, UniformLinesAskForTheWidestCellTimesTheCellsPerLine)
{
    LayoutRegion region;
    region.setSpacing(Size {5, 5});
    Grid g({50, 30, 40, 50, 20, 10}, 4);
    g.grid.attachToRegion(&region);
    g.grid.setPacking(2);
    g.grid.measure();
    g.grid.arrangeChildren();
    EXPECT_EQ(g.grid.maximumSize().width, 4 * 50 + 3 * 5);
    EXPECT_EQ(g.grid.minimumSize().width, 25) << "the widest cell's minimum";
    g.grid.detachFromRegion();
}

// A list of thousands of cells has as many lines: room for every cell in each of them would
// take the square of the cells. The wrap still puts each into its line, in order.
TEST(GridContainer, LinesKeepNoRoomForEveryCellOfTheGrid)
{
    Grid g(std::vector<int32_t>(2000, 10), 1);
    size_t room = 0;
    for (size_t i = 0; i < g.grid.lineCount(); ++i)
        room += g.grid.line(i).children().capacity();
    EXPECT_LE(room, 4 * g.cells.size());
    g.linesAt(1000);
    for (size_t i = 0; i < g.cells.size(); ++i)
        ASSERT_EQ(g.cells[i]->parent(), &g.grid.line(i)) << i;
}

TEST(GridContainer, RemovingAWidgetThatIsNoCellChangesNothing)
{
    Grid g({20, 20}, 0);
    Cell stranger(10);
    BoxContainer& firstLine = g.grid.line(0);
    const size_t children = g.grid.children().size();
    EXPECT_FALSE(g.grid.removeChild(&firstLine)) << "a line box is the grid's own, not a cell";
    EXPECT_FALSE(g.grid.removeChild(&stranger));
    EXPECT_EQ(g.grid.children().size(), children);
    EXPECT_EQ(firstLine.parent(), &g.grid);
    EXPECT_EQ(g.grid.lineCount(), 2u);
    EXPECT_EQ(g.linesAt(1000), "2");
}

TEST(GridContainer, CellsPerLineFollowTheRegionOnlyWhenItsParameterChanges)
{
    LayoutRegion region;
    region.setLayoutParam(2);
    Grid g({20, 20, 20, 20, 20, 20}, 0);
    g.grid.attachToRegion(&region);
    EXPECT_EQ(g.grid.cellsPerLine(), 2) << "joining takes the region's parameter";
    EXPECT_EQ(g.linesAt(1000), "2 2 2");

    g.grid.setLayoutParam(3);
    EXPECT_EQ(g.linesAt(1000), "3 3") << "measuring again keeps the grid's own setting";
    EXPECT_EQ(g.grid.cellsPerLine(), 3);

    region.setLayoutParam(4);
    EXPECT_EQ(g.grid.cellsPerLine(), 4);
    EXPECT_EQ(g.linesAt(1000), "4 2");
    g.grid.detachFromRegion();
}

TEST(GridContainer, MembersStandInTheirOrderWithTheirStartValues)
{
    for (bool uniformLines : {false, true}) {
        const GridContainer g {1, uniformLines};
        const std::vector<uintptr_t> places = GridContainerLayout::places(g);
        EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
        EXPECT_TRUE(g.cells().empty());
        EXPECT_EQ(g.lineCount(), 0u);
        EXPECT_EQ(g.shownCells(), 0);
        EXPECT_EQ(g.cellsPerLine(), 0);
        EXPECT_EQ(GridContainerLayout::lineSetup(g), (std::vector<int32_t> {4, 4, 3}));
        EXPECT_EQ(g.packing(), uniformLines ? 2 : 3) << "the lines share the stacking axis";
    }
}
