#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/SwitchPanel.h"
#include "gui/toolkit/TextLabel.h"

class WarningItem;

// The "Don't show this warning again" check box of a warning notice: a square that shows a tick
// while closing the warning remembers the answer, and its caption. A press toggles it.
class WarningOptOutBox : public BoxContainer {
public:
    static constexpr const char* kCaption = "Don't show this warning again";

    WarningOptOutBox(const GuiContext& context, WarningItem* warning);
    ~WarningOptOutBox() override;

    // Whether the tick is shown.
    bool ticked() const { return marks_.currentIndex() == 1; }
    // Shows the warning's current choice.
    void refresh();
    bool onPress(HostWindow* window);
    void update() override { refresh(); }

private:
    WarningItem* warning_;
    SwitchPanel marks_;
    IconWidget square_;
    IconWidget squareCheck_;
    TextLabel caption_;
    MemberDelegate<WarningOptOutBox> press_;
};
