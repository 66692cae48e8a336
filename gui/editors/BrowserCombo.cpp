#include "gui/editors/BrowserCombo.h"

#include <algorithm>

namespace {

constexpr int32_t kChevronDown = 0xF078;
constexpr int32_t kChevronFace = 14;
constexpr int32_t kValueGlyphs = 24;

} // namespace

BrowserCombo::BrowserCombo(const GuiContext& context, int32_t iconFace, int32_t iconCode)
    : DropDown(context, 1, nullptr, 1), icon_(*context.regions, iconFace, iconCode),
      valueLabel_(context, 2, std::vector<int32_t> {}, LABEL_ELIDED, false, 0, kValueGlyphs),
      chevron_(*context.regions, kChevronFace, kChevronDown)
{
    WidgetStyle* text = context.style(GuiContext::kPanelTextStyle);
    attachToRegion(context.region(RegionId::dropDownButton));
    setPacking(1);
    for (Widget* part : std::initializer_list<Widget*> {&icon_, &valueLabel_, &chevron_})
        part->setStyle(text);
    valueLabel_.setSizePolicy(4, 3);
    addChild(&icon_);
    addChild(&valueLabel_);
    addChild(&chevron_);
    // The list opens below the box with its right edge at the box's.
    setPlacement(0, 1);
}

BrowserCombo::~BrowserCombo()
{
    setOpen(false);
    if (scroll_)
        panel_.removeChild(scroll_.get());
    scroll_.reset();
    source_.reset();
    removeAllChildren();
}

void BrowserCombo::showValueText(const std::string& text)
{
    valueLabel_.setText(text);
}

void BrowserCombo::reserveValueGlyphs(int32_t count)
{
    const int32_t wanted = std::max(count, kValueGlyphs);
    if (wanted > valueLabel_.glyphCapacity())
        valueLabel_.setGlyphCapacity(wanted);
}

void BrowserCombo::setHighlighted(bool on)
{
    setState(8, 0, on);
    for (Widget* part : std::initializer_list<Widget*> {&icon_, &valueLabel_, &chevron_})
        part->setState(8, 0, on);
}
