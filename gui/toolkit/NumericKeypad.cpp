#include "gui/toolkit/NumericKeypad.h"

#include "gui/toolkit/TextEntryField.h"


namespace {

// Huge text face for the characters, huge icon face for the actions.
constexpr int32_t kCharacterFace = 6;
constexpr int32_t kIconFace = 19;
constexpr int32_t kCancelGlyph = 0xF00D;
constexpr int32_t kBackspaceGlyph = 0xF55A;
constexpr int32_t kConfirmGlyph = 0xF00C;
// The keypad's own look; the glyphs of cancel and confirm take the looks of the cancel and
// confirm buttons (the digits' accent and the plain icon look of the others are the keys' own).
constexpr int kKeypadStyle = 75;
constexpr int kCancelStyle = 4;
constexpr int kConfirmStyle = 5;

} // namespace

NumericKeypad::NumericKeypad(const GuiContext& context) : BoxContainer(1)
{
    typeAction_ = [this](KeypadKey& key) { typeKey(key.icon() != nullptr ? key.icon()->codePoint() : 0); };
    backspaceAction_ = [this](KeypadKey&) { backspaceKey(); };
    confirmAction_ = [this](KeypadKey&) { confirmKey(); };
    cancelAction_ = [this](KeypadKey&) { cancelKey(); };
    attachToRegion(context.region(RegionId::popupBody));
    setStyle(context.style(kKeypadStyle));
    setSizePolicy(4, 3);
    const int32_t characterRows[4][3] = {{'7', '8', '9'}, {'4', '5', '6'}, {'1', '2', '3'}, {'-', '0', '.'}};
    auto makeKey = [&](BoxContainer& row, int32_t face, int32_t code, const KeypadAction* action,
                       bool accent) -> KeypadKey& {
        keys_.push_back(std::make_unique<KeypadKey>(context, face, code, action, accent));
        KeypadKey& key = *keys_.back();
        key.attachToRegion(context.region(RegionId::keypadKey));
        row.addChild(&key);
        return key;
    };
    for (const auto& codes : characterRows) {
        rows_.push_back(std::make_unique<BoxContainer>(0));
        BoxContainer& row = *rows_.back();
        row.attachToRegion(context.region(RegionId::gapSpaced));
        row.setPacking(2);
        for (int32_t code : codes)
            makeKey(row, kCharacterFace, code, &typeAction_, code >= '0' && code <= '9');
        addChild(&row);
    }
    rows_.push_back(std::make_unique<BoxContainer>(0));
    BoxContainer& actions = *rows_.back();
    actions.attachToRegion(context.region(RegionId::gapSpaced));
    cancelKey_ = &makeKey(actions, kIconFace, kCancelGlyph, &cancelAction_, false);
    cancelKey_->icon()->setStyle(context.style(kCancelStyle));
    makeKey(actions, kIconFace, kBackspaceGlyph, &backspaceAction_, false);
    confirmKey_ = &makeKey(actions, kIconFace, kConfirmGlyph, &confirmAction_, false);
    confirmKey_->icon()->setStyle(context.style(kConfirmStyle));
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
    // The keys go first, then the rows that held them; the actions the keys point to outlive both.
    cancelKey_ = nullptr;
    confirmKey_ = nullptr;
    keys_.clear();
    rows_.clear();
}

void NumericKeypad::setFocusedEdit(TextEntryField* entry)
{
    if (entry == focusedEdit_)
        return;
    focusedEdit_ = entry;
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
    if (focusedEdit_ != nullptr)
        focusedEdit_->insertTypedChar();
}

void NumericKeypad::backspaceKey()
{
    if (focusedEdit_ != nullptr)
        focusedEdit_->backspace();
}

void NumericKeypad::confirmKey()
{
    if (focusedEdit_ != nullptr)
        focusedEdit_->onEnterKey(nullptr);
}

void NumericKeypad::cancelKey()
{
    if (focusedEdit_ != nullptr)
        focusedEdit_->leaveEditMode();
}
