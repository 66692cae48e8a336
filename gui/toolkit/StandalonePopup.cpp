#include "gui/toolkit/StandalonePopup.h"

#include "gui/toolkit/PageHost.h"
#include "gui/toolkit/CloseButton.h"
#include "gui/toolkit/ItemTitleBar.h"

ItemTitleBar* StandalonePopup::createTitleBar(SettingsItem* titleItem)
{
    if (titleBar_ != nullptr)
        removeChild(titleBar_);
    ItemTitleBar* row = makeTitleBar(titleItem);
    row->makeCompact();
    if (titleItem == nullptr && !title_.empty())
        row->caption().setText(title_);
    // The title is the popup's first child, above the body.
    const std::vector<Widget*> below = children_;
    for (Widget* w : below)
        removeChild(w);
    BoxContainer::addChild(row);
    for (Widget* w : below)
        BoxContainer::addChild(w);
    return row;
}

bool StandalonePopup::applyHidden(bool notify)
{
    if (!PopupDialog::applyHidden(notify))
        return false;
    if (hiddenApplied())
        closeIfCurrent();
    return true;
}

void StandalonePopup::attachLayer(CloseButton* layer)
{
    if (host_ != nullptr)
        host_->addChild(layer);
    else
        PopupDialog::attachLayer(layer);
}
