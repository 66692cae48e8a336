#include "gui/toolkit/KeypadKey.h"

namespace {

// The glyph of a digit key takes the look of the text-entry labels.
constexpr int kAccentStyle = GuiContext::kPanelTextStyle;

} // namespace

KeypadKey::KeypadKey(const GuiContext& context, int32_t face, int32_t codePoint, const KeypadAction* action,
                     bool accent)
    : TextButton(context, face, codePoint, nullptr, std::string(), &click_, false, 0), accent_(accent),
      action_(action)
{
    click_.bind(this, &KeypadKey::onClicked);
    if (accent_ && icon_)
        icon_->setStyle(context.style(kAccentStyle));
    setCursor(CURSOR_HAND);
}

bool KeypadKey::onClicked(HostWindow* window)
{
    (void)window;
    (*action_)(*this);
    return true;
}
