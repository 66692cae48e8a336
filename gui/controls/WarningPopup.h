#pragma once

#include "gui/controls/CheckBoxControl.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/WarningBinding.h"

class WarningItem;
struct WidgetOptions;
struct WidgetPlacement;

// The "Don't show this warning again" check box of a warning notice, a check box of the make of
// an on/off setting's: the click area with its caption, the icon-only flag (always clear: the box
// always has its caption), the state icons of its glyph record (page 0 unticked, page 1 ticked)
// and the warning binding. It shows the warning's choice on every update (with the on look,
// state bit 8) and a click while enabled flips the choice, which comes back through the item's
// change marks; both read the warning through the binding's warning query. The cursor, enabled,
// dimmed, hover and children rules are the on/off check box's own. The control module makes it
// for the warning notices (registerControls). GUI thread only.
class WarningPopup : public CheckBoxControl {
public:
    static constexpr const char* kCaption = "Don't show this warning again";

    // warning may be null. The placement is the factory's options argument of every control and
    // means nothing to this box. glyphs: the check-mark parameters, the glyphs' style code (the
    // face) and the two glyphs of the state icons (iconCode checked, secondIconCode unchecked);
    // the warning indicator gives style code 11 with 0xF14A and 0xF0C8.
    WarningPopup(const GuiContext& context, WarningItem* warning, const WidgetPlacement& placement,
                 const WidgetOptions& glyphs);
    ~WarningPopup() override;

    // Whether the tick is shown.
    bool ticked() const { return iconSwitch().currentIndex() == 1; }
    const WarningBinding& binding() const { return *warningBinding(); }
    // Shows the warning's current choice.
    void update() override;
    // Flips the warning's choice while the box is enabled; handled whether enabled or not.
    bool onClick(HostWindow* window) override;
};
