#pragma once

#include "gui/toolkit/ClickArea.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/IconSwitch.h"
#include "gui/toolkit/WarningItemBinding.h"

class WarningItem;
struct WidgetOptions;

// The "Don't show this warning again" check box of a warning notice, a check box of the make of
// an on/off setting's: the click area with its caption, the icon-only flag (always clear: the box
// always has its caption), the state icons of its glyph record (page 0 unticked, page 1 ticked)
// and the warning binding. It shows the warning's choice on every update (with the on look,
// state bit 8) and a click while enabled flips the choice, which comes back through the item's
// change marks; both read the warning through the binding's warning query. Disabled it shows the
// disabled look and the arrow, dimmed (the warning not enabled) the dimmed look.
//
// It shares the on/off check box's operations (cursor, enabled, dimmed, hover and children
// rules) by doing them the same way here rather than by deriving from CheckBoxControl: that
// control belongs to the setting controls, which build on the toolkit, while the warning
// indicator that places this box is part of the toolkit, which may not reach up to them. The
// press and the enabled test are the click area's. GUI thread only.
class WarningCheckBox : public ClickArea {
public:
    static constexpr const char* kCaption = "Don't show this warning again";

    // warning may be null. glyphs: the face and the two glyphs of the state icons (iconCode
    // ticked, secondIconCode unticked); the warning indicator gives face 11 with 0xF14A and 0xF0C8.
    WarningCheckBox(const GuiContext& context, WarningItem* warning, const WidgetOptions& glyphs);
    ~WarningCheckBox() override;

    // Whether the tick is shown.
    bool ticked() const { return marks_.currentIndex() == 1; }
    IconSwitch& marks() { return marks_; }
    bool iconOnly() const { return iconOnly_; }
    const WarningItemBinding& binding() const { return binding_; }
    // Shows the warning's current choice.
    void update() override;
    // Flips the warning's choice while the box is enabled; handled whether enabled or not.
    bool onClick(HostWindow* window) override;

    // The shared check-box operations.
    bool applyCursor(HostWindow* window) override;
    void setEnabled(bool enabled) override;
    void childrenChanged() override;
    void updateHoverState() override;
    void setDimmed(bool controlDimmed, bool captionDimmed) override;

private:
    bool iconOnly_ = false;
    IconSwitch marks_;
    WarningItemBinding binding_;
};
