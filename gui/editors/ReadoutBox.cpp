#include "gui/editors/ReadoutBox.h"

#include "gui/toolkit/Screen.h"

#include <algorithm>

ReadoutBox::ReadoutBox(const GuiContext& context)
    : label_(context, 2, std::string(), LABEL_PLAIN, true, -1, 32), bullet_(*context.regions, 5, 0x2022)
{
    label_.setFreePlacement(true);
    label_.setPointerTransparent(true);
    label_.setSizePolicy(0, 0);
    label_.setStyle(&labelStyle_);
    labelStyle_.setAlpha(0.2f);
    labelStyle_.setColour(0x00000000u, 0, 0, false);
    bullet_.setFreePlacement(true);
    bullet_.setPointerTransparent(true);
    bullet_.setSizePolicy(0, 0);
    bullet_.setStyle(&bulletStyle_);
    bulletStyle_.setAlpha(0.0f);
    if (context.screen != nullptr) {
        context.screen->hintOverlay()->addChild(&label_);
        context.screen->hintOverlay()->addChild(&bullet_);
    }
    // Like the editor's marker: nothing shows before the pointer comes over the curve, and the
    // pointer read-out shows both when it has a value to show.
    label_.forceHide();
    bullet_.forceHide();
}

ReadoutBox::~ReadoutBox()
{
    for (Widget* w : {static_cast<Widget*>(&bullet_), static_cast<Widget*>(&label_)})
        if (w->parent() != nullptr)
            w->parent()->removeChild(w);
    bullet_.clearStyle();
    label_.clearStyle();
}

void ReadoutBox::setColour(uint32_t colour)
{
    for (WidgetStyle* s : {&labelStyle_, &bulletStyle_}) {
        s->setContentColour(colour, 0, 0, false);
        s->setTextColour(colour, 0, 0, false);
    }
}

void ReadoutBox::setText(const std::string& text)
{
    const size_t length = std::min(text.size(), sizeof text_ - 1);
    text.copy(text_, length);
    text_[length] = '\0';
    label_.setText(text_);
}

void ReadoutBox::setForcedShown(bool shown)
{
    label_.setForcedShown(shown);
    bullet_.setForcedShown(shown);
}
