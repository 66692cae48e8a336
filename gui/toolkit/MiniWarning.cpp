#include "gui/toolkit/MiniWarning.h"

#include "gui/toolkit/Screen.h"
#include "gui/toolkit/WarningBinding.h"
#include "params/ItemBinding.h"
#include "params/NoticeItem.h"
#include "params/ParamIds.h"
#include "params/PopupButtonItem.h"
#include "params/WarningItem.h"

namespace {

// The label reserves as many glyphs as the stored message has room for, so that a message
// set later within that room lays out without growing the glyph list.
int32_t messageCapacityOf(SettingsItem* item)
{
    if (auto* warning = dynamic_cast<WarningItem*>(item))
        return static_cast<int32_t>(warning->message().capacity());
    return 0;
}

} // namespace

MiniWarning::MiniWarning(const GuiContext& context, SettingsItem* item)
    : BoxContainer(0), screen_(context.screen),
      label_(context, 3, std::vector<int32_t> {}, LABEL_ELIDED, true, 0, messageCapacityOf(item)),
      closeIcon_(*context.regions, 14, 0xF00D, true), binding_(item, this)
{
    click_.bind(this, &MiniWarning::onClick);
    hover_.bind(this, &MiniWarning::onHover);
    iconHover_.bind(this, &MiniWarning::onIconHover);
    iconClick_.bind(this, &MiniWarning::onCloseClick);
    attachToRegion(context.region(3));
    setStyle(context.style(80));
    label_.setStyle(context.style(81));
    setSizePolicy(3, 0);
    addChild(&label_);
    const bool newVersion = item != nullptr && item->id() == ID_WARNMINI_NEWVERSION;
    if (newVersion) {
        closeIcon_.setStyle(context.style(GuiContext::kCloseIconStyle));
        closeIcon_.setSizePolicy(0, 3);
        closeIcon_.subscribeMessage(EVENT_LEFT_PRESS, &iconClick_);
        closeIcon_.subscribeMessage(EVENT_POINTER_MOVE, &iconHover_);
        closeIcon_.setCursor(CURSOR_HAND);
        addChild(&closeIcon_);
    }
    // The warning's help ("What is this?") on the line, as every control of an item offers it.
    if (screen_ != nullptr)
        screen_->attachHelp(binding_, this);
    binding_.refresh();
    if (newVersion) {
        subscribeMessage(EVENT_LEFT_PRESS, &click_);
        subscribeMessage(EVENT_POINTER_MOVE, &hover_);
        setCursor(CURSOR_HAND);
    }
}

// The members go in the reverse of their order: the binding first, then the icon's delegates,
// the close icon, the line's delegates and the label.
MiniWarning::~MiniWarning() = default;

void MiniWarning::update()
{
    const WarningItem* warning = binding_.warningItem();
    label_.setText(warning != nullptr ? warning->message() : std::string());
}

void MiniWarning::childrenChanged()
{
    if (SettingsItem* bound = item(); bound != nullptr)
        setState(2, 0, !bound->effectiveEnabled());
}

bool MiniWarning::onClick(HostWindow* window)
{
    SettingsItem* bound = item();
    if (!tryCapturePointer(window) || bound == nullptr || bound->id() != ID_WARNMINI_NEWVERSION)
        return false;
    if (screen_ != nullptr)
        screen_->openHomePage();
    return true;
}

bool MiniWarning::onCloseClick(HostWindow* window)
{
    SettingsItem* bound = item();
    if (!closeIcon_.tryCapturePointer(window) || bound == nullptr || bound->id() != ID_WARNMINI_NEWVERSION)
        return false;
    if (bound->model() != nullptr)
        if (auto* show = dynamic_cast<BoolValueItem*>(bound->model()->itemById(PARAM_SHOW_NEWVERSION)))
            show->activate(0);
    bound->trigger(false);
    return true;
}
