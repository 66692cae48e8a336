#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/TextLabel.h"
#include "gui/toolkit/WarningBinding.h"

class Screen;
class SettingsItem;

// A one-line warning (TYPE_WARNINGMINI) at the top of the main column: the item's message text,
// shown while the item is shown. The new-version notice is clickable (it opens the home page)
// and has a close icon that switches the notice off for good.
class MiniWarning : public BoxContainer {
public:
    MiniWarning(const GuiContext& context, SettingsItem* item);
    ~MiniWarning() override;

    // Every frame: the label shows the item's message text.
    void update() override;
    // The inactive look follows the item's enabled state.
    void childrenChanged() override;
    bool onClick(HostWindow* window);
    bool onCloseClick(HostWindow* window);
    bool onHover(HostWindow* window) { return applyCursor(window); }
    bool onIconHover(HostWindow* window) { return closeIcon_.applyCursor(window); }
    TextLabel& label() { return label_; }
    bool hasCloseIcon() const { return closeIcon_.parent() == this; }

private:
    // The bound item, as the binding holds it (the kind test of the binding aside).
    SettingsItem* item() const { return binding_.boundItem(); }

    Screen* screen_;
    TextLabel label_;
    MemberDelegate<MiniWarning> click_;
    MemberDelegate<MiniWarning> hover_;
    IconWidget closeIcon_;
    MemberDelegate<MiniWarning> iconHover_;
    MemberDelegate<MiniWarning> iconClick_;
    WarningBinding binding_;
};
