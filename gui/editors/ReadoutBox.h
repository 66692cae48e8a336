#pragma once

#include "gui/host/WidgetStyle.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/TextLabel.h"

#include <string>
#include <string_view>

// One value read-out of the equaliser editor: a bullet at the value's height on the curve area
// and a label to its right on a faint dark backing. Both live in the screen's overlay layer and
// are placed in screen coordinates; each has a style of its own whose text colour the editor
// sets. GUI thread only.
class ReadoutBox {
public:
    explicit ReadoutBox(const GuiContext& context);
    ~ReadoutBox();
    ReadoutBox(const ReadoutBox&) = delete;
    ReadoutBox& operator=(const ReadoutBox&) = delete;

    // The colour of the text and the bullet.
    void setColour(uint32_t colour);
    void setText(const std::string& text);
    void setForcedShown(bool shown);

    TextLabel& label() { return label_; }
    IconWidget& bullet() { return bullet_; }
    std::string_view text() const { return text_; }

private:
    WidgetStyle labelStyle_;
    WidgetStyle bulletStyle_;
    // The formatted value, at most 31 characters and its end.
    char text_[32] = {};
    TextLabel label_;
    IconWidget bullet_;
};
