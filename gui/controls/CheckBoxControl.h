#pragma once

#include "gui/controls/BoolItemBinding.h"
#include "gui/toolkit/ClickArea.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/IconSwitch.h"
#include "gui/toolkit/TextLabel.h"
#include "gui/toolkit/WarningBinding.h"

#include <memory>
#include <string>
#include <variant>

class SettingsItem;
class WarningItem;
struct WidgetOptions;
struct WidgetPlacement;

// The check box or power button of an on/off setting: an icon switch (page 0 the off glyph,
// page 1 the on glyph) and, unless it is icon-only, the item's short caption. A compact check
// box whose caption the widget beside it carries (placement.captionPartner) shows its own while
// that widget is hidden. A left press inside the control switches the stored value (not the
// shown one: an item shown inverted still flips its stored value); the new value comes back
// through the binding on the next change pass. A control drawn dimmed (its item is not enabled)
// takes no input, as a disabled one does: no click, no key, no hover look, the arrow cursor. A
// switch-on that the page's rule would undo (the post amplifier's limit while it stands above
// 0 dB) is not made: the screen says why, in the hint beside the control for its time and on the
// message line (Screen::showRefusal).
// The warning's opt-out box (WarningPopup) is a box of the same make: it shares the cursor,
// enabled, dimmed, hover and children operations and brings its own update and click.
class CheckBoxControl : public ClickArea {
public:
    // placement.style is the style code 0 .. 4, placement.compact the hide-caption flag,
    // placement.pairedItem the second item; options carries the glyph record.
    CheckBoxControl(const GuiContext& context, SettingsItem* item, const WidgetPlacement& placement,
                    const WidgetOptions& options);
    ~CheckBoxControl() override;

    IconSwitch& iconSwitch() { return iconSwitch_; }
    const IconSwitch& iconSwitch() const { return iconSwitch_; }
    bool iconOnly() const { return iconOnly_; }
    bool plain() const { return plain_; }
    // Issue 69 ("A control drawn disabled takes no click, no key and no wheel"). Whether the
    // control takes clicks and keys: enabled and not dimmed (a box drawn dimmed that
    // still switched would change the sound on air while it looks off).
    bool takesInput() const { return enabled_ && !dimmed_; }
    // The value the control shows (after inversion).
    bool shownValue() const;

    void update() override;
    void childrenChanged() override;
    void setEnabled(bool enabled) override;
    void updateHoverState(HostWindow* window) override;
    bool applyCursor(HostWindow* window) override;
    // The click (a press inside, through the click area): switches the item when it takes
    // input; handled in every case.
    bool onClick(HostWindow* window) override;
    // The click area's dimmed look, and the icon switch follows the control.
    void setDimmed(bool controlDimmed, bool captionDimmed) override;

protected:
    // The make of a box bound to a warning (the warning's opt-out box): the click area, no
    // icon-only look, the state icons from the glyph record (not held square; page 0 the second
    // glyph, page 1 the first) and the warning binding over the warning (may be null), no second
    // item. The deriving box places and styles the parts, makes its caption and refreshes the
    // binding.
    CheckBoxControl(const GuiContext& context, WarningItem* warning, const WidgetOptions& glyphs);
    // The box's binding, whichever kind it is.
    ItemBinding& itemBinding();
    // The warning binding of a box bound to a warning; null for an on/off setting's box.
    const WarningBinding* warningBinding() const { return std::get_if<WarningBinding>(&binding_); }
    // Shows the box ticked or not: the state icon's page and the selected look (bit 8) on the
    // icon, the caption and the box.
    void showTicked(bool ticked);

private:
    class PartnerWatch;

    // The item's short caption in the look of the style code.
    void makeCaption(SettingsItem* item, int32_t styleCode);
    // The partner widget's hide state: the caption shows while it is hidden.
    void partnerHidden(bool hidden);
    // Why switching the item on now would come to nothing; "" when it would stand.
    static std::string switchOnRefusal(SettingsItem& item);
    void showHint(const std::string& text);

    bool plain_ = false;
    bool iconOnly_ = false;
    IconSwitch iconSwitch_;
    // The on/off binding of a setting's box; a box of the same make bound to a warning embeds the
    // warning binding in its place, the binding class of the one-line warning too.
    std::variant<BoolItemBinding, WarningBinding> binding_;
    // Added after the control's own fields: the watch of the caption partner (issue 62).
    std::unique_ptr<PartnerWatch> partner_;
};
