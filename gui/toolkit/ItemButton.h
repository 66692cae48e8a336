#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/TextLabel.h"

#include <memory>
#include <string>

class SettingsItem;

// A clickable button: an optional icon glyph and an optional caption side by side. A click is a
// left press and release both on the button; it runs the click delegate with the window. An
// inactive button (state bit 2) refuses clicks and shows the no-entry cursor; a selected one
// carries state bit 8. The hover look (state bit 1) follows the pointer.
class ItemButton : public BoxContainer {
public:
    ItemButton(const GuiContext& context, Delegate* click, int axis = 0);
    ~ItemButton() override;

    // Gives the button an icon of a face (index into the region set) and a code point.
    IconWidget* setIcon(int32_t faceIndex, int32_t codePoint);
    // Gives the button a caption in a font face.
    TextLabel* setCaption(const std::string& utf8, int32_t fontIndex = 2);
    IconWidget* icon() { return icon_.get(); }
    TextLabel* caption() { return caption_.get(); }
    void setClick(Delegate* click) { click_ = click; }

    void setInactive(bool inactive, bool iconInactive);
    bool inactive() const { return inactive_; }
    void setSelected(bool selected);
    bool isInteractive() const { return !inactive_; }
    // Styles of the button (fill) and of its icon and caption (text).
    void setLook(WidgetStyle* button, WidgetStyle* content);

    bool onPress(HostWindow* window);
    bool onRelease(HostWindow* window);
    bool onMove(HostWindow* window);
    void updateHoverState() override;

protected:
    GuiContext context_;
    Delegate* click_;
    std::unique_ptr<IconWidget> icon_;
    std::unique_ptr<TextLabel> caption_;
    WidgetStyle* contentStyle_ = nullptr;
    bool inactive_ = false;
    bool pressed_ = false;
    MemberDelegate<ItemButton> press_;
    MemberDelegate<ItemButton> release_;
    MemberDelegate<ItemButton> move_;
};
