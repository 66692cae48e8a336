#pragma once

#include "gui/toolkit/StandalonePopup.h"

// The popup that a popup menu button opens (a toggle page, the presets popup, a question
// behind a button): a standalone popup whose openers (PopupDialog::addButton) re-evaluate
// their hidden state whenever the popup's changes, so a button is hidden while its popup has
// nothing to show. PageHost::newMenuPopup and newMenuPopupForItem make one. GUI thread only.
class MenuPopup : public StandalonePopup {
public:
    MenuPopup(const GuiContext& context, const std::string& title, PageHost* host)
        : StandalonePopup(context, title, host)
    {
    }
    // The item form: titled by the item and bound to it.
    MenuPopup(const GuiContext& context, SettingsItem* item, PageHost* host) : StandalonePopup(context, item, host) {}

    bool applyHidden(bool notify) override;
    // An opener that goes away (the popup does not own its openers).
    void removeOpener(Widget* opener);

private:
    friend class PopupDialog; // addButton lists the openers.
    // The popup menu buttons that open the popup.
    std::vector<Widget*> openers_;
};
