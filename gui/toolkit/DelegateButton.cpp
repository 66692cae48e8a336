#include "gui/toolkit/DelegateButton.h"

DelegateButton::DelegateButton(const GuiContext& context, ModelAction* action, const std::string& caption,
                               Delegate* click, int16_t styleCode)
    : ItemButton(context, action, click, styleCode, true)
{
    buildCaption(caption);
}

DelegateButton::DelegateButton(const GuiContext& context, int32_t iconFace, int32_t iconCode, ModelAction* action,
                               const std::string& caption, Delegate* click, bool showCaption, int16_t styleCode)
    : ItemButton(context, action, click, styleCode, showCaption)
{
    setIcon(iconFace, iconCode, !showCaption);
    if (showCaption)
        buildCaption(caption);
}
