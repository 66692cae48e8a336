#include "gui/toolkit/DelegateButton.h"

#include "params/ModelAction.h"
#include "settings/WindowTexts.h"

DelegateButton::DelegateButton(const GuiContext& context, PlainModelAction* action, const std::string& caption,
                               Delegate* click, int16_t styleCode)
    : ItemButton(context, action, click, styleCode, true)
{
    buildCaption(caption);
}

DelegateButton::DelegateButton(const GuiContext& context, ModelAction* action, Delegate* click, int16_t styleCode)
    : DelegateButton(context, action, action != nullptr ? WindowTexts::shown(action->text()) : std::string(), click,
                     styleCode)
{
    caption()->setSizePolicy(3, 3);
}

DelegateButton::DelegateButton(const GuiContext& context, int32_t iconFace, int32_t iconCode, PlainModelAction* action,
                               const std::string& caption, Delegate* click, bool showCaption, int16_t styleCode)
    : ItemButton(context, action, click, styleCode, showCaption)
{
    setIcon(iconFace, iconCode, !showCaption);
    if (showCaption)
        buildCaption(caption);
}

DelegateButton::DelegateButton(const GuiContext& context, Delegate* click, int16_t styleCode, bool framedRegion)
    : ItemButton(context, nullptr, click, styleCode, framedRegion)
{
}

DelegateButton::DelegateButton(const GuiContext& context, int32_t iconFace, int32_t iconCode, const std::string& caption,
                               Delegate* click, int16_t styleCode, bool showCaption)
    : DelegateButton(context, click, styleCode, showCaption)
{
    setIcon(iconFace, iconCode, false);
    if (showCaption)
        buildCaption(caption);
}

std::unique_ptr<DelegateButton> DelegateButton::initLabelled(const GuiContext& context, int32_t iconFace,
                                                             int32_t iconCode, const std::string& caption,
                                                             Delegate* click, int16_t styleCode, bool showCaption)
{
    return std::unique_ptr<DelegateButton>(
        new DelegateButton(context, iconFace, iconCode, caption, click, styleCode, showCaption));
}
