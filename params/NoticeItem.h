#pragma once

#include "params/ItemTextInterface.h"
#include "params/LinkedItem.h"
#include "params/SettingsItem.h"
#include "params/OptionEntry.h"

#include <string>
#include <vector>

class EnumItem;
class NoticeAction;

// A message to the user shown as a popup: a title, a message and a list of choices shared with
// a linked setting that remembers the user's standing answer. Switching the item on opens the
// popup (or gives the remembered answer at once); a flood guard holds back a popup that is
// switched on too often. Base of WarningItem and QuestionItem; the help box is one too.
// The settings tree's link pass reaches every notice through its LinkedItem side (sync), which
// is why that interface stands behind the SettingsItem part; it adds no field.
class NoticeItem : public ItemTextInterface, public SettingsItem, public LinkedItem {
    // The record test reads the order of the fields below.
    friend struct NoticeItemRecord;

public:
    // A notice of the widget kind with the label "|", off (not shown, not visible), registered
    // with the model. The linked setting (may be null) gets the notice's option list (empty so
    // far) and its count, and is hidden.
    NoticeItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t widgetKind, EnumItem* linkedItem,
               const char* title, const char* message, int32_t width, int32_t height);
    ~NoticeItem() override;

    // --- Texts and choices ---

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    // The texts the notice was built with, which a language file translates (a help or message
    // box shows the texts of the moment meanwhile).
    const std::string& builtTitle() const { return builtTitle_; }
    const std::string& builtMessage() const { return builtMessage_; }
    // A text that differs from the one held replaces it and marks every display slot, so the
    // popup shows it from the next change pass (null counts as the empty text).
    void setTitle(const char* text) override;
    void setText(const char* text) override;
    // Room reserved for the texts only grows (help texts are reserved ahead).
    void reserveTexts(std::size_t titleLength, std::size_t messageLength);
    // The choices that the linked setting offers.
    const std::vector<OptionEntry>& options() const { return options_; }
    // The popup's size as the page builder gave it.
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // The setting that stores the remembered answer (null: none).
    EnumItem* linkedItem() const { return linkedItem_; }

    // --- Answers ---

    // The answer given without asking (null: the notice asks), and whether a chosen answer still
    // waits to be written to the linked setting.
    NoticeAction* pendingAction() const { return pendingAction_; }
    bool pendingFlag() const { return pendingFlag_; }
    // Picks the answer with the value as the pending one and stores its flag (set: it still has to
    // be written to the linked setting). Base: nothing.
    virtual void selectChoice(int32_t value, bool flag) { (void)value; (void)flag; }
    // Closes the notice: counts the close in the flood window, then clears shown and visible.
    virtual void dismiss();
    // The user answered with a value. Base: closes the notice.
    virtual void answer(int32_t value);
    // A chosen answer goes into the linked setting; otherwise the remembered answer follows it.
    void sync() override;

    // --- Flood guard ---

    int32_t switchCount() const { return switchCount_; }
    int64_t switchWindowStart() const { return switchWindowStart_; }
    int64_t blockedUntil() const { return blockedUntil_; }

    // --- SettingsItem operations ---

    // On: gives the remembered answer, or shows the notice unless the flood guard holds it back.
    // Off: closes it.
    void trigger(bool on) override;
    // The title in the slot's buffer (at most 8192 characters); the label number is not used.
    char* labelText(int slot, int n) override;
    // The message twice (as the text side's label text and as its value text), when the slot
    // changed or is forced.
    void exportState(ViewContext& view, ViewContext& exportContext, StateWords& out) override;
    // Text capacity, three zero flags and -1.
    void exportValue(StateWords& out) override { exportTextSide(out); }

    // --- Text side ---

    // The message (the slot is not used): the text side's label text of a notice is its message.
    const char* labelValuePart(int slot) override { (void)slot; return message_.c_str(); }
    // The room reserved for the message.
    int32_t maxTextLength() override { return static_cast<int32_t>(message_.capacity()); }
    // A notice takes no typed text.
    bool setFromText(const char* text, int32_t flag = 0) override { (void)text; (void)flag; return false; }
    // The message.
    const char* valueText(int slot) override { (void)slot; return message_.c_str(); }
    // The edit text: the message.
    std::string editText() override { return message_; }
    // The text side's six words.
    void exportState(StateWords& out) override { exportTextSide(out); }

protected:
    // Counts a switch in the flood window (popups other than small warnings and the help box)
    // and answers whether showing is held back now.
    bool countSwitch(bool on);
    // Hands the choices (array and count) to the linked setting; its visibility is not touched
    // here (every notice hides it when built; a warning with choices brings it back into view).
    void publishOptions();
    // A text of the popup takes a new text (null: the empty text) and, when that differs,
    // marks every display slot.
    void replaceText(std::string& held, const char* text);

    EnumItem* linkedItem_;
    std::string title_;
    std::string message_;
    bool pendingFlag_ = false;
    // The remembered answer: a Delegate that carries the answer's value, here always one of the
    // notice's own answers (a model action). trigger runs its model operation alone, not the
    // answer's run (which would pick the answer again and count a close of the notice).
    NoticeAction* pendingAction_ = nullptr;
    std::vector<OptionEntry> options_;
    int32_t width_;
    int32_t height_;
    int32_t switchCount_ = 0;
    int64_t switchWindowStart_ = 0;
    int64_t blockedUntil_ = 0;
    // After the notice's own fields: the title and message as built, for the language export,
    // which hands translators the texts of the program's data. title_ and message_ cannot serve
    // it: the help box and the message box get theirs replaced at run time.
    std::string builtTitle_;
    std::string builtMessage_;
};
