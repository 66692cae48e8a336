#include "gui/controls/ValueEntryField.h"

#include "gui/host/FontFace.h"
#include "gui/host/Utf8.h"
#include "gui/toolkit/HintLabel.h"
#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/TooltipPopup.h"
#include "params/ItemTextInterface.h"
#include "params/SettingsItem.h"

#include <algorithm>

namespace {

constexpr int kResetToLastLoaded = 3;
constexpr int kResetToFactory = 4;

} // namespace

ValueEntryField::ValueEntryField(const GuiContext& context, ItemTextInterface* text, bool entryFlag)
    : TextEntryField(context, entryFlag, text->isMultiLine()), text_(text)
{
    resetFactoryDelegate_.bind(this, &ValueEntryField::resetToFactory);
    resetLoadedDelegate_.bind(this, &ValueEntryField::resetToLastLoaded);
    const bool masked = text_->hidesSecondText();
    setCopyBlocked(masked);
    setMasked(masked);
    const int32_t first = text_->maxTextLength();
    setMaxLength(first, first);
    SettingsItem* owner = item();
    if (context.screen != nullptr && owner != nullptr) {
        Screen* menu = context.screen;
        if (owner->offersFactoryReset())
            attachTooltip(menu, kResetToFactory, &resetFactoryDelegate_, nullptr, nullptr, first);
        if (owner->offersLastLoadedReset())
            attachTooltip(menu, kResetToLastLoaded, &resetLoadedDelegate_, nullptr, nullptr, first);
    }
}

ValueEntryField::~ValueEntryField()
{
    if (editStateHanded_)
        text_->setEditState(nullptr);
    HintLabel* hint = screen_ != nullptr ? screen_->hintLabel() : nullptr;
    if (hint != nullptr && (hint->owner() == this || (hintOwner_ != nullptr && hint->owner() == hintOwner_))) {
        hint->setOwner(nullptr);
        hint->forceHide();
    }
}

SettingsItem* ValueEntryField::item() const
{
    return text_ != nullptr ? text_->part() : nullptr;
}

void ValueEntryField::update()
{
    const bool masked = text_->hidesSecondText();
    setCopyBlocked(masked);
    setMasked(masked);
    setMaxLength(text_->maxTextLength(), text_->entryLimit());
    if (updateWantedWidth())
        propagateLayoutChange(this);
    reloadText();
}

void ValueEntryField::reserveLayout()
{
    TextLabel::reserveLayout();
}

bool ValueEntryField::updateWantedWidth()
{
    constexpr int32_t kFewest = 4;
    constexpr int32_t kMost = 24;
    const int32_t characters = std::clamp(maxLength() + 1, kFewest, kMost);
    const FontFace* f = face();
    // The entry's face is monospaced: the ellipsis is three character widths.
    const int32_t wanted = f != nullptr ? characters * f->ellipsisWidth() / 3 : 0;
    if (wanted == wantedWidth_)
        return false;
    wantedWidth_ = wanted;
    return true;
}

Size ValueEntryField::preferredSize() const
{
    Size p = TextEntryField::preferredSize();
    p.width = wantedWidth_;
    return p;
}

void ValueEntryField::fontChanged()
{
    updateWantedWidth();
    TextEntryField::fontChanged();
}

bool ValueEntryField::reloadText()
{
    // Mend of a fault: an open edit keeps what is typed; the item's text, refreshed by a change
    // from elsewhere (a preset, the remote, the other view), would overwrite it. The field shows
    // the item's text again once the edit ends.
    if (editModeActive())
        return false;
    const char* value = text_->valueText(0);
    const bool changed = setText(value != nullptr ? std::string(value) : std::string());
    saveText();
    setAlternateStyle(text_->textFlag);
    // A read-out that changes under the pointer keeps its whole-text hint up to date.
    if (HintLabel* hint = screen_ != nullptr ? screen_->hintLabel() : nullptr; hint != nullptr && hint->owner() == this)
        updateWholeTextHint(*hint);
    return changed;
}

bool ValueEntryField::loadEditText()
{
    text_->setEditState(&editState());
    editStateHanded_ = true;
    showRefusal(std::string());
    // The edit starts from the item's edit text, the form it reads back, not from the text shown.
    const std::string value = text_->hidesSecondText() ? std::string() : text_->editText(0);
    const std::vector<int32_t> edited = utf8ToCodePoints(value);
    if (edited == codePoints_)
        return false;
    codePoints_ = edited;
    refreshText();
    return true;
}

bool ValueEntryField::restoreText()
{
    if (editStateHanded_ && !editModeActive()) {
        text_->setEditState(nullptr);
        editStateHanded_ = false;
    }
    // Not the text shown when the edit began: the item may have changed meanwhile (a preset, the
    // other view), and an applied text shows as the item took it.
    return reloadText();
}

void ValueEntryField::apply()
{
    // The item's text store turns the typed code points into the plain text handed over (slot 0's
    // buffer, copied at once: the item's own text operations for the slot overwrite it). Whether
    // the item takes it, cuts it or refuses it is the item's reading; a refused text shows the
    // item's value again when the edit ends. The item's reason, asked before the hand-over (its
    // answer for the value as it stands), is said beside the control.
    SettingsItem* owner = item();
    const std::string typed =
        owner != nullptr ? std::string(owner->storeUtf8Text(0, codePoints_)) : codePointsToUtf8(codePoints_);
    lastRefusal_ = text_->textRefusal(typed.c_str());
    text_->setFromText(typed.c_str(), 0);
    showRefusal(lastRefusal_);
}

void ValueEntryField::showRefusal(const std::string& text)
{
    HintLabel* hint = screen_ != nullptr ? screen_->hintLabel() : nullptr;
    if (hint == nullptr)
        return;
    Widget* owner = hintOwner_ != nullptr ? hintOwner_ : this;
    if (text.empty()) {
        if (hint->owner() == owner) {
            hint->setOwner(nullptr);
            hint->setForcedShown(false);
        }
        return;
    }
    screen_->showRefusal(*owner, text);
}

void ValueEntryField::pointerMoved()
{
    if (HintLabel* hint = screen_ != nullptr ? screen_->hintLabel() : nullptr)
        updateWholeTextHint(*hint);
}

void ValueEntryField::updateWholeTextHint(HintLabel& hint)
{
    // A refusal stays its time wherever the pointer goes: the pointer moves on as the user reads
    // it (or clicks elsewhere, which is what applied the refused text).
    if (hint.holdsRefusal())
        return;
    const InputState& in = InputState::process();
    const bool over = !effectivelyHidden() && (pointerOver_ || in.hoveredWindowCount == 0)
        && outerRect_.contains(getPointerPosition(in));
    const Size room = availableBox();
    const bool cut = naturalSize_.width > room.width || naturalSize_.height > room.height;
    const bool buttonsUp = in.leftPressPoint == kNoPoint && in.rightPressPoint == kNoPoint && in.middlePressPoint == kNoPoint;
    // Shown above the field, as a refusal is: over the field, the field's own redraw (its hover
    // look) would cover it. A masked value is never shown, and a text being typed scrolls to its
    // caret instead.
    if (over && cut && buttonsUp && !editModeActive() && !text_->hidesSecondText()) {
        if (hint.owner() != this || hint.forcedHidden() || hint.codePoints() != codePoints_)
            hint.showAbove(*this, face(), text(), std::chrono::milliseconds {0});
    } else if (hint.owner() == this) {
        hint.setOwner(nullptr);
        hint.setForcedShown(false);
    }
}

bool ValueEntryField::resetToFactory()
{
    if (SettingsItem* owner = item())
        owner->restoreByUser(1);
    return true;
}

bool ValueEntryField::resetToLastLoaded()
{
    if (SettingsItem* owner = item())
        owner->restoreByUser(2);
    return true;
}
