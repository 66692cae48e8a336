#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/IconSwitch.h"
#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/TextLabel.h"

class WarningItem;
struct WidgetOptions;

// The "Don't show this warning again" check box of a warning notice, made like the check box of
// an on/off setting: the state icons of its glyph record (page 0 unticked, page 1 ticked) that
// show a tick while closing the warning remembers the answer, then its caption. It is bound to
// the warning item and shows the item's choice on every update (with the on look, state bit 8);
// a click on it while enabled flips the choice, which comes back through the item's change marks.
// Disabled it shows the disabled look and the arrow, dimmed (the warning not enabled) the dimmed
// look. It is a class of its own beside CheckBoxControl rather than built on it: that control
// belongs to the setting controls, which build on the toolkit, while the warning indicator that
// places this box is part of the toolkit; the two keep the same enabled, dimmed, hover and
// cursor rules. GUI thread only.
class WarningCheckBox : public BoxContainer {
public:
    static constexpr const char* kCaption = "Don't show this warning again";

    // glyphs: the face and the two glyphs of the state icons (iconCode ticked, secondIconCode
    // unticked); the warning indicator gives face 11 with 0xF14A and 0xF0C8.
    WarningCheckBox(const GuiContext& context, WarningItem* warning, const WidgetOptions& glyphs);
    ~WarningCheckBox() override;

    // Whether the tick is shown.
    bool ticked() const { return marks_.currentIndex() == 1; }
    IconSwitch& marks() { return marks_; }
    TextLabel& caption() { return caption_; }
    // Shows the warning's current choice.
    void showChoice();
    // A left press inside the box is its click.
    bool onPress(HostWindow* window);
    // Flips the warning's choice while the box is enabled; handled whether enabled or not.
    bool onClick(HostWindow* window);

    void update() override { showChoice(); }
    void setEnabled(bool enabled) override;
    void childrenChanged() override;
    void updateHoverState() override;

private:
    bool onMove(HostWindow* window);

    WarningItem* warning_;
    IconSwitch marks_;
    TextLabel caption_;
    bool enabled_ = true;
    bool dimmed_ = false;
    std::unique_ptr<KindItemBinding> binding_;
    MemberDelegate<WarningCheckBox> press_;
    MemberDelegate<WarningCheckBox> move_;
};
