#pragma once

#include "gui/toolkit/ItemButton.h"

#include <memory>
#include <string>

// The item button with its caption and icon built in, in the look of a style code: a caption
// button (the framed codes always take their region), or an icon button with an optional
// caption (the framed region only with a caption; an icon-only button keeps its glyph on whole
// pixels). A click runs the click delegate, then the action when one is bound.
class DelegateButton : public ItemButton {
public:
    // Caption only.
    DelegateButton(const GuiContext& context, PlainModelAction* action, const std::string& caption, Delegate* click,
                   int16_t styleCode);
    // A labelled answer button (what ItemButton::initLabelled builds): the caption is the
    // action's text in the language in use, fitted to that text.
    DelegateButton(const GuiContext& context, ModelAction* action, Delegate* click, int16_t styleCode);
    // The icon first, then the caption when showCaption is set.
    DelegateButton(const GuiContext& context, int32_t iconFace, int32_t iconCode, PlainModelAction* action,
                   const std::string& caption, Delegate* click, bool showCaption, int16_t styleCode);
    // A button of no action with the icon first, then the given caption when showCaption is set;
    // the icon is not held on whole pixels.
    static std::unique_ptr<DelegateButton> initLabelled(const GuiContext& context, int32_t iconFace, int32_t iconCode,
                                                        const std::string& caption, Delegate* click,
                                                        int16_t styleCode, bool showCaption);

protected:
    // What initLabelled builds, for the buttons that are labelled delegate buttons themselves.
    DelegateButton(const GuiContext& context, int32_t iconFace, int32_t iconCode, const std::string& caption,
                   Delegate* click, int16_t styleCode, bool showCaption);

private:
    DelegateButton(const GuiContext& context, Delegate* click, int16_t styleCode, bool framedRegion);
};
