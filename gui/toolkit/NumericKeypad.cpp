#include "gui/toolkit/NumericKeypad.h"

#include "gui/toolkit/TextEntryField.h"

#include <functional>

namespace {

// Huge text face for the characters, huge icon face for the actions.
constexpr int32_t kCharacterFace = 6;
constexpr int32_t kIconFace = 19;
constexpr int32_t kCancelGlyph = 0xF00D;
constexpr int32_t kBackspaceGlyph = 0xF55A;
constexpr int32_t kConfirmGlyph = 0xF00C;
constexpr int kKeypadStyle = 72;
// Glyph looks: the digits take the entry labels' style, the sign and the point the plain caption
// style, the backspace glyph the plain icon style, cancel and confirm the styles of the cancel
// and confirm buttons.
constexpr int kDigitStyle = GuiContext::kPanelTextStyle;
constexpr int kPlainCaptionStyle = 39;
constexpr int kPlainIconStyle = 38;
constexpr int kCancelStyle = 4;
constexpr int kConfirmStyle = 5;

} // namespace

NumericKeypad::NumericKeypad(const GuiContext& context) : BoxContainer(1)
{
    attachToRegion(context.region(22));
    setStyle(context.style(kKeypadStyle));
    setSizePolicy(4, 3);
    const int32_t characterRows[4][3] = {{'7', '8', '9'}, {'4', '5', '6'}, {'1', '2', '3'}, {'-', '0', '.'}};
    auto makeKey = [&](BoxContainer& row, std::function<void()> action) -> ItemButton& {
        clicks_.push_back(std::make_unique<CallbackDelegate>([action = std::move(action)](HostWindow*) {
            action();
            return true;
        }));
        keys_.push_back(std::make_unique<ItemButton>(context, clicks_.back().get()));
        ItemButton& key = *keys_.back();
        key.attachToRegion(context.region(45));
        key.setLook(context.style(GuiContext::kClickableStyle), context.style(GuiContext::kPanelTextStyle));
        key.setCursor(CURSOR_HAND);
        row.addChild(&key);
        return key;
    };
    for (const auto& codes : characterRows) {
        rows_.push_back(std::make_unique<BoxContainer>(0));
        BoxContainer& row = *rows_.back();
        row.attachToRegion(context.region(2));
        row.setPacking(2);
        for (int32_t code : codes) {
            ItemButton& key = makeKey(row, [this, code] { typeKey(code); });
            key.setCaption(std::string(1, static_cast<char>(code)), kCharacterFace)
                ->setStyle(context.style(code >= '0' && code <= '9' ? kDigitStyle : kPlainCaptionStyle));
        }
        addChild(&row);
    }
    rows_.push_back(std::make_unique<BoxContainer>(0));
    BoxContainer& actions = *rows_.back();
    actions.attachToRegion(context.region(2));
    makeKey(actions, [this] { cancelKey(); }).setIcon(kIconFace, kCancelGlyph)->setStyle(context.style(kCancelStyle));
    makeKey(actions, [this] { backspaceKey(); }).setIcon(kIconFace, kBackspaceGlyph)->setStyle(context.style(kPlainIconStyle));
    makeKey(actions, [this] { confirmKey(); }).setIcon(kIconFace, kConfirmGlyph)->setStyle(context.style(kConfirmStyle));
    addChild(&actions);
    press_.bind(this, &NumericKeypad::onPress);
    subscribeMessage(EVENT_LEFT_PRESS, &press_);
    forceHide();
}

NumericKeypad::~NumericKeypad()
{
    for (auto& row : rows_) {
        row->removeAllChildren();
        removeChild(row.get());
    }
}

void NumericKeypad::setFocusedEdit(TextEntryField* entry)
{
    if (entry == target_)
        return;
    target_ = entry;
    setForcedShown(entry != nullptr);
}

bool NumericKeypad::onPress(HostWindow* window)
{
    // A press between the keys stops here rather than reaching what lies under the keypad.
    return isHoveredIn(window);
}

void NumericKeypad::typeKey(int32_t codePoint)
{
    InputState::process().typedCharacter = codePoint;
    if (target_ != nullptr)
        target_->insertTypedChar();
}

void NumericKeypad::backspaceKey()
{
    if (target_ != nullptr)
        target_->backspace();
}

void NumericKeypad::confirmKey()
{
    if (target_ != nullptr)
        target_->onEnterKey(nullptr);
}

void NumericKeypad::cancelKey()
{
    if (target_ != nullptr)
        target_->leaveEditMode();
}
