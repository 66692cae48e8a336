#include "gui/toolkit/ItemButton.h"

#include "gui/host/Utf8.h"
#include "gui/toolkit/DelegateButton.h"
#include "gui/toolkit/CaptionFont.h"
#include "params/ModelAction.h"
#include "settings/WindowTexts.h"

namespace {

// The looks of the style codes (screen numbering of styles; regions by name).
constexpr int32_t kPlainButtonStyle = 25;
constexpr int32_t kFramedButtonStyle = 24;
constexpr int32_t kPlainCaptionStyle = 39;
constexpr int32_t kPlainIconStyle = 38;
constexpr int32_t kFramedContentStyle = 31;

bool framed(int16_t code)
{
    return code >= 2 && code <= 4;
}

} // namespace

ItemButton::ItemButton(const GuiContext& context, Delegate* click, int axis)
    : ClickArea(context, axis), click_(click)
{
    subscribeButtonMessages();
    attachToRegion(context.region(RegionId::textButton));
    setPacking(1);
    setSizePolicy(0, 3);
}

ItemButton::ItemButton(const GuiContext& context, PlainModelAction* action, Delegate* click, int16_t styleCode,
                       bool framedRegion, int axis)
    : ClickArea(context, axis), styleCode_(styleCode), click_(click), action_(action), itemLook_(true)
{
    subscribeButtonMessages();
    applyLook(framedRegion);
}

std::unique_ptr<ItemButton> ItemButton::initLabelled(const GuiContext& context, ModelAction* action, Delegate* click,
                                                     int16_t styleCode)
{
    // An answer of a question or warning, in the language in use.
    return std::make_unique<DelegateButton>(context, action, click, styleCode);
}

ItemButton::~ItemButton()
{
    icon_.reset();
    release_.bind(nullptr, static_cast<MemberDelegate<ItemButton>::WithWindow>(nullptr));
}

void ItemButton::subscribeButtonMessages()
{
    // The press and the cursor are the click area's; the release is the button's own.
    release_.bind(this, &ItemButton::onRelease);
    subscribeMessage(EVENT_LEFT_RELEASE, &release_);
}

int32_t ItemButton::captionStyleFor(int16_t styleCode)
{
    return framed(styleCode) ? kFramedContentStyle : kPlainCaptionStyle;
}

int32_t ItemButton::iconStyleFor(int16_t styleCode)
{
    return framed(styleCode) ? kFramedContentStyle : kPlainIconStyle;
}

void ItemButton::applyLook(bool regionApplies)
{
    switch (styleCode_) {
    case 0:
        setStyle(context_.style(kPlainButtonStyle));
        attachToRegion(context_.region(RegionId::framedControl));
        break;
    case 2:
    case 3:
    case 4:
        setStyle(context_.style(kFramedButtonStyle));
        if (regionApplies)
            attachToRegion(context_.region(styleCode_ == 2 ? RegionId::textButton : RegionId::labelCell));
        break;
    default:
        attachToRegion(context_.region(RegionId::buttonCell));
        break;
    }
}

TextLabel* ItemButton::buildCaption(const std::string& utf8)
{
    caption_ = std::make_unique<TextLabel>(context_, captionFontForStyleCode(styleCode_), utf8ToCodePoints(utf8), LABEL_ELIDED,
                                           true, styleCode_ >= 1 && styleCode_ <= 4 ? 0 : 5, -1);
    caption_->setStyle(context_.style(captionStyleFor(styleCode_)));
    caption_->setSizePolicy(4, 3);
    if (styleCode_ == 0)
        caption_->attachToRegion(context_.region(RegionId::controlInset));
    addChild(caption_.get());
    return caption_.get();
}

IconWidget* ItemButton::setIcon(int32_t faceIndex, int32_t codePoint, bool pixelSnap)
{
    IconWidget* icon = nullptr;
    if (icon_)
        removeChild(icon_.get());
    icon_ = std::make_unique<IconWidget>(*context_.regions, faceIndex, codePoint, pixelSnap);
    icon = icon_.get();
    if (styleCode_ == 0)
        icon->attachToRegion(context_.region(RegionId::innerCell));
    icon->setStyle(context_.style(iconStyleFor(styleCode_)));
    // The icon stands before the caption.
    std::vector<Widget*> rest = children_;
    for (Widget* w : rest)
        removeChild(w);
    addChild(icon);
    for (Widget* w : rest)
        addChild(w);
    return icon;
}

IconWidget* ItemButton::setIcon(int32_t faceIndex, int32_t codePoint)
{
    if (icon_)
        removeChild(icon_.get());
    icon_ = std::make_unique<IconWidget>(*context_.regions, faceIndex, codePoint);
    if (contentStyle_ != nullptr)
        icon_->setStyle(contentStyle_);
    // The icon comes first.
    std::vector<Widget*> rest = children_;
    for (Widget* w : rest)
        removeChild(w);
    addChild(icon_.get());
    for (Widget* w : rest)
        addChild(w);
    return icon_.get();
}

TextLabel* ItemButton::setCaption(const std::string& utf8, int32_t fontIndex)
{
    if (caption_) {
        caption_->setText(utf8);
        return caption_.get();
    }
    caption_ = std::make_unique<TextLabel>(context_, fontIndex, utf8ToCodePoints(utf8), LABEL_ELIDED, true, 0, -1);
    caption_->setSizePolicy(4, 3);
    if (contentStyle_ != nullptr)
        caption_->setStyle(contentStyle_);
    addChild(caption_.get());
    return caption_.get();
}

void ItemButton::setLook(WidgetStyle* button, WidgetStyle* content)
{
    setStyle(button);
    contentStyle_ = content;
    if (icon_)
        icon_->setStyle(content);
    if (caption_)
        caption_->setStyle(content);
}

void ItemButton::applyEnabledCursor()
{
    setCursor(isEnabled() ? CURSOR_HAND : CURSOR_NO);
}

void ItemButton::setInactive(bool inactive, bool iconInactive)
{
    if (inactive != inactive_) {
        inactive_ = inactive;
        setState(2, 0, inactive_);
        // Whether the button takes clicks changed with it: the disabled look follows.
        applyEnabledLook();
    }
    if (icon_)
        icon_->setState(2, 0, iconInactive);
    if (caption_)
        caption_->setState(2, 0, inactive_);
    // The cursor follows the enabled flag alone: an inactive button (Back with no page behind
    // it) is still a button and keeps the hand; its inactive look says there is nothing to do.
    setCursor(enabled_ ? CURSOR_HAND : CURSOR_NO);
}

void ItemButton::setEnabled(bool enabled)
{
    enabled_ = enabled;
    applyEnabledLook();
}

void ItemButton::applyEnabledLook()
{
    const bool off = !isEnabled();
    if (icon_)
        icon_->setState(16, 0, off);
    if (caption_)
        caption_->setState(16, 0, off);
    applyEnabledCursor();
}

void ItemButton::setDimmed(bool controlDimmed, bool captionDimmed)
{
    ClickArea::setDimmed(controlDimmed, captionDimmed);
    if (icon_)
        icon_->setState(2, 0, dimmed_);
    applyEnabledCursor();
}

void ItemButton::setSelected(bool selected)
{
    setState(8, 0, selected);
    if (icon_)
        icon_->setState(8, 0, selected);
    if (caption_)
        caption_->setState(8, 0, selected);
}

bool ItemButton::onPress(HostWindow* window)
{
    if (!isEnabled() || !tryCapturePointer(window))
        return false;
    pressed_ = true;
    setSelected(true);
    return true;
}

bool ItemButton::onRelease(HostWindow* window)
{
    if (!pressed_)
        return false;
    pressed_ = false;
    setSelected(false);
    // Releasing outside the button (or after it lost the pointer) cancels the click.
    if (!isPointerInside() || !tryCapturePointer(window))
        return false;
    return onClick(window);
}

bool ItemButton::onClick(HostWindow* window)
{
    bool handled = false;
    if (click_ != nullptr)
        handled = invokeHandler(click_, window);
    if (action_ != nullptr) {
        action_->run(0);
        return true;
    }
    return handled;
}

void ItemButton::updateHoverState(HostWindow* window)
{
    if (itemLook_) {
        // An item button looks hovered only while it takes clicks; its icon keeps its look.
        ClickArea::updateHoverState(window);
        return;
    }
    Widget::updateHoverState(window);
    const bool hover = pointerOver_ && isEnabled();
    if (icon_)
        icon_->setState(1, 0, hover);
    if (caption_)
        caption_->setState(1, 0, hover);
}
