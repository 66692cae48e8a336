#pragma once

#include "gui/toolkit/ItemButton.h"

#include <string>

// The wide item button: its icon and caption stand together in an inner box centred in the
// button, which takes the side-button region and look; the inner box follows the button's hover
// and dimmed looks.
class TextButton : public ItemButton {
public:
    // iconCode -1: no icon. The caption is built when showCaption is set.
    TextButton(const GuiContext& context, int32_t iconFace, int32_t iconCode, PlainModelAction* action,
               const std::string& caption, Delegate* click, bool showCaption, int16_t styleCode);
    ~TextButton() override;

    BoxContainer& innerBox() { return inner_; }

    void setDimmed(bool controlDimmed, bool captionDimmed) override;
    void updateHoverState(HostWindow* window) override;

private:
    BoxContainer inner_;
};
