#pragma once

#include "gui/toolkit/ClickArea.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/TextLabel.h"

#include <memory>
#include <string>

class ModelAction;
class PlainModelAction;
class SettingsItem;

// A clickable button: an optional icon glyph and an optional caption side by side. A click is a
// left press and a left release both on the button while it holds the pointer; it runs the
// click delegate with the window, then the bound model action (a button item's action, run with
// argument 0). A press on an enabled button shows the pressed look (state bit 8 on the button,
// its icon and caption) until the release; a release outside cancels the click. setEnabled
// shows the disabled look on icon and caption (bit 16) and the no-entry cursor and refuses
// presses; setDimmed shows the dimmed look (bit 2) and leaves the button clickable, setInactive
// dims it and refuses clicks as well. A selected button (tab, open page) carries bit 8 too. The
// hover look (bit 1) follows the pointer while the button is enabled.
//
// The looks of the item buttons come from a style code (0 plain, 1 plain in a cell, 2 to 4
// framed in the top bar, title rows and page titles): the button's style and region, and the
// font, style and region of its caption and icon (applyLook, buildCaption, setIcon with a
// pixel-snap flag).
class ItemButton : public ClickArea {
public:
    // A toolkit button in the text-button region, laid out forward, fixed in width.
    ItemButton(const GuiContext& context, Delegate* click, int axis = 0);
    // An item button of a style code: the look is applied to the button (framedRegion: the
    // framed codes attach the button to their region); no caption or icon yet.
    ItemButton(const GuiContext& context, PlainModelAction* action, Delegate* click, int16_t styleCode, bool framedRegion,
               int axis = 0);
    ~ItemButton() override;

    // A DelegateButton in the look of the style code (its region always applies) whose caption
    // is the action's text, fitted to that text; a click runs click (when given), then the action.
    static std::unique_ptr<ItemButton> initLabelled(const GuiContext& context, ModelAction* action, Delegate* click,
                                                    int16_t styleCode);

    // Gives the button an icon of a face (index into the region set) and a code point; it
    // stands before the caption.
    IconWidget* setIcon(int32_t faceIndex, int32_t codePoint);
    // The same with the look of the style code and the pixel-snap flag (an icon-only button
    // keeps its glyph centred on whole pixels).
    IconWidget* setIcon(int32_t faceIndex, int32_t codePoint, bool pixelSnap);
    // Gives the button a caption in a font face.
    TextLabel* setCaption(const std::string& utf8, int32_t fontIndex = 2);
    // Builds the caption with the look of the style code (its font, style and region).
    TextLabel* buildCaption(const std::string& utf8);
    IconWidget* icon() { return icon_.get(); }
    void setClick(Delegate* click) { click_ = click; }
    Delegate* click() const { return click_; }
    void setAction(PlainModelAction* action) { action_ = action; }
    PlainModelAction* action() const { return action_; }
    int16_t styleCode() const { return styleCode_; }

    // Applies the style code's look to the button itself; regionApplies: framed codes attach
    // the button to their region.
    void applyLook(bool regionApplies);
    // The caption style and icon style of a style code (the caption font: CaptionFont.h).
    static int32_t captionStyleFor(int16_t styleCode);
    static int32_t iconStyleFor(int16_t styleCode);

    // The inactive look (state bit 2) on the button and its caption, iconInactive on its icon;
    // the button refuses clicks while inactive. Afterwards the cursor is the hand while the
    // enabled flag is set, else the no-entry cursor.
    void setInactive(bool inactive, bool iconInactive);
    bool inactive() const { return inactive_; }
    void setSelected(bool selected);
    bool isInteractive() const { return !inactive_; }
    // Styles of the button (fill) and of its icon and caption (text).
    void setLook(WidgetStyle* button, WidgetStyle* content);

    // Whether the button takes clicks: enabled and not inactive (item buttons also want it
    // undimmed).
    bool isEnabled() const override { return enabled_ && !inactive_; }
    bool pressed() const { return pressed_; }
    // The disabled look on icon and caption, and the cursor, follow the flag.
    void setEnabled(bool enabled) override;
    // The dimmed look: controlDimmed on the button (and its icon), captionDimmed on the caption.
    void setDimmed(bool controlDimmed, bool captionDimmed) override;

    // A press on a button that takes clicks shows the pressed look until the release.
    bool onPress(HostWindow* window) override;
    bool onRelease(HostWindow* window);
    // The click: the delegate, then the action; true when either handled it.
    bool onClick(HostWindow* window) override;
    void updateHoverState(HostWindow* window) override;

protected:
    // The cursor for the current enabled state: the hand, or no-entry.
    void applyEnabledCursor();
    // The disabled look on icon and caption, and the cursor, for whether the button takes clicks.
    void applyEnabledLook();
    void subscribeButtonMessages();

    int16_t styleCode_ = 0;
    Delegate* click_;
    PlainModelAction* action_ = nullptr;
    MemberDelegate<ItemButton> release_;
    std::unique_ptr<IconWidget> icon_;
    bool pressed_ = false;
    // Additions of the toolkit buttons (setLook, setInactive) and the item buttons' hover rule,
    // after the item button's own fields.
    WidgetStyle* contentStyle_ = nullptr;
    bool inactive_ = false;
    // Built with a style code: the item buttons' hover rule.
    bool itemLook_ = false;
};
