#include "gui/toolkit/ListRow.h"

#include "gui/toolkit/ListWidget.h"

namespace {

// Whether a widget would show were no list collapsed: not hidden by its own state, and a box
// only while one of its children would.
bool wouldShow(const Widget* w)
{
    if (w->hiddenApplied() || w->floating())
        return false;
    if (dynamic_cast<const BoxContainer*>(w) == nullptr || w->children().empty())
        return true;
    for (const Widget* child : w->children())
        if (wouldShow(child))
            return true;
    return false;
}

} // namespace

ListRow::ListRow(ListWidget* list, const GuiContext& context, int orientation, bool selectable, bool noItemCaption)
    : BoxContainer(orientation), list_(list), selectable_(selectable), noItemCaption_(noItemCaption),
      // The caption of a row keeps the bold, elided look that takes no room while empty, not the
      // panel-text look of the screen's texts: in that look (a plain single line in its text
      // region, holding its place while empty) the window's rows lose their meters' captions and
      // their buttons drop out of the list's column.
      caption_(context, 3, LABEL_ELIDED, true, 0)
{
    applyHidden(false);
    caption_.setStyle(context.style(GuiContext::kPanelTextStyle));
    caption_.setSizePolicy(4, 3);
    if (list_ != nullptr && list_->rowCaptions()) {
        caption_.setFloating(true);
        BoxContainer::addChild(&caption_);
    }
}

ListRow::~ListRow() = default;

bool ListRow::isHideRequested()
{
    if (hideRequested_)
        return true;
    for (const Widget* child : children_)
        if (child != &caption_ && wouldShow(child))
            return false;
    return true;
}

bool ListRow::applyHidden(bool notify)
{
    const bool changed = Widget::applyHidden(notify);
    if (list_ != nullptr)
        list_->reviewSelectables();
    return changed;
}

void ListRow::addToRow(Widget* child, bool selectable, float column, SettingsItem* item)
{
    if (child == nullptr)
        return;
    // The caption part names the row only through a column header of its own: the controls here
    // show their own captions, and one taken from the first of them would repeat its caption
    // above every menu's column.
    (void)item;
    if (list_ != nullptr && list_->rowCaptions() && child->sizePolicyX() == 3) {
        caption_.setSizePolicy(3, 3);
        setSizePolicy(0, 0);
    }
    BoxContainer::addChild(child);
    if (list_ != nullptr)
        list_->adoptRowControl(child, selectable || selectable_, column);
}

Widget* ListRow::addItem(Widget* widget, bool advanced, float weight, SettingsItem* item)
{
    addToRow(widget, advanced, weight, item);
    return widget;
}

void ListRow::applyRowPolicy()
{
    caption_.setSizePolicy(3, 3);
    setSizePolicy(0, 0);
}

PopupDialog* ListRow::ownerPopup() const
{
    return list_ != nullptr ? list_->popup() : nullptr;
}

Widget* ListRow::popupLayer() const
{
    return list_ != nullptr ? list_->host() : nullptr;
}
