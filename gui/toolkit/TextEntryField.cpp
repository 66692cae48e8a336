#include "gui/toolkit/TextEntryField.h"

#include "gui/host/Clipboard.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ClipScope.h"
#include "gui/host/HostWindow.h"
#include "gui/host/ImageSurface.h"
#include "gui/toolkit/NumericKeypad.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/TooltipPopup.h"
#include "platform/OsWindow.h"

#include <algorithm>
#include <limits>

TextEntryField* TextEntryField::s_focused = nullptr;

namespace {

Point pointer()
{
    return InputState::process().pointerPosition;
}

bool shiftHeld()
{
    return InputState::process().shiftHeld;
}

bool ctrlHeld()
{
    return InputState::process().ctrlHeld;
}

} // namespace

TextEntryField* TextEntryField::focusedEntry()
{
    return s_focused;
}

void TextEntryField::setFocusedEntry(TextEntryField* entry)
{
    s_focused = entry;
}

TextEntryField::TextEntryField(const GuiContext& context, bool dropLastWhenFull, bool multiLine)
    : TextLabel(context, 8, std::vector<int32_t> {}, multiLine ? LABEL_WRAPPED : LABEL_CLIPPED, false, -1, 0),
      dropLastWhenFull_(dropLastWhenFull), multiLine_(multiLine), context_(context)
{
    setStyle(context.themeStyle(&ColourTheme::entryStyle));
    attachToRegion(context.region(RegionId::textEntry));
    setSizePolicy(4, 3);
    moveDelegate_.bind(this, &TextEntryField::onMove);
    pressDelegate_.bind(this, &TextEntryField::onLeftPress);
    releaseDelegate_.bind(this, &TextEntryField::onLeftRelease);
    beginDelegate_.bind(this, &TextEntryField::onBeginEditEvent);
    dragDelegate_.bind(this, &TextEntryField::onLeftDrag);
    selectAllDelegate_.bind(this, &TextEntryField::selectAll);
    copyDelegate_.bind(this, &TextEntryField::copySelection);
    cutDelegate_.bind(this, &TextEntryField::cutSelection);
    escapeDelegate_.bind(this, &TextEntryField::onEscapeKey);
    enterDelegate_.bind(this, &TextEntryField::onEnterKey);
    backspaceDelegate_.bind(this, &TextEntryField::backspace);
    deleteDelegate_.bind(this, &TextEntryField::deleteForward);
    homeDelegate_.bind(this, &TextEntryField::onHomeKey);
    endDelegate_.bind(this, &TextEntryField::onEndKey);
    pasteDelegate_.bind(this, &TextEntryField::onPasteEvent);
    characterDelegate_.bind(this, &TextEntryField::insertTypedChar);
    pasteAllDelegate_.bind(this, &TextEntryField::pasteReplacingAll);
    leftDelegate_.bind(this, &TextEntryField::onArrowLeft);
    rightDelegate_.bind(this, &TextEntryField::onArrowRight);
    upDelegate_.bind(this, &TextEntryField::onArrowUp);
    downDelegate_.bind(this, &TextEntryField::onArrowDown);
    subscribeMessage(EVENT_POINTER_MOVE, &moveDelegate_);
    subscribeMessage(EVENT_LEFT_PRESS, &pressDelegate_);
    subscribeMessage(EVENT_LEFT_RELEASE, &releaseDelegate_);
    subscribeMessage(kBeginEditEvent, &beginDelegate_);
    subscribeMessage(EVENT_LEFT_DRAG, &dragDelegate_);
    subscribeMessage(EVENT_SELECT_ALL, &selectAllDelegate_);
    subscribeMessage(EVENT_COPY, &copyDelegate_);
    subscribeMessage(EVENT_CUT, &cutDelegate_);
    subscribeMessage(EVENT_ESCAPE, &escapeDelegate_);
    subscribeMessage(EVENT_ENTER, &enterDelegate_);
    subscribeMessage(EVENT_BACKSPACE, &backspaceDelegate_);
    subscribeMessage(EVENT_DELETE, &deleteDelegate_);
    subscribeMessage(EVENT_HOME, &homeDelegate_);
    subscribeMessage(EVENT_END, &endDelegate_);
    subscribeMessage(EVENT_PASTE_TEXT, &pasteDelegate_);
    subscribeMessage(EVENT_CHARACTER, &characterDelegate_);
    subscribeMessage(EVENT_ARROW_LEFT, &leftDelegate_);
    subscribeMessage(EVENT_ARROW_RIGHT, &rightDelegate_);
    subscribeMessage(EVENT_ARROW_UP, &upDelegate_);
    subscribeMessage(EVENT_ARROW_DOWN, &downDelegate_);
    setCursor(CURSOR_IBEAM);
    if (context.screen != nullptr) {
        Screen* menu = context.screen;
        // Mend of a fault (see setInactive): a dimmed entry offers no paste into it.
        attachTooltip(menu, 1, &pasteAllDelegate_, [this] { return enabled_ && !inactive_; }, nullptr, 0);
        attachTooltip(menu, 2, &copyDelegate_, [this] { return hasSelection(); }, nullptr, 0);
    }
    reserveLayout();
}

TextEntryField::~TextEntryField()
{
    if (s_focused == this)
        s_focused = nullptr;
    // The keypad must not keep typing into an entry that is gone.
    if (editKeypad_ != nullptr && editKeypad_->focusedEdit() == this)
        editKeypad_->setFocusedEdit(nullptr);
}

// --- State ---

CharRange TextEntryField::selection() const
{
    if (activeSelection_ < 0 || static_cast<size_t>(activeSelection_) >= selections_.size())
        return CharRange {kNone, kNone};
    return selections_[static_cast<size_t>(activeSelection_)];
}

int32_t TextEntryField::caretWidth() const
{
    return region_ != nullptr ? region_->gap() : 0;
}

Point TextEntryField::textOrigin() const
{
    return Point {contentOrigin_.x + textScroll_.x, contentOrigin_.y + textScroll_.y};
}

Point TextEntryField::caretPoint(int32_t index) const
{
    const std::vector<PlacedGlyph>& glyphs = textLayout().glyphs();
    if (index <= 0 || static_cast<size_t>(index - 1) >= glyphs.size())
        return Point {0, 0};
    const PlacedGlyph& g = glyphs[static_cast<size_t>(index - 1)];
    return Point {g.x, g.lineTop};
}

bool TextEntryField::setMaxLength(int32_t reserve, int32_t maximum)
{
    const int32_t old = maxLength_;
    maxLength_ = maximum;
    if (TextLabel::setGlyphCapacity(reserve))
        return true;
    if (maximum != old) {
        reserveLayout();
        updateOverflowPopup();
        return true;
    }
    return false;
}

void TextEntryField::reserveLayout()
{
    glyphCapacity_ = std::max(glyphCapacity_, maxLength_);
    TextLabel::reserveLayout();
    savedText_.reserve(static_cast<size_t>(std::max(reservedGlyphs_, 0)));
}

void TextEntryField::setAlternateStyle(bool on)
{
    if (on == alternateStyle_)
        return;
    alternateStyle_ = on;
    setStyle(context_.themeStyle(on ? &ColourTheme::entryStyleAlternate : &ColourTheme::entryStyle));
}

void TextEntryField::setMasked(bool masked)
{
    if (textLayout().masked() == masked)
        return;
    textLayout().setMasked(masked);
    refreshText();
}

void TextEntryField::setEnabled(bool on)
{
    enabled_ = on;
    setState(16, 0, !on);
}

void TextEntryField::setInactive(bool inactive)
{
    // Mend of a fault: a control drawn dimmed that still takes input edits a setting that looks
    // disabled. A dimmed entry leaves edit mode here without applying, and beginEdit and
    // onLeftPress refuse to enter it.
    inactive_ = inactive;
    setState(2, 0, inactive);
    setCursor(inactive ? CURSOR_ARROW : CURSOR_IBEAM);
    setState(1, 0, enabled_ && !inactive_ && pointerOver_);
    if (inactive)
        leaveEditMode();
}

void TextEntryField::updateHoverState(HostWindow* window)
{
    pointerOver_ = isHoveredIn(window);
    setState(1, 0, enabled_ && !inactive_ && pointerOver_);
}

void TextEntryField::refreshText()
{
    modified_ = true;
    TextLabel::refreshText();
}

bool TextEntryField::restoreText()
{
    if (codePoints_ == savedText_)
        return false;
    codePoints_ = savedText_;
    refreshText();
    return true;
}

// --- Caret and selection ---

void TextEntryField::setCaret(int32_t index, bool moveGoal)
{
    if (index == caret_)
        return;
    if (caret_ >= 0)
        invalidateRect(caretRect_, 3);
    if (moveGoal)
        goalIndex_ = index;
    const bool wasActive = isEditModeActive() || !selections_.empty();
    caret_ = index;
    editState_.position = caret_ >= 0 ? caret_ : -1;
    scrollToCaret();
    setState(8, 0, caret_ >= 0);
    if (caret_ >= 0) {
        s_focused = this;
        reveal();
    } else {
        announceDetach();
    }
    const bool active = isEditModeActive() || !selections_.empty();
    if (active != wasActive)
        propagateLayoutChange(this);
}

void TextEntryField::setSelection(int32_t a, int32_t b)
{
    const bool valid = a != b;
    const CharRange wanted {std::min(a, b), std::max(a, b)};
    if (activeSelection_ >= 0) {
        if (valid) {
            if (selections_[static_cast<size_t>(activeSelection_)] != wanted) {
                selections_[static_cast<size_t>(activeSelection_)] = wanted;
                invalidateRect(coverRect_, 3);
            }
        } else {
            // Only redrawn: the entry leaves its active layout where edit mode ends (the common
            // exit lays it out again) or where the text changes with the range (a deleted run
            // refreshes it), not because a range went.
            selections_.erase(selections_.begin() + activeSelection_);
            activeSelection_ = -1;
            invalidateRect(coverRect_, 3);
        }
        return;
    }
    if (!valid)
        return;
    activeSelection_ = static_cast<int32_t>(selections_.size());
    addSelectionRange(wanted);
    if (selections_[static_cast<size_t>(activeSelection_)] != wanted) {
        selections_[static_cast<size_t>(activeSelection_)] = wanted;
        invalidateRect(coverRect_, 3);
    }
}

// --- Edit mode ---

bool TextEntryField::hasHelperContent() const
{
    return editKeypad_ != nullptr && editKeypad_->parent() != nullptr;
}

bool TextEntryField::beginEdit(HostWindow* window)
{
    // Mend of a fault (see setInactive): a dimmed entry does not enter edit mode.
    if (inactive_)
        return false;
    // An edit begun by a press takes the pointer first and is refused without it. The program's
    // own file dialog (the file choosers are this toolkit's on Linux) begins the name entry's
    // edit when it opens, with no press and so no window to capture in: that edit starts
    // without a capture.
    if (window != nullptr && !tryCapturePointer(window))
        return false;
    clickLevel_ = 0;
    if (enabled_ && editKeypad_ != nullptr && editKeypad_->focusedEdit() != this)
        editKeypad_->setFocusedEdit(this);
    if (editModeActive_) {
        repeatedPress();
        return true;
    }
    editModeActive_ = true;
    if (!loadEditText() && (mode_ == LABEL_WRAPPED || mode_ == LABEL_ELIDED || mode_ == LABEL_ELIDED_COMPACT))
        refreshText();
    const int32_t n = length();
    if (n > 0) {
        setCaret(n);
        setSelection(0, n);
    } else {
        setCaret(0);
    }
    modified_ = false;
    return true;
}

void TextEntryField::repeatedPress()
{
    const Point p0 = pointer();
    const int32_t p = caretIndexAt(p0.x, p0.y);
    const int32_t n = length();
    if (p != pressIndex_) {
        goalIndex_ = p;
        return;
    }
    if (p != goalIndex_ || n == 0) {
        setSelection(0, 0);
        setCaret(p);
        goalIndex_ = p;
        return;
    }
    int32_t q = goalIndex_;
    if (q == n || (q >= 0 && q < n && codePoints_[static_cast<size_t>(q)] == 10))
        --q;
    const int32_t ws = previousWordStart(q);
    const int32_t we = nextWordEnd(ws + 1);
    const CharRange sel = selection();
    const bool everything = hasSelection() && sel.start == 0 && sel.end == n;
    if (ws == we && !everything) {
        setCaret(n);
        if (n > 0)
            setSelection(0, n);
    } else if (!hasSelection()) {
        clickLevel_ = 1;
        setCaret(we);
        setSelection(ws, we);
    } else {
        const int32_t ls = lineStart(goalIndex_);
        const int32_t le = lineEnd(ls);
        if (everything) {
            setSelection(0, 0);
            setCaret(p);
        } else if ((sel.start == ls && sel.end == le) || ls == le) {
            setCaret(n);
            setSelection(0, n);
        } else if (sel.start == ws && sel.end == we) {
            clickLevel_ = 2;
            setCaret(le);
            setSelection(ls, le);
        } else {
            setSelection(0, 0);
            setCaret(p);
        }
    }
    goalIndex_ = p;
}

void TextEntryField::commonExit()
{
    const bool wasActive = editModeActive_;
    editModeActive_ = false;
    modified_ = false;
    if (caret_ != kNone) {
        invalidateRect(caretRect_, 3);
        goalIndex_ = kNone;
        setCaret(kNone, false);
    }
    setSelection(0, 0);
    if (!restoreText() && wasActive && (mode_ == LABEL_WRAPPED || mode_ == LABEL_ELIDED || mode_ == LABEL_ELIDED_COMPACT))
        propagateLayoutChange(this);
    if (editKeypad_ != nullptr && editKeypad_->focusedEdit() == this)
        editKeypad_->setFocusedEdit(nullptr);
}

void TextEntryField::tellOwner()
{
    if (ownerEditField_ != nullptr)
        ownerEditField_->leaveEditMode();
}

bool TextEntryField::leaveEditMode()
{
    if (caret_ < 0)
        return false;
    commonExit();
    tellOwner();
    return true;
}

void TextEntryField::applyAndLeaveEditMode()
{
    apply();
    commonExit();
}

bool TextEntryField::onEnterKey(HostWindow* window)
{
    if (caret_ < 0) {
        if (s_focused == nullptr && window != nullptr)
            return beginEdit(window);
        return false;
    }
    if (enabled_) {
        if (shiftHeld() && multiLine_) {
            InputState::process().typedCharacter = 10;
            insertTypedChar();
        } else {
            apply();
            commonExit();
        }
    } else {
        commonExit();
    }
    tellOwner();
    return true;
}

// --- Editing ---

void TextEntryField::deleteRun(int32_t start, int32_t count)
{
    if (count <= 0)
        return;
    codePoints_.erase(codePoints_.begin() + start, codePoints_.begin() + start + count);
    refreshText();
    if (caret_ != start)
        setCaret(start);
}

bool TextEntryField::insertTypedChar()
{
    if (!inEditMode())
        return false;
    if (!enabled_)
        return true;
    if (hasSelection()) {
        const CharRange sel = selection();
        const int32_t k = sel.end - sel.start;
        codePoints_.erase(codePoints_.begin() + sel.start, codePoints_.begin() + sel.end);
        refreshText();
        if (caret_ > sel.start)
            setCaret(caret_ - std::min(caret_ - sel.start, k));
        setSelection(0, 0);
    }
    int32_t c = length();
    if (dropLastWhenFull_ && c != caret_ && c >= maxLength_ && c > 0) {
        codePoints_.pop_back();
        refreshText();
        c = length();
    }
    if (c >= maxLength_)
        return true;
    const int32_t at = std::clamp(caret_, 0, c);
    codePoints_.insert(codePoints_.begin() + at, InputState::process().typedCharacter);
    refreshText();
    setCaret(at + 1);
    return true;
}

bool TextEntryField::deleteSelection()
{
    if (!hasSelection())
        return false;
    const CharRange sel = selection();
    setSelection(0, 0);
    deleteRun(sel.start, sel.end - sel.start);
    return true;
}

bool TextEntryField::backspace()
{
    if (!inEditMode())
        return false;
    if (!enabled_)
        return true;
    if (!deleteSelection() && caret_ > 0) {
        const int32_t start = ctrlHeld() ? previousWordStart(caret_ - 1) : caret_ - 1;
        deleteRun(start, caret_ - start);
    }
    return true;
}

bool TextEntryField::deleteForward()
{
    if (!inEditMode())
        return false;
    if (!enabled_)
        return true;
    if (!deleteSelection() && caret_ < length()) {
        deleteRun(caret_, 1);
    }
    return true;
}

bool TextEntryField::moveCaret(int direction)
{
    if (!inEditMode())
        return false;
    const int32_t n = length();
    const bool forward = direction == EVENT_ARROW_RIGHT || direction == EVENT_ARROW_DOWN;
    const bool vertical = direction == EVENT_ARROW_UP || direction == EVENT_ARROW_DOWN;
    const bool possible = (direction == EVENT_ARROW_LEFT || direction == EVENT_ARROW_UP) ? caret_ > 0 : caret_ < n;
    if (!possible)
        return true;
    const bool shift = shiftHeld();
    const bool ctrl = ctrlHeld();
    const bool moveGoal = !vertical;
    auto step = [&](int32_t p) {
        switch (direction) {
        case EVENT_ARROW_LEFT: return ctrl ? previousWordStart(p - 1) : p - 1;
        case EVENT_ARROW_RIGHT: return ctrl ? nextWordEnd(p + 1) : p + 1;
        case EVENT_ARROW_UP: return verticalTarget(false);
        default: return verticalTarget(true);
        }
    };
    if (!hasSelection()) {
        const int32_t t = step(caret_);
        if (shift)
            setSelection(t, caret_);
        setCaret(t, moveGoal);
        return true;
    }
    const CharRange sel = selection();
    if (!shift) {
        setCaret(forward ? sel.end : sel.start, true);
        setSelection(0, 0);
        return true;
    }
    const int32_t leading = forward ? sel.end : sel.start;
    const int32_t trailing = forward ? sel.start : sel.end;
    if (caret_ == leading) {
        const int32_t t = step(forward ? sel.end : sel.start);
        setSelection(t, trailing);
        setCaret(t, moveGoal);
    } else {
        const int32_t t = step(forward ? sel.start : sel.end);
        if (t == leading)
            setSelection(0, 0);
        else
            setSelection(t, leading);
        setCaret(t, moveGoal);
    }
    return true;
}

bool TextEntryField::onHomeKey()
{
    if (!inEditMode())
        return false;
    const int32_t old = caret_;
    const int32_t target = ctrlHeld() ? 0 : lineStart(caret_);
    setCaret(target);
    if (shiftHeld()) {
        if (hasSelection()) {
            const CharRange sel = selection();
            const int32_t fixed = old == sel.end ? sel.start : sel.end;
            setSelection(caret_, fixed);
        } else if (old != 0) {
            setSelection(caret_, old);
        }
    } else {
        setSelection(0, 0);
    }
    return true;
}

bool TextEntryField::onEndKey()
{
    if (!inEditMode())
        return false;
    const int32_t n = length();
    const int32_t old = caret_;
    const int32_t target = ctrlHeld() ? n : std::min(lineEnd(caret_), n);
    setCaret(target);
    if (shiftHeld()) {
        if (hasSelection()) {
            const CharRange sel = selection();
            const int32_t fixed = old == sel.start ? sel.end : sel.start;
            setSelection(fixed, caret_);
        } else if (old != n) {
            setSelection(old, caret_);
        }
    } else {
        setSelection(0, 0);
    }
    return true;
}

bool TextEntryField::selectAll()
{
    if (!inEditMode())
        return false;
    const int32_t n = length();
    setCaret(n);
    if (n >= 1)
        setSelection(0, n);
    return true;
}

// --- Clipboard ---

bool TextEntryField::pasteFrom(const std::string& utf8)
{
    if (!enabled_ || !inEditMode())
        return false;
    if (hasSelection()) {
        const CharRange sel = selection();
        setSelection(0, 0);
        deleteRun(sel.start, sel.end - sel.start);
    }
    const int32_t limit = dropLastWhenFull_ ? maxLength_ : maxLength_ - (length() - caret_);
    const size_t capacity = dropLastWhenFull_ ? static_cast<size_t>(std::max(maxLength_, 0))
                                              : std::numeric_limits<size_t>::max();
    const int32_t inserted = insertClipboardText(utf8, codePoints_, capacity, limit, caret_);
    refreshText();
    setCaret(caret_ + inserted);
    return true;
}

bool TextEntryField::pasteText(HostWindow* window)
{
    if (!enabled_ || !inEditMode())
        return false;
    if (window == nullptr || !window->clipboardReadAllowed())
        return false;
    window->consumeClipboardPermission();
    return pasteFrom(os_clipboardText());
}

bool TextEntryField::copySelection()
{
    if (!hasSelection() || copyBlocked_)
        return false;
    const CharRange sel = selection();
    os_toClipboard(std::vector<int32_t>(codePoints_.begin() + sel.start, codePoints_.begin() + sel.end));
    return true;
}

bool TextEntryField::cutSelection()
{
    if (!copySelection())
        return false;
    if (enabled_)
        deleteForward();
    return true;
}

bool TextEntryField::pasteReplacingAll(HostWindow* window)
{
    if (!inEditMode()) {
        const int32_t n = length();
        setCaret(n);
        if (n > 0)
            setSelection(0, n);
    }
    return window != nullptr && window->dispatchPasteText();
}

// --- Pointer ---

bool TextEntryField::onLeftPress(HostWindow* window)
{
    // Mend of a fault (see setInactive): a press on a dimmed entry does not start an edit.
    if (inactive_ && caret_ < 0)
        return false;
    if (tryCapturePointer(window)) {
        const Point p = pointer();
        if (caret_ >= 0) {
            pressPoint_ = p;
            pressIndex_ = caretIndexAt(p.x, p.y);
        }
        beginEdit(window);
        if (pressPoint_ == Point {kNone, kNone}) {
            pressPoint_ = p;
            pressIndex_ = caretIndexAt(p.x, p.y);
        }
        return true;
    }
    if (caret_ < 0)
        return false;
    // A press on the keypad that types into this entry is typing, not a press elsewhere.
    if (editKeypad_ != nullptr && editKeypad_->focusedEdit() == this && editKeypad_->isPointerInside())
        return false;
    if (context_.screen != nullptr && context_.screen->tooltipPopup().target() == this)
        return false;
    // Mend of a fault: the press of a click on the embedding field's own cancel button came here
    // first as a press elsewhere and applied the changed text before the click arrived, so
    // cancelling in a window applied what was typed. A press on the field's confirm or cancel
    // button now leaves the edit open; the button's click commits or cancels it.
    if (ownerEditField_ != nullptr && ownerEditField_->pointerOnEditButtons())
        return false;
    if (enabled_ && modified_) {
        if (shiftHeld() && multiLine_) {
            InputState::process().typedCharacter = 10;
            insertTypedChar();
        } else {
            apply();
            commonExit();
        }
    } else {
        commonExit();
    }
    tellOwner();
    return false;
}

bool TextEntryField::onLeftDrag()
{
    if (pressPoint_ == Point {kNone, kNone})
        return false;
    const Point p = pointer();
    int32_t c = caretIndexAt(p.x, p.y);
    int32_t a = pressIndex_;
    switch (clickLevel_) {
    case 0: break;
    case 1:
        a = previousWordStart(a);
        c = nextWordEnd(c);
        break;
    case 2:
        a = lineStart(a);
        c = std::min(lineEnd(c), length());
        break;
    default:
        a = c = 0;
        break;
    }
    setCaret(c);
    setSelection(a, c);
    return true;
}

bool TextEntryField::onLeftRelease()
{
    if (HostWindow* w = hostWindow())
        w->input().endCursorDrag(pressPoint_);
    pressPoint_ = Point {kNone, kNone};
    return false;
}

// --- Geometry and words ---

int32_t TextEntryField::lineStart(int32_t i) const
{
    while (i > 0 && codePoints_[static_cast<size_t>(i - 1)] != 10)
        --i;
    return i;
}

int32_t TextEntryField::lineEnd(int32_t i) const
{
    const int32_t n = length();
    while (i < n && codePoints_[static_cast<size_t>(i)] != 10)
        ++i;
    return i;
}

int32_t TextEntryField::previousWordStart(int32_t a) const
{
    if (wordBreaks_) {
        const std::span<const CharRange> spans = wordBreaks_->wordSpans(codePoints_);
        for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
            if (it->start > a)
                continue;
            if (a <= it->end && it->end - it->start > 1)
                return it->start;
            if (it->end > 0 && static_cast<size_t>(it->end - 1) < codePoints_.size()
                && codePoints_[static_cast<size_t>(it->end - 1)] == 10)
                return it->end;
            return it->start;
        }
    }
    return a < 0 ? 0 : a;
}

int32_t TextEntryField::nextWordEnd(int32_t a) const
{
    if (wordBreaks_) {
        for (const CharRange& span : wordBreaks_->wordSpans(codePoints_)) {
            if (span.end < a)
                continue;
            if (a < span.start) {
                const bool lineFeed = span.end - span.start == 1 && codePoints_[static_cast<size_t>(span.start)] == 10;
                return lineFeed ? span.start : span.end;
            }
            return span.end;
        }
    }
    return std::min(a, length());
}

int32_t TextEntryField::verticalTarget(bool down) const
{
    const int32_t n = length();
    const int32_t column = goalIndex_ - lineStart(goalIndex_);
    if (down) {
        const int32_t end = lineEnd(caret_);
        if (end >= n)
            return caret_;
        const int32_t nextStart = end + 1;
        return std::min(nextStart + column, lineEnd(nextStart));
    }
    const int32_t start = lineStart(caret_);
    if (start <= 0)
        return caret_;
    const int32_t j = start - 1;
    const int32_t ps = lineStart(j);
    return ps + column >= j ? j : ps + column;
}

int32_t TextEntryField::caretIndexAt(int32_t x, int32_t y) const
{
    const Point origin = textOrigin();
    const int32_t rx = x - origin.x;
    const int32_t ry = y - origin.y;
    const int32_t h = textLayout().fontHeight();
    const std::vector<PlacedGlyph>& glyphs = textLayout().glyphs();
    const auto n = static_cast<int32_t>(glyphs.size());
    if (n == 0)
        return 0;
    const int32_t lastTop = glyphs.back().lineTop;
    const bool belowLast = ry >= lastTop + h;
    int32_t prevX = 0;
    int32_t lineTop = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t gx = glyphs[static_cast<size_t>(i)].x;
        const int32_t gy = glyphs[static_cast<size_t>(i)].lineTop;
        const bool belongs = ry < lineTop || (ry >= lineTop && ry < lineTop + h) || (lineTop == lastTop && belowLast);
        if (belongs) {
            if (gy > lineTop)
                return i;
            if (gx >= rx)
                return gx - rx < rx - prevX ? i + 1 : i;
        }
        prevX = gx;
        lineTop = gy;
    }
    return n;
}

// --- Caret drawing ---

void TextEntryField::updateCaretRect()
{
    Rect r {};
    if (!hidden_ && caret_ >= 0) {
        const int32_t w = caretWidth();
        Point p = caretPoint(caret_);
        if (p.x >= w)
            p.x -= w;
        r = Rect {p.x, p.x + w, p.y, p.y + textLayout().fontHeight()}.translated(textOrigin());
        r.intersect(outerRect_);
        if (r.empty())
            r = Rect {};
    }
    if (r == caretRect_)
        return;
    invalidateRect(caretRect_, 3);
    caretRect_ = r;
    invalidateRect(caretRect_, 3);
}

void TextEntryField::scrollToCaret()
{
    if (hidden_)
        return;
    Point s = textScroll_;
    if (caret_ <= 0) {
        s = Point {0, 0};
    } else {
        const int32_t w = caretWidth();
        const Point p = caretPoint(caret_);
        const int32_t h = textLayout().fontHeight();
        const Insets in = regionInsets();
        const int32_t viewW = allocatedSize_.width - in.left - in.right;
        const int32_t viewH = allocatedSize_.height - in.top - in.bottom;
        const int32_t mx = contentSize_.width + contentOffset_.x - textLayout().width();
        const int32_t my = contentSize_.height + contentOffset_.y - textLayout().height();
        if (s.x < mx)
            s.x = std::min(mx, 0);
        if (s.y < my)
            s.y = std::min(my, 0);
        const int32_t right = p.x + w;
        if (viewW - right - s.x < 0)
            s.x = viewW - right;
        else if (right + s.x < 0)
            s.x = 2 * w - right;
        const int32_t bottom = p.y + h;
        if (viewH - bottom - s.y < 0)
            s.y = viewH - bottom;
        else if (bottom + s.y < 0)
            s.y = 2 * w - bottom;
    }
    if (s != textScroll_) {
        textScroll_ = s;
        invalidateRect(coverRect_, 3);
        invalidateRect(outerRect_, 3);
    }
    updateCaretRect();
}

void TextEntryField::drawCaret(ImageSurface& surface)
{
    if (caret_ < 0 || (contentColour_ >> 24) == 0)
        return;
    const ClipScope clip(surface, caretRect_);
    if (!clip.empty()) {
        if ((contentColour_ >> 24) == 255)
            surface.fillClip(contentColour_);
        else
            surface.fillClipBlend(contentColour_);
    }
}
