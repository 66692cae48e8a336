#pragma once

#include "gui/displays/DisplayWidget.h"
#include "gui/displays/RfRenderer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/TypedItemBinding.h"

class RfItem;

// The RF spectrum-mask display (TYPE_RF): a display widget in the wide meter region that holds
// its renderer; a right press runs the item's click hook (which does nothing in this edition)
// and is taken. The renderer and the binding are held inside the widget: the base keeps the
// renderer's address, the members are built after it and go in the reverse order, the binding
// first and the renderer before the base that draws it.
class RfDisplay : public DisplayWidget {
public:
    RfDisplay(const GuiContext& context, SettingsItem* item);
    ~RfDisplay() override;

    RfRenderer& plot() { return renderer_; }

    bool onRightPress(HostWindow* window);

private:
    MemberDelegate<RfDisplay> rightPressHandler_;
    RfRenderer renderer_;
    TypedItemBinding<RfItem> binding_;
};
