#include "gui/controls/ActionItemButton.h"

#include "gui/toolkit/Screen.h"
#include "params/ButtonItem.h"
#include "params/ItemBinding.h"
#include "params/SettingsItem.h"

namespace {

std::string captionOf(SettingsItem* item)
{
    const char* label = item != nullptr && item->sourceLabelCount() > 0 ? item->labelPart(0, 0) : nullptr;
    return label != nullptr ? label : "";
}

} // namespace

ActionItemButton::ActionItemButton(const GuiContext& context, SettingsItem* item, int32_t iconFace, int32_t iconCode,
                                   bool showCaption, Delegate* before)
    : ItemButton(context, nullptr), item_(item), before_(before)
{
    click_.bind(this, &ActionItemButton::onClick);
    setClick(&click_);
    setLook(context.style(GuiContext::kClickableStyle), context.style(GuiContext::kPanelTextStyle));
    setIcon(iconFace, iconCode);
    if (showCaption)
        setCaption(captionOf(item));
    if (item_ != nullptr) {
        binding_ = std::make_unique<ItemBinding>(item_, this);
        if (context.screen != nullptr)
            context.screen->attachHelp(*binding_, this);
        binding_->refresh();
    }
}

ActionItemButton::~ActionItemButton()
{
    binding_.reset();
}

bool ActionItemButton::onClick(HostWindow* window)
{
    if (inactive())
        return false;
    if (before_ != nullptr)
        invokeHandler(before_, window);
    if (auto* button = dynamic_cast<ButtonItem*>(item_))
        button->action().run(0);
    return true;
}

void ActionItemButton::childrenChanged()
{
    itemEnabled_ = item_ == nullptr || item_->effectiveEnabled();
    applyInactive();
}

void ActionItemButton::setEnabled(bool enabled)
{
    controlEnabled_ = enabled;
    applyInactive();
}

void ActionItemButton::applyInactive()
{
    const bool off = !itemEnabled_ || !controlEnabled_;
    setInactive(off, off);
}
