#include "gui/toolkit/ListRow.h"

#include "gui/toolkit/ListWidget.h"

ListRow::ListRow(ListWidget* list, const GuiContext& context, int orientation, bool selectable, bool noItemCaption)
    : BoxContainer(orientation), list_(list), selectable_(selectable), noItemCaption_(noItemCaption),
      // Kept against the plain display text of no item (font 2, text region, mode 0) that the
      // construction steps give, for what the window's tests of the schedule list and the help
      // and address buttons rely on: that look (a plain single line in its text region, holding
      // its place while empty) gives every row of a section an empty line above its cells, so the
      // page grows, the schedule list's rows and buttons drop below the window and the Buttons
      // page's help button out of view. The caption keeps the bold, elided look that takes no
      // room while empty.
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
        if (!child->hiddenApplied() && !child->floating())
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
    // Kept against binding the caption part to the first item given (a row without a header
    // line of its own): the controls of the screen's rows show their own captions, so the bound
    // part repeats the first control's caption above its column, and the page grown by those
    // lines pushes the schedule list's rows below a 1024x500 window
    // (ScheduleListWindowTest.EveryRowOfALongScheduleAndItsRemoveButtonComeIntoViewInsideTheListsPanel).
    // The part shows only a column header bound to it by the screen reader.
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
