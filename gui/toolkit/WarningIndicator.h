#pragma once

#include "gui/toolkit/DelegateButton.h"
#include "gui/toolkit/NoticeBox.h"
#include "gui/toolkit/WarningCheckBox.h"

#include <memory>

class WarningItem;

// The notice of a warning item (TYPE_WARNING): under the message the "Don't show this warning
// again" check box when the warning offers it, then the "Close" button, which closes the
// warning (remembering the answer while the check box is ticked).
class WarningIndicator : public NoticeBox {
public:
    WarningIndicator(const GuiContext& context, WarningItem* warning, NoticePanel* panel);
    ~WarningIndicator() override;

    // The opt-out check box, null when the warning does not offer it.
    WarningCheckBox* checkBox() const { return checkBox_.get(); }
    ItemButton& closeButton() { return closeButton_; }

private:
    std::unique_ptr<WarningCheckBox> checkBox_;
    // The labelled answer button of the warning's own "Close" answer, a part of the notice.
    DelegateButton closeButton_;
};
