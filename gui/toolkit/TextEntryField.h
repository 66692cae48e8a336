#pragma once

#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/EditField.h"
#include "gui/toolkit/TextLabel.h"
#include "params/ItemTextInterface.h"

#include <string>
#include <vector>

// The one editable text widget: a label that enters edit mode on a press (the whole text
// selected, the caret at its end), takes typing, Backspace and Delete (Ctrl: a word), the arrow,
// Home and End keys (Shift selects, Ctrl moves by word or to the ends), selection by pointer
// (repeated presses at one place select the word, the line, everything, then nothing) and the
// clipboard, and leaves edit mode by applying (Enter, or a press elsewhere after a change) or by
// cancelling (Escape, or a press elsewhere without one). What applying stores is the owner's
// (apply, loadEditText and restoreText are virtual). maxLength limits the text (0 refuses all
// typing); dropLastWhenFull makes typing into a full entry push the last character out.
// Mend of a fault: an entry drawn dimmed (inactive: its item is not enabled) still entered edit
// mode, so a field that looked disabled edited its setting. An inactive entry now does not enter
// edit mode, by the pointer or the keys, nor offers its paste entry, and one that becomes
// inactive while it edits leaves edit mode without applying.
// Positions are indexes 0 .. n between the n characters. GUI thread only.
class NumericKeypad;

class TextEntryField : public TextLabel {
public:
    static constexpr int32_t kNone = -1000;
    // The event other widgets send to start typing in an entry.
    static constexpr int kBeginEditEvent = 4;

    TextEntryField(const GuiContext& context, bool dropLastWhenFull, bool multiLine);
    ~TextEntryField() override;

    // The entry whose caret was last placed; the screen forgets it once its caret is gone.
    static TextEntryField* focusedEntry();
    static void setFocusedEntry(TextEntryField* entry);

    // --- State ---

    int32_t caret() const { return caret_; }
    int32_t goalIndex() const { return goalIndex_; }
    int32_t length() const { return static_cast<int32_t>(codePoints_.size()); }
    bool editModeActive() const { return editModeActive_; }
    bool modified() const { return modified_; }
    bool isEnabled() const { return enabled_; }
    int32_t maxLength() const { return maxLength_; }
    int32_t clickLevel() const { return clickLevel_; }
    const Rect& caretRect() const { return caretRect_; }
    Point scrollPosition() const { return textScroll_; }
    const std::vector<int32_t>& savedText() const { return savedText_; }
    // The active selection {start, end}, or {kNone, kNone} when there is none.
    CharRange selection() const;
    bool hasSelection() const { return activeSelection_ >= 0; }
    void setCopyBlocked(bool on) { copyBlocked_ = on; }
    // The on-screen keypad that shows while this entry edits (null: none; not owned).
    void setKeypad(NumericKeypad* keypad) { editKeypad_ = keypad; }
    NumericKeypad* keypad() const { return editKeypad_; }
    // Whether the entry has a keypad placed in the widget tree (its keys then confirm and cancel).
    bool hasHelperContent() const;
    // The value control that embeds the entry, told when the entry leaves edit mode (it switches
    // back to its display); null when none. Not owned.
    void setOwnerEditField(EditField* owner) { ownerEditField_ = owner; }
    EditField* ownerEditField() const { return ownerEditField_; }

    // --- Operations ---

    // reserve: the label's reserved glyph count; maximum: the longest text.
    bool setMaxLength(int32_t reserve, int32_t maximum);
    void setAlternateStyle(bool on);
    void setMasked(bool masked);
    // The dimmed look (state bit 2), and no editing while it is on.
    void setInactive(bool inactive);
    void setCaret(int32_t index, bool moveGoal = true);
    // The open edit's state for the item's text side: the caret's place, -1 while none.
    const ItemTextInterface::EditState& editState() const { return editState_; }
    void setSelection(int32_t a, int32_t b);
    bool beginEdit(HostWindow* window);
    bool leaveEditMode();
    void applyAndLeaveEditMode();
    bool onEnterKey(HostWindow* window);
    // The entry's commit (its Enter delegate: apply and leave edit mode) and its cancel (its
    // Escape delegate: leave without applying), for the buttons of a control that end its edit.
    Delegate* commitDelegate() { return &enterDelegate_; }
    Delegate* cancelDelegate() { return &escapeDelegate_; }
    // --- Keys, pointer and clipboard ---

    // Inserts the pending typed character at the caret.
    bool insertTypedChar();
    bool backspace();
    bool deleteForward();
    bool moveCaret(int direction);
    bool onHomeKey();
    bool onEndKey();
    bool selectAll();
    // The paste of the clipboard's text, when the window lets the clipboard be read.
    bool pasteText(HostWindow* window);
    // The paste of a text at the caret (what pasteText inserts from the clipboard): over the
    // selection, cut to the limit; false when not editing or not enabled.
    bool pasteFrom(const std::string& utf8);
    bool copySelection();
    bool cutSelection();
    bool pasteReplacingAll(HostWindow* window);
    bool onLeftPress(HostWindow* window);
    bool onLeftDrag();
    bool onLeftRelease();

    // --- Text geometry and words ---

    int32_t caretIndexAt(int32_t x, int32_t y) const;
    int32_t previousWordStart(int32_t a) const;
    int32_t nextWordEnd(int32_t a) const;
    int32_t verticalTarget(bool down) const;
    int32_t lineStart(int32_t i) const;
    int32_t lineEnd(int32_t i) const;
    // The caret point of an index: the pen after glyph i - 1, (0, 0) for 0.
    Point caretPoint(int32_t index) const;

    // --- The entry's own operations, in their order ---

    // Draws the caret over the text (the label's overlay step calls it after the text).
    virtual void drawCaret(ImageSurface& surface);
    // Scrolls the text so that the caret stays in view.
    virtual void scrollToCaret();
    virtual bool isEditModeActive() const { return editModeActive_; }
    virtual void saveText() { savedText_ = codePoints_; }
    virtual bool restoreText();
    virtual bool loadEditText() { return restoreText(); }
    // The entry's apply operation, the last of its own operations.
    virtual void apply() { saveText(); }

    // Not one of the entry's own operations: the hook through which the value field of a value
    // control (ValueEntryField) hears every pointer move in the window, over the entry or not.
    virtual void pointerMoved() {}

    // --- Overrides ---

    void setEnabled(bool on) override;
    void onContentMoved() override { updateCaretRect(); }
    // The region's gap is the caret's width and the margin kept beside it: a new region or a new
    // gap scrolls the caret into view again.
    void onRegionChanged() override { scrollToCaret(); }
    void regionWidthChanged() override { scrollToCaret(); }
    void updateHoverState(HostWindow* window) override;
    bool countShownChildren() override { return false; }
    void refreshText() override;
    Point textOrigin() const override;
    bool setGlyphCapacity(int32_t count) override { return setMaxLength(count, count); }
    void reserveLayout() override;
    // The label asks isEditing for its own layout rules; the entry answers with its edit mode.
    bool isEditing() const override { return isEditModeActive(); }
    void drawOverlay(ImageSurface& surface) override { drawCaret(surface); }

    void updateCaretRect();

private:
    // The shared exit of every way out of edit mode.
    void commonExit();
    void tellOwner();
    void deleteRun(int32_t start, int32_t count);
    // Deletes the selected run, if any; false when nothing was selected.
    bool deleteSelection();
    int32_t caretWidth() const;
    bool onBeginEditEvent(HostWindow* window) { return beginEdit(window); }
    bool onEscapeKey() { return leaveEditMode(); }
    bool onPasteEvent(HostWindow* window) { return pasteText(window); }
    bool onArrowLeft() { return moveCaret(EVENT_ARROW_LEFT); }
    bool onArrowRight() { return moveCaret(EVENT_ARROW_RIGHT); }
    bool onArrowUp() { return moveCaret(EVENT_ARROW_UP); }
    bool onArrowDown() { return moveCaret(EVENT_ARROW_DOWN); }
    bool inEditMode() const { return caret_ >= 0; }
    bool onMove(HostWindow* window)
    {
        pointerMoved();
        return applyCursor(window);
    }
    // The repeated-press rules (a press while in edit mode).
    void repeatedPress();

    static TextEntryField* s_focused;

    bool dropLastWhenFull_;
    bool multiLine_;
    EditField* ownerEditField_ = nullptr;
    Point textScroll_ {0, 0};
    int32_t maxLength_ = 0;
    bool enabled_ = true;
    bool editModeActive_ = false;
    bool modified_ = false;
    int32_t caret_ = kNone;
    int32_t goalIndex_ = kNone;
    int32_t pressIndex_ = kNone;
    Rect caretRect_ {};
    int32_t clickLevel_ = 0;
    Point pressPoint_ {kNone, kNone};
    bool alternateStyle_ = false;
    NumericKeypad* editKeypad_ = nullptr;
    std::vector<int32_t> savedText_;
    bool copyBlocked_ = false;
    // Beyond the entry's own record: the dimmed look of an item that is not enabled (no editing
    // while it is on), the open edit's state that the item's text side reads (the caret's place),
    // and the creation context, whose theme gives the two entry styles and whose screen the
    // value menu that may act on the entry.
    bool inactive_ = false;
    ItemTextInterface::EditState editState_;
    GuiContext context_;

    MemberDelegate<TextEntryField> moveDelegate_, pressDelegate_, releaseDelegate_, beginDelegate_, dragDelegate_,
        selectAllDelegate_, copyDelegate_, cutDelegate_, escapeDelegate_, enterDelegate_, backspaceDelegate_,
        deleteDelegate_, homeDelegate_, endDelegate_, pasteDelegate_, characterDelegate_, pasteAllDelegate_;
    MemberDelegate<TextEntryField> leftDelegate_, rightDelegate_, upDelegate_, downDelegate_;
};
