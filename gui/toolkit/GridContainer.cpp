#include "gui/toolkit/GridContainer.h"

#include <algorithm>

namespace {

int32_t along(Size s, int axis)
{
    return axis == 0 ? s.width : s.height;
}

void setAlong(Size& s, int axis, int32_t v)
{
    (axis == 0 ? s.width : s.height) = v;
}

} // namespace

GridContainer::GridContainer(int orientation, bool uniformLines) : BoxContainer(orientation)
{
    linePolicy_[0] = sizePolicyX();
    linePolicy_[1] = sizePolicyY();
    linePacking_ = packing();
    if (uniformLines)
        BoxContainer::setPacking(2);
}

GridContainer::~GridContainer()
{
    for (auto& line : lines_) {
        line->removeAllChildren();
        Widget::removeChild(line.get());
    }
    // The lines leave the line region before it goes.
    lines_.clear();
}

void GridContainer::setLayoutParam(int32_t n)
{
    if (n == cellsPerLine_)
        return;
    cellsPerLine_ = n;
    propagateLayoutChange(this);
}

void GridContainer::addChild(Widget* cell)
{
    if (cell == nullptr)
        return;
    // The last non-empty line is the one of the last cell: the wrap keeps the cells' order
    // across the lines, and a new cell joins the last one (the walk over the lines from the end
    // stays for a last cell that is in none).
    Widget* lastLine = cells_.empty() ? nullptr : cells_.back()->parent();
    cells_.push_back(cell);
    if (lines_.size() < cells_.size()) {
        auto line = std::make_unique<BoxContainer>(flow());
        line->attachToRegion(&lineRegion_);
        line->setSizePolicy(linePolicy_[0], linePolicy_[1]);
        line->setPacking(linePacking_);
        lines_.push_back(std::move(line));
        Widget::addChild(lines_.back().get());
    }
    // The lines' lists grow as cells move in: room for every cell in every line would take the
    // square of the cells (a list of thousands of rows has as many lines), and every added cell
    // would visit every line.
    if (lastLine != nullptr && lastLine->parent() == this) {
        lastLine->addChild(cell);
        return;
    }
    BoxContainer* target = lines_.front().get();
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
        if (!(*it)->children().empty()) {
            target = it->get();
            break;
        }
    target->addChild(cell);
}

bool GridContainer::removeChild(Widget* cell)
{
    // Only cells leave this way; the line boxes stay the grid's until it is destroyed.
    // From the back: emptying a grid of thousands of cells takes them last first.
    const auto it = std::find(cells_.rbegin(), cells_.rend(), cell);
    if (it == cells_.rend())
        return false;
    cells_.erase(std::next(it).base());
    // A cell has one parent: only its line can take it out.
    if (Widget* line = cell->parent(); line != nullptr && line->parent() == this)
        return line->removeChild(cell);
    for (auto& line : lines_)
        if (line->removeChild(cell))
            return true;
    return false;
}

bool GridContainer::setSizePolicy(int32_t x, int32_t y)
{
    const int stack = axis();
    linePolicy_[0] = x;
    linePolicy_[1] = y;
    linePolicy_[stack] = 4;
    for (auto& line : lines_)
        line->setSizePolicy(linePolicy_[0], linePolicy_[1]);
    int32_t own[2] = {sizePolicyX(), sizePolicyY()};
    own[stack] = stack == 0 ? x : y;
    return Widget::setSizePolicy(own[0], own[1]);
}

void GridContainer::setPacking(int32_t mode)
{
    linePacking_ = mode;
    for (auto& line : lines_)
        line->setPacking(mode);
}

void GridContainer::regionWidthChanged()
{
    if (region_ != nullptr && region_->layoutParamSet())
        setLayoutParam(region_->layoutParam());
}

void GridContainer::onRegionChanged()
{
    BoxContainer::onRegionChanged();
    // A region's parameter is set before most grids join it (the blocks-per-line setting is
    // applied when the region set is built), so joining takes it as a change of it would.
    regionWidthChanged();
}

bool GridContainer::spacingChanged()
{
    if (region_ != nullptr)
        lineRegion_.setSpacing(region_->spacing());
    return BoxContainer::spacingChanged();
}

bool GridContainer::countShownChildren()
{
    const bool changed = Widget::countShownChildren();
    int32_t shown = 0;
    for (const Widget* cell : cells_)
        if (!cell->hidden())
            ++shown;
    const bool cellsChanged = shown != shownCells_;
    shownCells_ = shown;
    return changed || cellsChanged;
}

void GridContainer::arrangeChildren()
{
    BoxContainer::arrangeChildren();
    int32_t largestMinimum = 0, largestPreferred = 0, preferredSum = 0;
    for (const Widget* cell : cells_) {
        if (cell->hidden())
            continue;
        largestMinimum = std::max(largestMinimum, along(cell->measuredMinimum(), flow()));
        largestPreferred = std::max(largestPreferred, along(cell->measuredPreferred(), flow()));
        preferredSum += along(cell->measuredPreferred(), flow());
    }
    setAlong(reportedMinimum_, flow(), largestMinimum);
    if (linePacking_ == 2) {
        int32_t n = shownCells_;
        if (cellsPerLine_ >= 1)
            n = std::min(n, cellsPerLine_);
        const int32_t s = along(lineRegion_.spacing(), flow());
        setAlong(reportedPreferred_, flow(), n * largestPreferred + std::max(n - 1, 0) * s);
    } else {
        setAlong(reportedPreferred_, flow(), preferredSum);
    }
}

void GridContainer::resize(Size proposed, bool defer)
{
    if (hidden_)
        return;
    if (layoutLevel_ == 2 || proposed != size_) {
        const Insets in = regionInsets();
        const int32_t inset = flow() == 0 ? in.left + in.right : in.top + in.bottom;
        wrap(along(proposed, flow()) - inset);
    }
    BoxContainer::resize(proposed, defer);
}

void GridContainer::wrap(int32_t available)
{
    if (lines_.empty())
        return;
    const int32_t s = along(lineRegion_.spacing(), flow());
    int32_t remaining = shownCells_;
    size_t i = 0;
    int32_t count = 0, sum = 0, largest = 0;
    const size_t last = lines_.size() - 1;
    bool moved = false;
    // Each move would measure the line it leaves, and the grid, again: with thousands of cells
    // that is the square of their number. The lines are measured once, after the moves.
    holdLayout();
    for (auto& line : lines_)
        line->holdLayout();
    // Per line, the cells this walk left where they were, at its front, and whether it appended
    // one. A cell found just after those, in a line the walk appended nothing to, is in order:
    // every cell after it there is one the walk has still to visit. That answer takes no search
    // through the line and the cells (which, for a line of thousands, is the square of them).
    std::vector<size_t> kept(lines_.size(), 0);
    std::vector<bool> appended(lines_.size(), false);
    auto put = [&](Widget* cell, size_t j) {
        j = std::min(j, last);
        BoxContainer& line = *lines_[j];
        const std::vector<Widget*>& kids = line.children();
        if (!appended[j] && kept[j] < kids.size() && kids[kept[j]] == cell) {
            ++kept[j];
            return;
        }
        if (cell->parent() != &line)
            moved = true;
        Widget::bringToFront(cell, &line, &cells_);
        appended[j] = true;
    };
    for (Widget* cell : cells_) {
        if (cell->hidden()) {
            put(cell, i);
            continue;
        }
        if (cell->sizePolicy(flow()) == 5) {
            if (count == 0) {
                put(cell, i);
                i = std::min(i + 1, last);
            } else {
                put(cell, i + 1);
                i = std::min(i + 2, last);
            }
            count = sum = largest = 0;
            --remaining;
            continue;
        }
        const int32_t p = along(cell->measuredPreferred(), flow());
        sum += p;
        largest = std::max(largest, p);
        bool joins = count == 0 || i == last;
        if (!joins) {
            int32_t most = cellsPerLine_;
            // Four cells left split two and two, never three and one, in a grid with a most per
            // line: a grid with no most fills a line while its cells fit, so four cells that fit
            // make one line. A grid of one or two a line keeps its own most (two would put a
            // second cell into a line of one).
            if (most > 2 && remaining + count == 4)
                most = 2;
            const bool roomForCount = most < 1 || count < most;
            const int32_t need = linePacking_ == 2 ? (count + 1) * largest : sum;
            joins = roomForCount && need <= available - s * count;
        }
        if (joins) {
            put(cell, i);
            ++count;
        } else {
            put(cell, i + 1);
            i = std::min(i + 1, last);
            sum = largest = p;
            count = 1;
        }
        --remaining;
    }
    if (moved)
        for (auto& line : lines_)
            remeasureAndPropagate(line.get());
    for (auto& line : lines_) {
        const bool wasHidden = line->hidden();
        line->releaseLayout();
        // A line that shows takes its place at once and asks the grid for its cover, which
        // visits every line while the grid counts fewer than two shown: the count is taken
        // again then, not once for each of thousands of lines.
        if (wasHidden && !line->hidden() && shownChildCount() < 2)
            countShownChildren();
    }
    releaseLayout();
    if (moved)
        layoutLevel_ = 2;
}
