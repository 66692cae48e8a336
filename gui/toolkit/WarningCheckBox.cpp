#include "gui/toolkit/WarningCheckBox.h"

#include "gui/host/Utf8.h"
#include "gui/toolkit/WidgetOptions.h"
#include "params/WarningItem.h"
#include "settings/WindowTexts.h"

namespace {

// Looks (screen numbering): the ticked and the empty square, the caption.
constexpr int kTickedStyle = 58;
constexpr int kUntickedStyle = 59;
constexpr int kCaptionStyle = 26;
// An elided caption keeps at least this many characters.
constexpr int32_t kCaptionMinimumCharacters = 5;

} // namespace

WarningCheckBox::WarningCheckBox(const GuiContext& context, WarningItem* warning, const WidgetOptions& glyphs)
    : ClickArea(context, 0),
      // Style code 0: the glyphs are not held square.
      marks_(IconSwitch::fromGlyphSet(*context.regions, glyphs, false)), binding_(warning, this)
{
    attachToRegion(context.region(RegionId::controlSpaced));
    addChild(&marks_);
    marks_.clearStyle();
    marks_.iconA().setStyle(context.style(kTickedStyle));
    marks_.iconB().setStyle(context.style(kUntickedStyle));
    caption_ = std::make_unique<TextLabel>(context, 1, utf8ToCodePoints(WindowTexts::text(kCaption)), LABEL_ELIDED,
                                           true, kCaptionMinimumCharacters, -1);
    caption_->setStyle(context.style(kCaptionStyle));
    caption_->setSizePolicy(4, 3);
    caption_->attachToRegion(context.region(RegionId::controlInset));
    addChild(caption_.get());
    binding_.refresh();
}

WarningCheckBox::~WarningCheckBox()
{
    // The binding and the state icons go after this body, in that order, then the click area
    // with its caption.
    removeAllChildren();
}

void WarningCheckBox::update()
{
    const WarningItem* warning = binding_.warning();
    const bool on = warning != nullptr && warning->closeAction().applyValue();
    marks_.setCurrentIndex(on ? 1 : 0);
    marks_.setState(8, 0, on);
    if (caption_)
        caption_->setState(8, 0, on);
    setState(8, 0, on);
}

bool WarningCheckBox::onClick(HostWindow* window)
{
    (void)window;
    // The flipped choice marks the warning changed; its update shows it.
    if (WarningItem* warning = binding_.warning(); isEnabled() && warning != nullptr)
        warning->toggleRemember();
    return true;
}

bool WarningCheckBox::applyCursor(HostWindow* window)
{
    // An icon-only box shows the hand over its icon alone; this one always has its caption.
    if (iconOnly_ && !marks_.isPointerInside())
        return false;
    return Widget::applyCursor(window);
}

void WarningCheckBox::setEnabled(bool enabled)
{
    enabled_ = enabled;
    marks_.setState(16, 0, !enabled_);
    if (caption_)
        caption_->setState(16, 0, !enabled_);
    setCursor(enabled_ ? CURSOR_HAND : CURSOR_ARROW);
}

void WarningCheckBox::setDimmed(bool controlDimmed, bool captionDimmed)
{
    ClickArea::setDimmed(controlDimmed, captionDimmed);
    marks_.setState(2, 0, dimmed_);
}

void WarningCheckBox::childrenChanged()
{
    SettingsItem* item = binding_.boundItem();
    if (item == nullptr)
        return;
    SettingsItem* second = binding_.secondItem() != nullptr ? binding_.secondItem() : item;
    setDimmed(!item->effectiveEnabled(), !second->effectiveEnabled());
}

void WarningCheckBox::updateHoverState()
{
    Widget::updateHoverState();
    const bool hover = isEnabled() && pointerOver_;
    setState(1, 0, hover);
    if (caption_)
        caption_->setState(1, 0, hover);
    if (iconOnly_)
        marks_.setState(1, 0, hover);
}
