#include "gui/toolkit/CheckMarkIcons.h"

#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"

namespace {

int32_t firstFace(int16_t code)
{
    switch (code) {
    case 0: return 12;
    case 2: return 20;
    case 3: return 17;
    case 4: return 18;
    default: return 14;
    }
}

int32_t secondFace(int16_t code)
{
    return code == 0 ? 13 : firstFace(code);
}

} // namespace

CheckMarkIcons::CheckMarkIcons(const GuiContext& context, int16_t styleCode)
    : SwitchPanel(Form::Paged), squareIcon_(*context.regions, firstFace(styleCode), 0xF0C8),
      squareMinusIcon_(*context.regions, firstFace(styleCode), 0xF146),
      squareCheckIcon_(*context.regions, secondFace(styleCode), 0xF14A),
      rotateLeftIcon_(*context.regions, secondFace(styleCode), 0xF0E2)
{
    WidgetStyle* ticks = styleCode == 0 ? context.themeStyle(&ColourTheme::treeTextStyleFlagged)
                                        : context.style(GuiContext::kCheckMarkStyle);
    WidgetStyle* arrow =
        context.style(styleCode == 0 ? GuiContext::kCheckMarkArrowStyle : GuiContext::kCheckMarkArrowCodedStyle);
    for (IconWidget* icon : {&squareIcon_, &squareMinusIcon_, &squareCheckIcon_})
        icon->setStyle(ticks);
    rotateLeftIcon_.setStyle(arrow);
    addPage(&squareIcon_);
    addPage(&squareMinusIcon_);
    addPage(&squareCheckIcon_);
    addPage(&rotateLeftIcon_);
}

CheckMarkIcons::~CheckMarkIcons() = default;
