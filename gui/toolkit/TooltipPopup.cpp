#include "gui/toolkit/TooltipPopup.h"

#include "gui/host/HostWindow.h"
#include "gui/toolkit/TooltipEntry.h"
#include "settings/WindowTexts.h"

#include <algorithm>

TooltipPopup::TooltipPopup(const GuiContext& context) : BoxContainer(1), context_(&context)
{
    escape_.bind(this, &TooltipPopup::onEscape);
    press_.bind(this, &TooltipPopup::onPress);
    attachToRegion(context.region(RegionId::contextMenu));
    setStyle(context.style(GuiContext::kMenuPopupStyle));
    forceHide();
    setScrolled(true);
    setFreePlacement(true);
    setSizePolicy(0, 0);
    entries_.reserve(6);
    addEntry(3, 14, 0xF0E2, WindowTexts::text("Reset to last loaded value"), false);
    addEntry(4, 14, 0xF0E2, WindowTexts::text("Reset to factory default"), true);
    addEntry(0, 14, 0xF304, WindowTexts::text("Type a value"), false);
    addEntry(1, 14, 0xF0EA, WindowTexts::text("Paste from clipboard"), false);
    addEntry(2, 14, 0xF0C5, WindowTexts::text("Copy to clipboard"), true);
    addEntry(5, 14, 0xF059, WindowTexts::text("What is this?"), false);
    subscribeMessage(EVENT_ESCAPE, &escape_);
    subscribeMessage(EVENT_LEFT_PRESS, &press_);
    subscribeMessage(EVENT_RIGHT_PRESS, &press_);
}

TooltipPopup::~TooltipPopup()
{
    entries_.clear();
    separators_.clear();
}

void TooltipPopup::addEntry(int32_t key, int32_t iconFace, int32_t iconCode, const std::string& text,
                            bool stayInGroup)
{
    if (!stayInGroup) {
        const int32_t old = lastGroup_;
        ++lastGroup_;
        if (old >= 0) {
            auto separator = std::make_unique<Widget>();
            // The separator region is the entries' one-pixel region: the other regions the menu
            // is given (popup, label cell, wide spacing) give a plain widget no height, so a
            // separator in one of them would be a line its style cannot show.
            separator->attachToRegion(context_->region(RegionId::menuEntry));
            separator->setStyle(context_->style(GuiContext::kMenuSeparatorStyle));
            separator->setSizePolicy(4, 0);
            separator->forceHide();
            Widget::addChild(separator.get());
            separators_.push_back(std::move(separator));
        }
    }
    entries_.push_back(std::make_unique<TooltipEntry>(this, *context_, key, lastGroup_, iconFace, iconCode, text));
    Widget::addChild(entries_.back().get());
}

void TooltipPopup::registerWidget(int32_t key, const Widget* widget, int32_t value)
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [key](const auto& e) { return e->key == key; });
    if (it == entries_.end())
        return;
    TooltipEntry& entry = **it;
    if (value > entry.valueTextReserve) {
        entry.valueTextReserve = value;
        entry.valueLabel().setGlyphCapacity(value);
    }
    entry.widgets.insert(widget);
}

void TooltipPopup::showFor(Widget* widget, Point position)
{
    target_ = widget;
    const TooltipEntry* previous = nullptr;
    for (const auto& e : entries_) {
        bool shown = false;
        if (e->widgets.count(widget) != 0) {
            e->action = widget->tooltipAction(e->key);
            e->valueText = widget->tooltipText(e->key);
            e->valueLabel().setText(e->valueText);
            shown = widget->tooltipEnabled(e->key);
        }
        if (shown && previous != nullptr && previous->group != e->group) {
            const auto index = static_cast<size_t>(previous->group);
            if (index < separators_.size())
                separators_[index]->unforceHide();
        }
        if (shown)
            previous = e.get();
        e->setForcedShown(shown);
    }
    unforceHide();
    const Widget* layer = parent();
    const Point base = layer != nullptr ? layer->contentOrigin() : Point {};
    anchor_ = Point {position.x - base.x, position.y - base.y};
    setPosition(anchor_);
}

void TooltipPopup::resize(Size proposed, bool defer)
{
    BoxContainer::resize(proposed, defer);
    // The overlay takes its size only once something on it shows, and the menu knows its own
    // only once it is laid out: the corner goes back to the pointer each time the menu is sized,
    // kept inside the overlay with the size it has now.
    if (!forcedHidden_)
        setPosition(anchor_);
}

void TooltipPopup::close()
{
    if (forcedHidden_)
        return;
    target_ = nullptr;
    forceHide();
    for (const auto& s : separators_)
        if (!s->hidden())
            s->forceHide();
}

bool TooltipPopup::onEscape()
{
    if (forcedHidden_)
        return false;
    close();
    return true;
}

bool TooltipPopup::onPress(HostWindow* window)
{
    if (InputState::process().hoveredWindowCount != 0)
        return false;
    if (window != nullptr)
        window->setHoveredWidget(this);
    if (forcedHidden_)
        return false;
    close();
    return true;
}
