#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/IconSwitch.h"
#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/TextLabel.h"

class WarningItem;

// The "Don't show this warning again" check box of a warning notice, made like the check box of
// an on/off setting: a square that shows a tick while closing the warning remembers the answer,
// then its caption. It is bound to the warning item and shows the item's choice on every update
// (with the on look, state bit 8); a left press on it while enabled flips the choice, which comes
// back through the item's change marks. Disabled it shows the disabled look and the arrow, dimmed
// (the warning not enabled) the dimmed look. GUI thread only.
class WarningOptOutBox : public BoxContainer {
public:
    static constexpr const char* kCaption = "Don't show this warning again";

    WarningOptOutBox(const GuiContext& context, WarningItem* warning);
    ~WarningOptOutBox() override;

    // Whether the tick is shown.
    bool ticked() const { return marks_.currentIndex() == 1; }
    IconSwitch& marks() { return marks_; }
    TextLabel& caption() { return caption_; }
    // Shows the warning's current choice.
    void showChoice();
    bool onPress(HostWindow* window);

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
    MemberDelegate<WarningOptOutBox> press_;
    MemberDelegate<WarningOptOutBox> move_;
};
