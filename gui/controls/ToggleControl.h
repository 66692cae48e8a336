#pragma once

#include "gui/controls/BoolItemBinding.h"
#include "gui/toolkit/ClickArea.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/SwitchPanel.h"
#include "gui/toolkit/TextLabel.h"

class SettingsItem;
struct WidgetPlacement;

// The status indicator of an on/off setting: a green check or red cross (pages 0 and 1 while the
// item is not enabled, 2 and 3 while it is), or a green or red pill behind the caption. A left
// press inside takes the pointer capture, but the click never changes the item.
class ToggleControl : public ClickArea {
public:
    ToggleControl(const GuiContext& context, SettingsItem* item, const WidgetPlacement& placement);
    ~ToggleControl() override;

    SwitchPanel& iconSwitch() { return iconSwitch_; }
    bool shownValue() const;

    void update() override;
    void childrenChanged() override;
    // Stores the flag and nothing else: an indicator takes no input.
    void setEnabled(bool enabled) override { enabled_ = enabled; }

    // A left press inside takes the pointer capture, as every on/off control's does (the click
    // area's press); the click that follows changes nothing and answers false.
    bool onClick(HostWindow* window) override;

private:
    bool iconOnly_;
    SwitchPanel iconSwitch_;
    IconWidget offDisabled_;
    IconWidget onDisabled_;
    IconWidget offEnabled_;
    IconWidget onEnabled_;
    BoolItemBinding binding_;
};
