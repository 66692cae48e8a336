#include "gui/controls/OptionListView.h"

#include "gui/toolkit/CaptionFont.h"
#include "gui/host/Utf8.h"

#include <algorithm>

namespace {

// Row looks (screen numbering): the plain list and the framed one.
int rowStyle(int16_t mode)
{
    return mode == 0 ? 98 : 102;
}

} // namespace

OptionRow::OptionRow(OptionListView* owner, const std::vector<int32_t>& text)
    : TextLabel(owner->context(), captionFontForStyleCode(owner->mode()), text, LABEL_ELIDED, true, 10, -1), owner_(owner)
{
    setSizePolicy(4, 3);
    attachToRegion(owner->context().region(RegionId::labelCell));
    setStyle(owner->context().style(rowStyle(owner->mode())));
    setHidden(!owner->hasRowValue(this));
}

bool OptionRow::applyHidden(bool notify)
{
    const bool changed = TextLabel::applyHidden(notify);
    if (changed) {
        static_cast<OptionListView::Router*>(owner_)->widthsChanged();
        owner_->recomputeGlyphReserve();
    }
    return changed;
}

void OptionRow::refreshText()
{
    TextLabel::refreshText();
    static_cast<OptionListView::Router*>(owner_)->widthsChanged();
    owner_->recomputeGlyphReserve();
}

OptionListView::OptionListView(const GuiContext& context, bool selectsByValue, int16_t mode)
    : BoxContainer(1), Router(this, selectsByValue, true), context_(context), mode_(mode)
{
    attachToRegion(context.region(RegionId::list));
}

OptionListView::~OptionListView()
{
    Router::clearFocus();
    Widget::removeAllChildren();
    ownedRows_.clear();
}

OptionRow* OptionListView::addRow(const std::string& text, int32_t key)
{
    return addRow(utf8ToCodePoints(text), key);
}

OptionRow* OptionListView::addRow(const std::vector<int32_t>& codePoints, int32_t key)
{
    ownedRows_.push_back(std::make_unique<OptionRow>(this, codePoints));
    OptionRow* row = ownedRows_.back().get();
    rows().push_back(row);
    Widget::addChild(row);
    setValueRow(row, key);
    setValue(row, key);
    return row;
}

OptionRow* OptionListView::rowOfKey(int32_t key)
{
    return valueRows_[key];
}

int32_t OptionListView::placeRows(const std::vector<Choice>& choices)
{
    removeAllChildren();
    valueRows_.reserve(choices.size());
    filter_.reserve(choices.size());
    glyphReserve_ = 0;
    int32_t created = 0;
    for (const auto& [text, key] : choices) {
        if (OptionRow* row = rowOfKey(key)) {
            row->setText(text);
            rows().push_back(row);
            Widget::addChild(row);
            continue;
        }
        addRow(utf8ToCodePoints(text), key);
        ++created;
    }
    recomputeGlyphReserve();
    static_cast<Router*>(this)->labelWidthChanged();
    return created;
}

void OptionListView::recomputeGlyphReserve()
{
    int32_t reserve = 0;
    bool any = false;
    for (const auto& row : ownedRows_) {
        if (row->hidden())
            continue;
        any = true;
        reserve = std::max(reserve, row->reservedGlyphs());
    }
    if (any)
        reserve += static_cast<int32_t>(ellipsisCodePoints.size()) - 1;
    if (reserve == glyphReserve_)
        return;
    glyphReserve_ = reserve;
    static_cast<Router*>(this)->labelWidthChanged();
}

bool OptionListView::applyRowVisibility(OptionRow* row)
{
    // The widget's hide request gives no answer of its own, so the list compares it first.
    const bool hide = !hasRowValue(row);
    const bool changed = row->hideRequested() != hide;
    row->setHidden(hide);
    return changed;
}

bool OptionListView::removeChild(Widget* child)
{
    auto& r = rows();
    auto it = std::find(r.begin(), r.end(), child);
    if (it != r.end())
        r.erase(it);
    return Widget::removeChild(child);
}

void OptionListView::removeAllChildren()
{
    setFocusItem(nullptr, false, false);
    Widget::removeAllChildren();
    hasValue_ = false;
}

void OptionListView::setEnabled(bool enabled)
{
    setRouterEnabled(enabled);
    setState(16, 0, !enabled);
    for (Widget* child : children_)
        child->setState(16, 0, !enabled);
}

int32_t OptionListView::captionColumnWidth() const
{
    const Insets in = regionInsets();
    return maximumSize().width + in.left + in.right;
}
