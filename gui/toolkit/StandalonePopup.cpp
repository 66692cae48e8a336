#include "gui/toolkit/StandalonePopup.h"

#include "gui/toolkit/PageHost.h"
#include "gui/toolkit/PopupHost.h"
#include "gui/toolkit/ItemTitleBar.h"

ItemTitleBar* StandalonePopup::createTitleRow(SettingsItem* titleItem)
{
    ItemTitleBar* row = PopupDialog::createTitleRow(titleItem);
    row->makeCompact();
    if (titleItem == nullptr && !title_.empty())
        row->caption().setText(title_);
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

void StandalonePopup::attachLayer(PopupHost* layer)
{
    if (host_ != nullptr)
        host_->addChild(layer);
    else
        PopupDialog::attachLayer(layer);
}
