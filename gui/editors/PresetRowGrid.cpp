#include "gui/editors/PresetRowGrid.h"

#include <algorithm>

namespace {

// An empty place at the end of a short line: takes a cell's share and draws nothing.
class EmptyPlace : public Widget {
public:
    EmptyPlace() { setPointerTransparent(true); }
};

} // namespace

PresetRowGrid::PresetRowGrid() : BoxContainer(1)
{
    setPacking(1);
}

PresetRowGrid::~PresetRowGrid()
{
    for (auto& line : lines_)
        line->removeAllChildren();
    removeAllChildren();
}

void PresetRowGrid::setCellsPerLine(int32_t n)
{
    n = std::max<int32_t>(n, 1);
    if (n == perLine_)
        return;
    perLine_ = n;
    place();
}

void PresetRowGrid::arrange(const std::vector<Widget*>& cells)
{
    cells_ = cells;
    place();
}

void PresetRowGrid::place()
{
    // Every cell moved would measure all lines again: the grid is measured once, at the end.
    holdLayout();
    for (auto& line : lines_)
        line->removeAllChildren();
    std::vector<Widget*> shown;
    std::vector<Widget*> hidden;
    for (Widget* cell : cells_)
        (cell->hideRequested() || cell->forcedHidden() ? hidden : shown).push_back(cell);
    const size_t per = static_cast<size_t>(perLine_);
    const size_t needed = std::max<size_t>((shown.size() + per - 1) / per, 1);
    while (lines_.size() < needed) {
        auto line = std::make_unique<BoxContainer>(0);
        line->setPacking(2);
        line->setSizePolicy(4, 0);
        BoxContainer::addChild(line.get());
        lines_.push_back(std::move(line));
    }
    size_t filler = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        lines_[i / per]->addChild(shown[i]);
    // A short last line keeps the cell widths of the full ones.
    if (per > 1 && !shown.empty() && shown.size() % per != 0) {
        BoxContainer* last = lines_[(shown.size() - 1) / per].get();
        for (size_t k = shown.size() % per; k < per; ++k) {
            if (filler == fillers_.size())
                fillers_.push_back(std::make_unique<EmptyPlace>());
            last->addChild(fillers_[filler++].get());
        }
    }
    for (Widget* cell : hidden)
        lines_[needed - 1]->addChild(cell);
    releaseLayout();
}
