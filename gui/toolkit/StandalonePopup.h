#pragma once

#include "gui/toolkit/PopupDialog.h"

// A popup that stands on its own over the screen, made by a host for a dialog (the preset
// dialog, the file dialog, the About popup): its title bar is its first child, above the body,
// in the narrow form (with the text it was made with when it has no item); the popups opened
// from inside it lie over the same area as itself (its layer goes into its host); and it closes
// itself when its last shown row goes away. PageHost::newPopup makes one and gives it the popup
// looks (PopupDialog::applyStyle). GUI thread only.
class StandalonePopup : public PopupDialog {
public:
    StandalonePopup(const GuiContext& context, const std::string& title, PageHost* host)
        : PopupDialog(context, title, host)
    {
    }
    // The item form: titled by the item and bound to it.
    StandalonePopup(const GuiContext& context, SettingsItem* item, PageHost* host) : PopupDialog(context, item, host) {}

    ItemTitleBar* createTitleBar(SettingsItem* titleItem) override;
    bool applyHidden(bool notify) override;

protected:
    void attachLayer(CloseButton* layer) override;
};
