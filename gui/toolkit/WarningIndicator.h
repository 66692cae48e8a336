#pragma once

#include "gui/toolkit/DelegateButton.h"
#include "gui/toolkit/NoticeBox.h"

#include <memory>

class WarningItem;

// The notice of a warning item (TYPE_WARNING): under the message the "Don't show this warning
// again" check box when the warning offers it, then the "Close" button, which closes the
// warning (remembering the answer while the check box is ticked). The check box is a check box
// of the control module (WarningPopup, a CheckBoxControl). The toolkit may not include or
// link that module, which builds on it (the build links gui/controls against gui/toolkit, never
// the other way round), so the notice makes the box through the maker the control module
// registers with the screen's widget classes (WidgetMakers::warningOptOut).
class WarningIndicator : public NoticeBox {
public:
    WarningIndicator(const GuiContext& context, WarningItem* warning, NoticePanel* panel);
    ~WarningIndicator() override;

    // The opt-out check box (a WarningPopup), null when the warning does not offer it.
    Widget* checkBox() const { return checkBox_.get(); }
    ItemButton& closeButton() { return closeButton_; }

private:
    std::unique_ptr<Widget> checkBox_;
    // The labelled answer button of the warning's own "Close" answer, a part of the notice.
    DelegateButton closeButton_;
};
