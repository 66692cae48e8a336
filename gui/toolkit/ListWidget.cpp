#include "gui/toolkit/ListWidget.h"

#include <algorithm>

#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/PopupDialog.h"
#include "gui/toolkit/Screen.h"
#include "params/SettingsItem.h"
#include "params/ShortLabel.h"

namespace {

// State bits of the looks: 2 dimmed (the item is disabled), 8 highlighted.
constexpr uint32_t kDimmedState = 2;
constexpr uint32_t kHighlightState = 8;

// The expanders' faces and icon looks (screen numbering).
constexpr int32_t kExpanderFace = 16;
constexpr int32_t kMenuExpanderFace = 13;
constexpr int kExpandedIconStyle = 57;
constexpr int kCollapsedIconStyle = 59;
constexpr int kMenuExpandedIconStyle = 60;
constexpr int kMenuCollapsedIconStyle = 30;

} // namespace

ListWidget::ListWidget(PopupDialog* popup, SettingsItem* item, Widget* host, const std::string& url, bool rowCaptions,
                       int32_t mode, MeterBarLayout* columnGroup)
    : BoxContainer(1), mode_(mode), rowCaptions_(rowCaptions), columnGroup_(columnGroup), popup_(popup), host_(host),
      url_(url), rowOrientation_(mode == 1 ? 0 : 1), expanderClick_(this, &ListWidget::onExpanderClick),
      headerHover_(this, &ListWidget::onHeaderHover), linkClick_(this, &ListWidget::onLinkClick),
      linkHover_(this, &ListWidget::onLinkHover), headerBox_(0), rowsBox_(0), binding_(item, this)
{
    const GuiContext& context = popup->creationContext();
    const std::string label = shortLabel(item);
    applyHidden(false);
    // Kept beyond the construction steps: the refusal hint's window test of issue 69
    // (RefusalHintWindow, the hint beside its control) relies on it. A list keeps the width of
    // its contents in the lines of its section. Left stretchable (the box's own 4/4), it is spread
    // over the whole line and its controls with it: a check box or slider then takes the line's
    // width, so the hint that answers it has no room beside it, a button takes the line's width,
    // not its caption's, and a field's value menu no longer opens at the pointer.
    setSizePolicy(0, 4);
    // The rows lie side by side (each a column of cells), or below one another in a compact menu.
    rowsBox_.attachToRegion(context.region(mode_ == 1 ? RegionId::tight : RegionId::panelBox));
    rowsBox_.setPacking(0);
    if (mode_ == 0 || mode_ == 3) {
        caption_ = std::make_unique<TextLabel>(context, 4, label, LABEL_ELIDED, true, 2, -1);
        caption_->attachToRegion(context.region(rowCaptions_ ? RegionId::gapSides : RegionId::indentedRow));
        caption_->setSizePolicy(0, 3);
        caption_->setStyle(context.style(kCaptionStyle));
        headerBox_.attachToRegion(context.region(RegionId::headerLine));
    } else if (mode_ == 1) {
        caption_ = std::make_unique<TextLabel>(context, 3, label, LABEL_ELIDED_COMPACT, true, 0, -1);
        caption_->attachToRegion(context.region(RegionId::labelCell));
        caption_->setSizePolicy(3, 3);
        caption_->setStyle(context.style(kMenuCaptionStyle));
        headerBox_.attachToRegion(context.region(RegionId::iconLine));
        headerBox_.setStyle(context.style(kMenuHeaderStyle));
        headerBox_.setPacking(1);
    } else {
        attachToRegion(context.region(RegionId::underHeader));
    }
    if (caption_)
        headerBox_.addChild(caption_.get());
    addChild(&headerBox_);
    addChild(&rowsBox_);
    if (!url_.empty()) {
        setStyle(context.style(kLinkListStyle));
        subscribeMessage(EVENT_LEFT_PRESS, &linkClick_);
        subscribeMessage(EVENT_POINTER_MOVE, &linkHover_);
        setCursor(CURSOR_HAND);
    } else {
        setStyle(context.style(kPopupContentStyle));
    }
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, &headerBox_);
    if (mode_ != 3)
        binding_.refresh();
}

ListWidget::~ListWidget()
{
    if (namedIn_ != nullptr)
        namedIn_->forgetNamedWidget(&headerBox_);
    // The rows first, then the expander, the caption and the spacer; the binding, the row lists,
    // the boxes and the delegates follow as members.
    rows_.clear();
    expander_.reset();
    caption_.reset();
    spacer_.reset();
}

ListRow* ListWidget::addRow(bool selectable, bool noItemCaption)
{
    const GuiContext& context = popup_->creationContext();
    rows_.push_back(std::make_unique<ListRow>(this, context, rowOrientation_, selectable, noItemCaption));
    ListRow* row = rows_.back().get();
    if (mode_ == 1) {
        row->attachToRegion(context.region(RegionId::list));
        row->setPacking(0);
    } else {
        row->attachToRegion(context.region(RegionId::gapSpaced));
        row->setSizePolicy(4, 0);
    }
    if (selectable)
        addSelectable(row);
    rowsBox_.addChild(row);
    applyRowsBoxPolicy();
    return row;
}

void ListWidget::addSelectable(Widget* widget)
{
    if (widget == nullptr)
        return;
    selectables_.push_back(widget);
    if (!expanded_)
        widget->forceHide();
    if (!expander_)
        makeExpander();
    reviewSelectables();
}

void ListWidget::makeExpander()
{
    const GuiContext& context = popup_->creationContext();
    if (mode_ == 1) {
        // Collapsed, the menu is its highlighted header with the ellipsis; expanded, its caption
        // with a chevron back.
        expander_ = std::make_unique<IconSwitch>(*context.regions, kMenuExpanderFace, kMenuExpandedGlyph,
                                                 kMenuExpanderFace, kMenuCollapsedGlyph);
        expander_->attachToRegion(context.region(RegionId::labelCell));
        expander_->iconA().setStyle(context.style(kMenuExpandedIconStyle));
        expander_->iconB().setStyle(context.style(kMenuCollapsedIconStyle));
        headerBox_.setState(kHighlightState, 0, true);
        if (caption_)
            caption_->forceHide();
    } else {
        // The chevrons keep a square cell (as wide as they are tall), so the right and
        // the down chevron take the same room and the caption does not shift when the list
        // folds or unfolds. The compact menu's ellipsis and chevron stay at their glyphs' widths.
        expander_ = std::make_unique<IconSwitch>(*context.regions, kExpanderFace, kExpandedGlyph, kExpanderFace,
                                                 kCollapsedGlyph, true);
        expander_->attachToRegion(context.region(RegionId::list));
        expander_->iconA().setStyle(context.style(kExpandedIconStyle));
        expander_->iconB().setStyle(context.style(kCollapsedIconStyle));
        expander_->iconA().setSizePolicy(1, 3);
        expander_->iconB().setSizePolicy(1, 3);
        headerBox_.setStyle(context.style(kHeaderStyle));
        spacer_ = std::make_unique<Widget>();
    }
    expander_->setForcedShown(anySelectableVisible_);
    expander_->setCurrentIndex(expanded_ ? 1 : 0);
    headerBox_.addChild(expander_.get());
    if (spacer_)
        addChild(spacer_.get());
    headerBox_.subscribeMessage(EVENT_LEFT_PRESS, &expanderClick_);
    headerBox_.subscribeMessage(EVENT_POINTER_MOVE, &headerHover_);
    headerBox_.setCursor(CURSOR_HAND);
    // The header that folds the list stands in the widget map, so a test can press it.
    if (context.screen != nullptr && item() != nullptr) {
        namedIn_ = context.screen;
        namedIn_->nameWidget(&headerBox_, "list-header:" + std::to_string(item()->id()));
    }
    childrenChanged();
}

void ListWidget::reviewSelectables()
{
    bool any = false;
    for (const Widget* w : selectables_)
        if (!w->hiddenApplied() && !w->floating()) {
            any = true;
            break;
        }
    if (any == anySelectableVisible_)
        return;
    anySelectableVisible_ = any;
    if (expander_) {
        expander_->setForcedShown(any);
        setExpanded(false);
    }
    updateHidden(true);
}

void ListWidget::setExpanded(bool expanded)
{
    if (!expander_ || expanded == expanded_)
        return;
    expanded_ = expanded;
    expander_->setCurrentIndex(expanded_ ? 1 : 0);
    for (Widget* w : selectables_)
        w->setForcedShown(expanded_);
    applyFoldLook();
    reveal();
}

void ListWidget::applyFoldLook()
{
    if (spacer_) {
        if (expanded_ && !spacer_->hidden())
            spacer_->forceHide();
        else if (rowsBox_.hidden())
            spacer_->unforceHide();
    } else if (caption_ && expander_) {
        if (expanded_ && caption_->hidden()) {
            caption_->unforceHide();
            headerBox_.setState(kHighlightState, 0, false);
            expander_->setState(kHighlightState, 0, false);
        } else if (rowsBox_.hidden()) {
            caption_->forceHide();
            headerBox_.setState(kHighlightState, 0, true);
            expander_->setState(kHighlightState, 0, true);
        }
    }
}

void ListWidget::applyRowsBoxPolicy()
{
    bool stretches = false;
    for (const auto& row : rows_)
        if (!row->hidden() && !row->floating() && row->sizePolicyX() != 0)
            stretches = true;
    rowsBox_.setSizePolicy(stretches ? 4 : 3, 4);
}

void ListWidget::reportToColumnGroup(Widget* child, float column)
{
    if (columnGroup_ == nullptr || child == nullptr)
        return;
    const Insets in = regionInsets();
    // The weight goes as it is: weight 0 keeps the control's width, and a negative one gets no
    // width but counts in the total weight. The group divides only by a total above 0.
    columnGroup_->addItem(this, child, column, size().width - in.left - in.right);
}

bool ListWidget::participates() const
{
    return !hidden() && (expanded_ || !anySelectableVisible_);
}

int32_t ListWidget::extent() const
{
    // A list bound to no meter bar layout answers -1, as the list's own description gives; no
    // layout ever asks such a list (a layout asks only the lanes it was given, the lists made
    // bound to it), so the distribution never meets that answer.
    if (columnGroup_ == nullptr)
        return -1;
    return region_ != nullptr ? region_->size().width : 0;
}

bool ListWidget::isHideRequested()
{
    if (hideRequested_)
        return true;
    for (const auto& row : rows_)
        if (!row->hiddenApplied() && !row->floating())
            return false;
    return true;
}

bool ListWidget::isInvisible()
{
    if (forcedHidden_ || hiddenApplied_)
        return true;
    return !anySelectableVisible_ && rowsBox_.hidden();
}

void ListWidget::childrenChanged()
{
    const bool dimmed = dimmedByItem();
    setState(kDimmedState, 0, dimmed);
    if (caption_)
        caption_->setState(kDimmedState, 0, dimmed);
    if (expander_) {
        expander_->setState(kDimmedState, 0, dimmed);
        // A dimmed header takes no click: no hand invites one.
        headerBox_.setCursor(dimmed ? CURSOR_ARROW : CURSOR_HAND);
    }
}

void ListWidget::resolveChildColours()
{
    applyRowsBoxPolicy();
    if (expander_)
        applyFoldLook();
    BoxContainer::resolveChildColours();
}

void ListWidget::finishRows()
{
    for (const auto& row : rows_)
        row->setSizePolicy(4, 4);
    popup_->setFillMode(1);
}

bool ListWidget::dimmedByItem() const
{
    return item() != nullptr && !item()->effectiveEnabled();
}

bool ListWidget::onExpanderClick(HostWindow* window)
{
    if (!headerBox_.tryCapturePointer(window))
        return false;
    // Issue 93. Mend of a dimmed header that still opened: its settings cannot act while their
    // item is disabled, so the header swallows the press as every dimmed control does.
    if (dimmedByItem())
        return true;
    setExpanded(!expanded_);
    return true;
}

bool ListWidget::onHeaderHover(HostWindow* window)
{
    return anySelectableVisible_ && !dimmedByItem() && headerBox_.applyCursor(window);
}

bool ListWidget::onLinkClick(HostWindow* window)
{
    if (url_.empty() || !tryCapturePointer(window))
        return false;
    if (Screen* screen = popup_->creationContext().screen)
        screen->pageRegistry().openUrl(url_);
    return true;
}

bool ListWidget::onLinkHover(HostWindow* window)
{
    // The hand only while the page the list leads to can be shown; the arrow otherwise.
    Screen* screen = popup_->creationContext().screen;
    if (screen == nullptr || !screen->pageRegistry().isUrlEnabled(url_))
        return false;
    return applyCursor(window);
}
