#include "gui/toolkit/WarningOptOutBox.h"

#include "params/ItemKinds.h"
#include "params/WarningItem.h"
#include "settings/WindowTexts.h"

namespace {

// The check-box glyphs of a warning: a square with a tick (page 1) and an empty square (page 0).
constexpr int32_t kCheckFace = 11;
constexpr int32_t kSquare = 0xF0C8;
constexpr int32_t kSquareCheck = 0xF14A;
// Looks (screen numbering): the ticked and the empty square, the caption.
constexpr int kTickedStyle = 58;
constexpr int kUntickedStyle = 59;
constexpr int kCaptionStyle = 26;
// An elided caption keeps at least this many characters.
constexpr int32_t kCaptionMinimumCharacters = 5;

} // namespace

WarningOptOutBox::WarningOptOutBox(const GuiContext& context, WarningItem* warning)
    : BoxContainer(0), warning_(warning), marks_(*context.regions, kCheckFace, kSquareCheck, kCheckFace, kSquare),
      caption_(context, 1, WindowTexts::text(kCaption), LABEL_ELIDED, true, kCaptionMinimumCharacters, -1)
{
    press_.bind(this, &WarningOptOutBox::onPress);
    move_.bind(this, &WarningOptOutBox::onMove);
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

WarningOptOutBox::~WarningOptOutBox()
{
    binding_.reset();
    removeChild(&caption_);
    removeChild(&marks_);
}

void WarningOptOutBox::showChoice()
{
    const bool on = warning_ != nullptr && warning_->closeAction().applyValue();
    marks_.setCurrentIndex(on ? 1 : 0);
    marks_.setState(8, 0, on);
    caption_.setState(8, 0, on);
    setState(8, 0, on);
}

bool WarningOptOutBox::onPress(HostWindow* window)
{
    // The box acts on the press, as the check box of a setting does.
    if (!isPointerInside() || !tryCapturePointer(window))
        return false;
    // The flipped choice marks the warning changed; its update shows it.
    if (enabled_ && warning_ != nullptr)
        warning_->toggleRemember();
    return true;
}

bool WarningOptOutBox::onMove(HostWindow* window)
{
    return applyCursor(window);
}

void WarningOptOutBox::setEnabled(bool enabled)
{
    enabled_ = enabled;
    marks_.setState(16, 0, !enabled_);
    caption_.setState(16, 0, !enabled_);
    setCursor(enabled_ ? CURSOR_HAND : CURSOR_ARROW);
}

void WarningOptOutBox::childrenChanged()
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

void WarningOptOutBox::updateHoverState()
{
    Widget::updateHoverState();
    const bool hover = enabled_ && pointerOver_;
    setState(1, 0, hover);
    caption_.setState(1, 0, hover);
}
