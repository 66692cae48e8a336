#include "gui/toolkit/ItemButton.h"

#include "gui/host/Utf8.h"

ItemButton::ItemButton(const GuiContext& context, Delegate* click, int axis)
    : BoxContainer(axis), context_(context), click_(click)
{
    press_.bind(this, &ItemButton::onPress);
    release_.bind(this, &ItemButton::onRelease);
    move_.bind(this, &ItemButton::onMove);
    subscribeMessage(EVENT_LEFT_PRESS, &press_);
    subscribeMessage(EVENT_LEFT_RELEASE, &release_);
    subscribeMessage(EVENT_POINTER_MOVE, &move_);
    setCursor(CURSOR_HAND);
    attachToRegion(context.region(RegionId::textButton));
    setPacking(1);
    setSizePolicy(0, 3);
}

ItemButton::~ItemButton()
{
    icon_.reset();
    caption_.reset();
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

void ItemButton::setInactive(bool inactive, bool iconInactive)
{
    if (inactive != inactive_) {
        inactive_ = inactive;
        setState(2, 0, inactive_);
    }
    if (icon_)
        icon_->setState(2, 0, iconInactive);
    if (caption_)
        caption_->setState(2, 0, inactive_);
    setCursor(inactive_ ? CURSOR_NO : CURSOR_HAND);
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
    if (!tryCapturePointer(window))
        return false;
    pressed_ = true;
    return true;
}

bool ItemButton::onRelease(HostWindow* window)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (!wasPressed)
        return false;
    if (inactive_ || !isPointerInside())
        return true;
    invokeHandler(click_, window);
    return true;
}

bool ItemButton::onMove(HostWindow* window)
{
    return applyCursor(window);
}

void ItemButton::updateHoverState()
{
    Widget::updateHoverState();
    const bool hover = pointerOver_ && !inactive_;
    if (icon_)
        icon_->setState(1, 0, hover);
    if (caption_)
        caption_->setState(1, 0, hover);
}
