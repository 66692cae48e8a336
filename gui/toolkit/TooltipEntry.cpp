#include "gui/toolkit/TooltipEntry.h"

#include "gui/toolkit/TooltipPopup.h"

TooltipEntry::TooltipEntry(TooltipPopup* menu, const GuiContext& context, int32_t entryKey, int32_t entryGroup,
                           int32_t iconFace, int32_t iconCode, const std::string& text)
    : ItemButton(context, nullptr, &choose_, 0, true, 0), key(entryKey), group(entryGroup), popup_(menu),
      actionLabel_(context, 2, text, LABEL_PLAIN, true, 0, -1),
      valueLabel_(context, 2, std::string(), LABEL_PLAIN, true, 0, -1), row_(0)
{
    choose_.bind(this, &TooltipEntry::onChosen);
    setStyle(context.style(GuiContext::kMenuEntryStyle));
    attachToRegion(context.region(RegionId::menuEntry));
    if (iconCode != 0)
        setIcon(iconFace, iconCode, false);
    actionLabel_.setStyle(context.style(GuiContext::kMenuEntryLabelStyle));
    actionLabel_.setSizePolicy(4, 3);
    row_.attachToRegion(context.region(RegionId::wideSpaced));
    row_.addChild(&actionLabel_);
    valueLabel_.setStyle(context.style(GuiContext::kMenuEntryLabelStyle));
    valueLabel_.setSizePolicy(2, 3);
    row_.addChild(&valueLabel_);
    row_.setSizePolicy(4, 3);
    row_.setPacking(1);
    BoxContainer::addChild(&row_);
    // The right button chooses an entry as the left one does.
    subscribeMessage(EVENT_RIGHT_PRESS, &press_);
    subscribeMessage(EVENT_RIGHT_RELEASE, &release_);
}

TooltipEntry::~TooltipEntry() = default;

bool TooltipEntry::onChosen(HostWindow* window)
{
    if (action != nullptr)
        invokeHandler(action, window);
    popup_->close();
    return true;
}

void TooltipEntry::updateHoverState(HostWindow* window)
{
    ItemButton::updateHoverState(window);
    const bool hover = isInteractive() && pointerOver_;
    actionLabel_.setState(1, 0, hover);
    valueLabel_.setState(1, 0, hover);
}
