#include "gui/toolkit/WarningCheckBox.h"

#include "gui/toolkit/WidgetOptions.h"
#include "params/ItemKinds.h"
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
    : BoxContainer(0), warning_(warning),
      marks_(*context.regions, glyphs.iconFace, glyphs.iconCode, glyphs.iconFace, glyphs.secondIconCode),
      caption_(context, 1, WindowTexts::text(kCaption), LABEL_ELIDED, true, kCaptionMinimumCharacters, -1)
{
    press_.bind(this, &WarningCheckBox::onPress);
    move_.bind(this, &WarningCheckBox::onMove);
    subscribeMessage(EVENT_LEFT_PRESS, &press_);
    subscribeMessage(EVENT_POINTER_MOVE, &move_);
    setCursor(CURSOR_HAND);
    if (warning_ != nullptr)
        binding_ = std::make_unique<KindItemBinding>(&isWarningItem, warning_, this);
    attachToRegion(context.region(RegionId::controlSpaced));
    addChild(&marks_);
    marks_.clearStyle();
    marks_.iconA().setStyle(context.style(kTickedStyle));
    marks_.iconB().setStyle(context.style(kUntickedStyle));
    caption_.setStyle(context.style(kCaptionStyle));
    caption_.setSizePolicy(4, 3);
    caption_.attachToRegion(context.region(RegionId::controlInset));
    addChild(&caption_);
    if (binding_)
        binding_->refresh();
    else
        showChoice();
}

WarningCheckBox::~WarningCheckBox()
{
    binding_.reset();
    removeChild(&caption_);
    removeChild(&marks_);
}

void WarningCheckBox::showChoice()
{
    const bool on = warning_ != nullptr && warning_->closeAction().applyValue();
    marks_.setCurrentIndex(on ? 1 : 0);
    marks_.setState(8, 0, on);
    caption_.setState(8, 0, on);
    setState(8, 0, on);
}

bool WarningCheckBox::onPress(HostWindow* window)
{
    // The box acts on the press, as the check box of a setting does.
    if (!isPointerInside() || !tryCapturePointer(window))
        return false;
    return onClick(window);
}

bool WarningCheckBox::onClick(HostWindow* window)
{
    (void)window;
    // The flipped choice marks the warning changed; its update shows it.
    if (enabled_ && warning_ != nullptr)
        warning_->toggleRemember();
    return true;
}

bool WarningCheckBox::onMove(HostWindow* window)
{
    return applyCursor(window);
}

void WarningCheckBox::setEnabled(bool enabled)
{
    enabled_ = enabled;
    marks_.setState(16, 0, !enabled_);
    caption_.setState(16, 0, !enabled_);
    setCursor(enabled_ ? CURSOR_HAND : CURSOR_ARROW);
}

void WarningCheckBox::childrenChanged()
{
    if (!binding_)
        return;
    SettingsItem* item = binding_->boundItem();
    const bool dimmed = !item->effectiveEnabled();
    if (dimmed != dimmed_) {
        dimmed_ = dimmed;
        setState(2, 0, dimmed_);
        setEnabled(enabled_);
    }
    caption_.setState(2, 0, dimmed);
    marks_.setState(2, 0, dimmed_);
}

void WarningCheckBox::updateHoverState()
{
    Widget::updateHoverState();
    const bool hover = enabled_ && pointerOver_;
    setState(1, 0, hover);
    caption_.setState(1, 0, hover);
}
