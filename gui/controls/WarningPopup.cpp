#include "gui/controls/WarningPopup.h"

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

WarningPopup::WarningPopup(const GuiContext& context, WarningItem* warning, const WidgetPlacement& placement,
                           const WidgetOptions& glyphs)
    : CheckBoxControl(context, warning, glyphs)
{
    (void)placement;
    IconSwitch& marks = iconSwitch();
    attachToRegion(context.region(RegionId::controlSpaced));
    addChild(&marks);
    marks.clearStyle();
    marks.iconA().setStyle(context.style(kTickedStyle));
    marks.iconB().setStyle(context.style(kUntickedStyle));
    caption_ = std::make_unique<TextLabel>(context, 1, utf8ToCodePoints(WindowTexts::text(kCaption)), LABEL_ELIDED,
                                           true, kCaptionMinimumCharacters, -1);
    caption_->setStyle(context.style(kCaptionStyle));
    caption_->setSizePolicy(4, 3);
    caption_->attachToRegion(context.region(RegionId::controlInset));
    addChild(caption_.get());
    itemBinding().refresh();
}

// The check box's destructor takes the parts out; the binding and the state icons go after it,
// in that order, then the click area with its caption.
WarningPopup::~WarningPopup() = default;

void WarningPopup::update()
{
    const WarningItem* warning = binding().warningItem();
    showTicked(warning != nullptr && warning->closeAction().applyValue());
}

bool WarningPopup::onClick(HostWindow* window)
{
    (void)window;
    // The flipped choice marks the warning changed; its update shows it.
    if (WarningItem* warning = binding().warningItem(); isEnabled() && warning != nullptr)
        warning->toggleRemember();
    return true;
}
